#pragma once

// The settings model: the items that the program declares on its own settings tabs, the
// framework's standard options, and saving, loading and resetting all of them as one settings
// document. Plain C++, so that a batch run loads its settings by the same rules as the window
// without the toolkit.

#include "core/language/Languages.h"
#include "core/storage/IniDocument.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillarc {

// The reports of the model, shown by its owner: string ids of the texts.
inline constexpr int kStringIdSaved = 137;
inline constexpr int kStringIdLoaded = 138;
inline constexpr int kStringIdNotCreated = 112;
inline constexpr int kStringIdNotFound = 113;
inline constexpr int kStringIdNoStoredSettings = 667;
inline constexpr int kStringIdDeleted = 134;
inline constexpr int kStringIdNotDeleted = 135;
inline constexpr int kStringIdBadProfileName = 758;

// Turns a text into the form in which names that differ only in letter case are equal.
using CaseFolding = std::function<std::string(std::string_view)>;
// Letter case of ASCII, together with the two other characters that fold into ASCII letters
// (KELVIN SIGN into k, LONG S into s), so that a name is compared with an ASCII name such as
// a file extension exactly as full Unicode folding compares them.
std::string foldAsciiCase(std::string_view text);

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

struct SettingsTab {
    int captionId = 0;
    int menuCaptionId = 0;
    bool separatorAfter = false;
    std::string name; // also the section of the tab's items
};

struct SettingsItem {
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
    // An input whose text means something only when it is complete (a rules text): the settings
    // window hands it over when the user leaves the box or presses Enter, not at every key.
    bool takenWhenDone = false;
    // An input that holds a whole number: the settings window takes digits only, up to this
    // bound (0 for text of any kind).
    std::int32_t largestNumber = 0;
};

// What the model tells its owner, in the order the operations describe.
class SettingsNotifications {
public:
    virtual ~SettingsNotifications() = default;
    virtual void saveSettings(IniDocument& document) = 0;
    virtual void loadSettings(const IniDocument& document) = 0;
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
    LanguageSet Languages;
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
    // Marks an input as taken when done (see SettingsItem); item numbers out of range are ignored.
    void SetItemTakenWhenDone(int item);
    // Marks an input as a whole number from 0 to largest (see SettingsItem).
    void SetItemNumberRange(int item, std::int32_t largest);
    int CustomTabCount() const { return static_cast<int>(tabs_.size()); }
    const std::vector<SettingsTab>& tabs() const { return tabs_; }
    const std::vector<SettingsItem>& items() const { return items_; }

    // Reading.
    std::string GetItemText(int item, std::string_view fallback) const;
    // The same without a copy; valid until the item changes. A character set can be megabytes.
    std::string_view GetItemTextView(int item, std::string_view fallback) const;
    // The same handed over, leaving the item empty: for a model that has done its work (a
    // batch run), so that a large value is not copied on its way out.
    std::string TakeItemText(int item, std::string_view fallback);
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
    // The settings files of the command line that LoadStartSettings loaded, in command-line
    // order, each with whether it loaded; handed out once. Sorting the command line takes these
    // answers instead of loading the same files a second time: loading the start settings and
    // then the same files again ends in the same settings.
    struct StartLoad {
        std::string argument;
        bool loaded = false;
    };
    std::vector<StartLoad> TakeStartLoads() { return std::exchange(startLoads_, {}); }
    void SaveSettingsOnClose();
    void ResetSettings();
    // The dialog's change handler: a check box or radio button changed to checked, or an
    // input's text changed. Item numbers out of range are ignored.
    void ChangeCheckItem(int item, bool checked);
    void ChangeTextItem(int item, std::string_view text);

    // How names are compared without regard to letter case: profile names in every language
    // the program speaks need full Unicode folding, which the toolkit's owner installs.
    void setCaseFolding(CaseFolding folding) { caseFolding_ = std::move(folding); }
    std::string foldCase(std::string_view text) const { return caseFolding_(text); }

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
    std::vector<SettingsTab> tabs_;
    static constexpr std::size_t kItemsReserved = 32;
    std::vector<SettingsItem> items_;
    std::vector<std::string> ownerSections_;
    CaseFolding caseFolding_ = foldAsciiCase;
    std::vector<StartLoad> startLoads_;

    bool takeOverSettingsFile(std::string_view name);
    bool holdsProgramKey(const IniDocument& document) const;
};

} // namespace quillarc
