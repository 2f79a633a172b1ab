#pragma once

// The program object: the program's identity, the start-up sequence, switching the whole
// framework to another language, the framework menus with their web links, the settings
// facade for the program's own settings, and saving on close.

#include "core/language/Languages.h"
#include "core/program/ProgramTexts.h"
#include "core/storage/IniDocument.h"
#include "gui/settings/SettingsObject.h"
#include "gui/widgets/InformationDialog.h"

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace quillarc {

// The key=value parameters of a command line in their order, split at the first "=".
using BatchOptionList = std::vector<std::pair<std::string, std::string>>;

// A picture that is decoded the first time it is asked for. The program carries splash and
// header pictures in two languages, and a start shows at most one of them; decoding them all
// up front would spend start-up time and memory on pictures nobody sees.
class LazyPicture {
public:
    // A picture that is decoded already.
    LazyPicture& operator=(const QPixmap& picture);
    // Decoded from this file (a resource path such as ":/pictures/splash_en.jpg") on first use;
    // a missing or unreadable file gives a null picture.
    void setFileName(const QString& fileName);
    const QPixmap& pixmap() const;

private:
    // Cleared once decoded, so a file is read at most once.
    mutable QString fileName_;
    mutable QPixmap pixmap_;
};

class ProgramObject : public QObject {
    Q_OBJECT

public:
    // The owner is the program's main window; its menu bar receives the framework menus.
    explicit ProgramObject(QMainWindow* owner);
    ~ProgramObject() override;

    // Identity.
    std::string ProgID = "XX";
    const std::string& ProgName() const { return progName_; }
    void setProgName(std::string name);
    std::string ProgNameDE;
    ProgramWebsites ProgWebsites;
    std::string ProgYear = "2008";
    static constexpr std::string_view ProgCompilationDate = kProgCompilationDate;
    std::string ProgCompilationYear() const;
    static std::string ProgVersion();
    std::string versionCode() const;
    const std::string& ProgFileExtSettings() const { return settings_->model().ProgFileExtSettings(); }
    void setProgFileExtSettings(std::string extension);

    // Switches.
    bool ShowWarningIfAppIsNotExtracted = true;
    bool AllowMultipleInstances = true;
    bool EnableParameterHide = false;
    bool EnableParameterTray = false;
    bool EnableBatchProcessor = false;
    bool EnableAutoMaximizeIfProgIsTooBigForScreen = true;
    bool SettingsTabCodePage = false;
    bool SettingsTabLanguage = true;
    bool SettingsTabSaveSettings = true;
    bool SettingsTabFileAssociations = true;
    bool SettingsTabContextMenu = false;
    bool SettingsTabProgramShortCut = false;
    bool SettingsTabAutoStart = false;
    bool MenuSettings = true;
    bool MenuSettingsShowReset = true;
    bool MenuSoftware = true;
    bool MenuInfo = true;
    bool FileExtensionSettings = true;
    std::vector<std::string> FileExtensions;
    std::vector<std::string> InfoThanks;

    // Storage flags, held by the settings component.
    bool SettingsSaveToAppDir() const { return settings_->model().SaveToAppDir(); }
    bool SettingsAutoSaveOnExit() const { return settings_->model().AutoSaveOnExit(); }
    bool SettingsSaveWindowSize() const { return settings_->model().SaveWindowSize(); }
    void setSettingsSaveToAppDir(bool value) { settings_->model().setSaveToAppDir(value); }
    void setSettingsAutoSaveOnExit(bool value) { settings_->model().setAutoSaveOnExit(value); }
    void setSettingsSaveWindowSize(bool value) { settings_->model().setSaveWindowSize(value); }

    // Pictures: the splash screen and the information dialog's header, English and German.
    bool SplashScreenAutoShow = true;
    std::int32_t SplashScreenDuration = 2500;
    LazyPicture ImgSplashScreenEN;
    LazyPicture ImgSplashScreenDE;
    LazyPicture ImgHeaderEN;
    LazyPicture ImgHeaderDE;
    // The German picture while the language is German and it is set, else the English one
    // (null when neither is set). Only the picture chosen is decoded.
    const QPixmap& SplashScreenPicture() const;
    const QPixmap& HeaderPicture() const;
    // Shows the splash screen with the picture of the current language, if there is one.
    void ShowSplashScreen();

    const LanguageSet& Languages() const { return languages_; }
    void setLanguages(const LanguageSet& languages);
    int Language() const { return language_; }
    int CodePage() const { return settings_->model().CodePage; }
    bool CodePageWriteBOM() const { return settings_->model().CodePageWriteBOM; }
    bool BatchMode() const { return batchMode_; }
    // Another instance runs and took this start over: the program ends without its window.
    bool InstanceWillBeClosed() const { return instanceWillBeClosed_; }
    // The settings files named on the command line that could not be loaded, in their order.
    const QStringList& settingsFilesNotLoaded() const { return settingsFilesNotLoaded_; }

    SettingsObject& settings() { return *settings_; }
    InformationDialog& infoDialog() { return *infoDialog_; }

    // Start-up: true when the program goes on normally, false when batch mode ended it or
    // another instance took the start over.
    bool StartProgram(const QStringList& arguments);
    void ApplyLanguage(int code);
    void UpdateTitle();
    const QString& title() const { return title_; }
    void SaveWindowSize(IniDocument& document);
    void LoadWindowSize(const IniDocument& document);

    // The settings facade for the program's own settings.
    int SettingsAddTab(std::uint16_t captionId, std::string_view name);
    void SettingsAddLabel(int tab, std::uint16_t captionId, bool heading, bool beside, int indent, int width);
    int SettingsAddCustomInput(int tab, std::uint16_t captionId, bool captionBeside, std::string_view key,
                               std::string_view defaultText, bool beside, int indent, int width);
    // The caption is a number within the program's own texts (string 762 + n); anything else
    // declares nothing and gives -1.
    int SettingsAddCheckBox(int tab, const QVariant& programString, bool radioButton, std::string_view key,
                            bool checked, bool beside, int indent);
    std::string SettingsGetCustomInputText(int item, std::string_view fallback) const;
    bool SettingsGetCheckBoxValue(int item, bool fallback) const;
    // Adds a credit to the information dialog's copyright page (see InformationDialog::Credits).
    void AddInfoCredit(int stringId, const QString& argument, const QString& licenceAddress = {});
    void SetInfoDescription(const QVariant& first, const QVariant& second, const QVariant& third,
                            const QVariant& fourth);
    // The paragraphs of the information dialog's introduction page, as string IDs.
    const std::vector<int>& HelpTexts() const { return helpTexts_; }

    // Menus and links.
    void BuildMenus();
    void BuildProfilesMenu();
    std::string WebLink(int kind) const;
    std::string WebLinkQuery(char source) const;
    void OpenWebLink(const QString& text, char source);

Q_SIGNALS:
    void OnLanguageChange(int language);
    void OnSettingsCustomInputChange(int item, const std::string& text, std::int32_t value);
    void OnSettingsSave(quillarc::IniDocument& document);
    void OnSettingsLoad(const quillarc::IniDocument& document);
    void OnSettingsReset();
    void OnWindowSizeSave(const std::string& section, quillarc::IniDocument& document);
    void OnWindowSizeLoad(const std::string& section, const quillarc::IniDocument& document);
    // A later start handed its parameters to this instance (batch only with the batch processor).
    void OnNewInstance(bool batch, const QStringList& parameters);
    // Batch work: the command line's existing files and folders, its key=value options and its
    // other parameters, as sorted at start.
    void OnBatchProcess(const QStringList& files, const QStringList& folders,
                        const quillarc::BatchOptionList& options, const QStringList& parameters);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMenuCaptions();
    // Closes every visible window of the program but the main window.
    void closeOtherWindows();
    QAction* addMenuItem(QMenu* menu, const QString& name, int tag);
    void webEntryTriggered();
    void infoEntryTriggered();
    InfoMakerPages infoMakerPages(int language) const;
    // Single-instance check: true when another instance took this start over.
    bool handOverToOtherInstance(const QStringList& arguments);
    void activateFromOtherInstance();
    // Loads the settings files of the command line and sorts the rest for the batch work.
    void sortCommandLine();

    QMainWindow* owner_;
    SettingsObject* settings_;
    InformationDialog* infoDialog_;
    std::string progName_ = "ProgName";
    LanguageSet languages_;
    int language_ = 0;
    bool batchMode_ = false;
    bool instanceWillBeClosed_ = false;
    QStringList settingsFilesNotLoaded_;
    QString title_;
    std::vector<int> helpTexts_;
};

} // namespace quillarc
