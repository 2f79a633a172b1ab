#pragma once

// The settings component: the items that the program declares on its own settings tabs,
// the framework's standard options, and saving, loading and resetting all of them as one
// settings document. The model is plain C++ (SettingsModel); TSettingsObj owns it, shows the
// report messages and raises the model's notifications as Qt signals.

#include "KelDocINI.h"
#include "Languages.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

class TSOWindow;

// Whether a typed profile name can be stored as a file next to the others: not empty after
// trimming, no folder separators, no "." or "..", nothing absolute, and none of the
// characters that some file system refuses.
bool isAcceptableProfileName(std::string_view name);

enum class SettingsLocation { ProgramFolder = 0, SystemFolder = 1, ExplicitPath = 2 };

// Item kinds.
inline constexpr int kItemHeading = 0;
inline constexpr int kItemLabel = 1;
inline constexpr int kItemCheckBox = 2;
inline constexpr int kItemRadioButton = 3;
inline constexpr int kItemInput = 5;              // caption above the input
inline constexpr int kItemInputCaptionBeside = 6; // caption left of the input

struct TSettingsTab {
    int captionId = 0;
    int menuCaptionId = 0;
    bool separatorAfter = false;
    std::string name; // also the section of the tab's items
};

struct TSettingsItem {
    int tab = 0;
    int number = 0;
    bool persisted = false;
    int captionId = 0;
    int kind = kItemLabel;
    int indent = 0;
    int width = 0; // 0 natural, > 0 fixed pixels, -1 stretch across the tab
    std::string key;
    std::int32_t value = 0;
    std::int32_t defaultValue = 0;
    std::string valueText;
    std::string defaultText;
    bool beside = false;
};

// What the model tells its owner, in the order the operations describe.
class SettingsNotifications {
public:
    virtual ~SettingsNotifications() = default;
    virtual void saveSettings(TDocINI& document) = 0;
    virtual void loadSettings(const TDocINI& document) = 0;
    virtual void resetSettings() = 0;
    virtual void customControlChange(int item, const std::string& text, std::int32_t value) = 0;
    virtual void saveSettingsChange() = 0;
    virtual void profilesChange() = 0;
    virtual void refreshDialogControls() = 0;
    // A report for the user: caption string 1 or 7 with the text string id.
    virtual void report(bool success, int stringId) = 0;
};

class SettingsModel {
public:
    explicit SettingsModel(SettingsNotifications& notify);

    // Properties.
    std::string ProgName;
    const std::string& ProgFileExtSettings() const { return fileExt_; }
    void setProgFileExtSettings(std::string extension); // start file becomes "start." + extension
    const std::string& startFileName() const { return startFile_; }
    std::int32_t CodePage = 65001;
    bool CodePageWriteBOM = false;
    bool TabCodePage = false;
    bool TabLanguage = true;
    bool TabSaveSettings = true;
    bool TabFileAssociations = false;
    bool TabAutoStart = false;
    bool TabContextMenu = false;
    bool TabProgramShortCut = false;
    bool EnableParameterTray = false;
    bool EnableBatchProcessor = false;
    bool BatchMode = false;
    bool FileExtensionSettings = true;
    std::vector<std::string> FileExtensions;
    TLanguageSet Languages;
    // The command line (without the program itself), for LoadStartSettings.
    std::vector<std::string> CommandLine;

    // Storage flags: a change raises saveSettingsChange; the same value does nothing.
    bool SaveToAppDir() const { return saveToAppDir_; }
    bool SaveWindowSize() const { return saveWindowSize_; }
    bool AutoSaveOnExit() const { return autoSaveOnExit_; }
    void setSaveToAppDir(bool value);
    void setSaveWindowSize(bool value);
    void setAutoSaveOnExit(bool value);

    // Declaring.
    int AddTab(int captionId, std::string_view name);
    int AddLabel(int tab, int captionId, bool heading, bool beside, int indent, int width);
    int AddCheckBox(int tab, int captionId, bool radioButton, std::string_view key, bool checked, bool beside,
                    int indent);
    int AddCustomInput(int tab, int captionId, bool captionBeside, std::string_view key,
                       std::string_view defaultText, bool beside, int indent, int width);
    int CustomTabCount() const { return static_cast<int>(tabs_.size()); }
    const std::vector<TSettingsTab>& tabs() const { return tabs_; }
    const std::vector<TSettingsItem>& items() const { return items_; }

    // Reading.
    std::string GetItemText(int item, std::string_view fallback) const;
    bool GetItemChecked(int item, bool fallback) const;

    // Persistence.
    bool SaveSettings(SettingsLocation location, std::string_view name, bool report);
    // A file is loaded only when it holds at least one key that the program reads; a file
    // that cannot be read, holds none, or whose values cannot be taken over (even for want of
    // memory) leaves every setting as it was and returns false.
    bool LoadSettings(std::string_view name, bool report);
    // A section that a receiver of loadSettings reads itself (the window size, the main
    // window's own values): any key in it counts as one of the program's.
    void DeclareOwnerSection(std::string_view name);
    bool LoadStartSettings();
    void SaveSettingsOnClose();
    void ResetSettings();
    // The dialog's change handler: a check box or radio button changed to checked, or an
    // input's text changed. Item numbers out of range are ignored.
    void ChangeCheckItem(int item, bool checked);
    void ChangeTextItem(int item, std::string_view text);

    // Profiles and settings files.
    std::vector<std::string> GetSettingsFiles(bool programFolder, bool settingsFolder) const;
    std::vector<std::string> GetProfileNames() const;
    // Deletes the per-user settings folder; reports and raises profilesChange on success.
    bool DeleteStoredSettings(bool report);

private:
    SettingsNotifications& notify_;
    std::string fileExt_ = "cfg";
    std::string startFile_ = "start.cfg";
    bool saveToAppDir_ = false;
    bool saveWindowSize_ = true;
    bool autoSaveOnExit_ = false;
    std::vector<TSettingsTab> tabs_;
    std::vector<TSettingsItem> items_;
    std::vector<std::string> ownerSections_;

    bool takeOverSettingsFile(std::string_view name);
    bool holdsProgramKey(const TDocINI& document) const;
};

// The component: owns the model, shows the reports as standard message boxes and raises
// the notifications as signals.
class TSettingsObj : public QObject, private SettingsNotifications {
    Q_OBJECT

public:
    explicit TSettingsObj(QObject* parent = nullptr);
    ~TSettingsObj() override;

    SettingsModel& model() { return model_; }
    const SettingsModel& model() const { return model_; }

    // The current language; assigning a different number reloads the string table.
    int Language() const { return language_; }
    void setLanguage(int language);

    // The referral query for links into the maker's web site shown in the dialog.
    std::string ProgURLRef;

    // Opens the settings dialog on a program tab number or a standard tab (7000 to 7003),
    // building it first when it is not open.
    void ShowSettingsDialog(int tabId);
    // The open dialog, null while none is open.
    TSOWindow* window() const;
    // Copies the model's values into the open dialog.
    void RefreshDialogControls();

    // What the dialog's standard controls do.
    void LanguageChosen(int language);
    void SaveLanguage();
    void SaveStartSettings();
    void LoadStartSettingsFile();
    void SaveProfile();
    void LoadProfile();
    void SaveSettingsFile();
    void LoadSettingsFile();
    void DeleteSettings();

Q_SIGNALS:
    void SaveSettingsRequested(quillarc::TDocINI& document);
    void SettingsLoaded(const quillarc::TDocINI& document);
    void SettingsReset();
    void CustomControlChanged(int item, const std::string& text, std::int32_t value);
    void SaveSettingsChanged();
    void ProfilesChanged();
    void LanguageChanged(int language);
    void DialogRefreshRequested();

private:
    void saveSettings(TDocINI& document) override;
    void loadSettings(const TDocINI& document) override;
    void resetSettings() override;
    void customControlChange(int item, const std::string& text, std::int32_t value) override;
    void saveSettingsChange() override;
    void profilesChange() override;
    void refreshDialogControls() override;
    void report(bool success, int stringId) override;

    SettingsLocation storageLocation() const;
    QString settingsFileFilter() const;

    SettingsModel model_;
    int language_ = 0;
    QPointer<TSOWindow> window_;
};

} // namespace quillarc
