#include "core/settings/SettingsModel.h"

#include "core/storage/ConfigFolders.h"
#include "core/text/IntegerText.h"
#include "core/text/TextFiles.h"
#include "core/text/Utf8Path.h"
#include "core/text/Utf8Sequence.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

namespace quillarc {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSectionTextFiles = "textfiles";
constexpr std::string_view kSectionSettings = "settings";
// Files written by older versions kept the storage flags here, without the window-size flag.
constexpr std::string_view kSectionLegacySettings = "savesetting";

// Item values read numbers by the same rule as the settings document.
std::int32_t integerReadingOrZero(std::string_view text) {
    std::int32_t value = 0;
    readIntegerText(text, value);
    return value;
}

// The keys that the settings component itself reads outside the program's tabs, whether or
// not the tab that shows them is on: a file saved with the tab on is still a settings file.
bool isStandardKey(std::string_view section, std::string_view key) {
    if (section == kSectionTextFiles)
        return key == "codepage" || key == "bom";
    if (section == kSectionSettings)
        return key == "autosave" || key == "location" || key == "windowsize";
    if (section == kSectionLegacySettings)
        return key == "autosave" || key == "location";
    return false;
}

bool isExistingFile(std::string_view name) {
    if (name.empty())
        return false;
    std::error_code error;
    return fs::is_regular_file(utf8Path(name), error);
}

// A profile is loaded back as its name plus "." and the extension, so only files that such
// a name reaches are listed: on Windows the file system ignores case, elsewhere it does not.
bool hasSettingsExtension(std::string_view fileName, std::string_view extension,
                          [[maybe_unused]] const CaseFolding& fold) {
    const std::size_t suffixLength = extension.size() + 1;
    // A bare ".qks" would be a profile without a name.
    if (fileName.size() <= suffixLength)
        return false;
    const std::string_view suffix = fileName.substr(fileName.size() - suffixLength);
    if (suffix.front() != '.')
        return false;
#ifdef _WIN32
    return fold(suffix.substr(1)) == fold(extension);
#else
    return suffix.substr(1) == extension;
#endif
}

// The name of a listed file comes back through the dialog or the menu as a QString, so only
// names that survive the trip to UTF-16 and back reach their file again: a name in another
// encoding (possible on Linux, where names are bytes) or one that is not even a name on this
// system is left out rather than listed as something that cannot be loaded.
std::optional<std::string> reachableFileName(const fs::path& fileName) {
    try {
        std::string name = pathUtf8(fileName);
        if (!isWellFormedUtf8(name) || utf8Path(name) != fileName)
            return std::nullopt;
        return name;
    } catch (const std::exception&) {
        // The system's conversion refused the name.
        return std::nullopt;
    }
}

void collectSettingsFiles(const std::string& folder, std::string_view extension, std::string_view startFile,
                          const CaseFolding& fold, std::vector<std::string>& files) {
    if (folder.empty())
        return;
    std::error_code error;
    fs::directory_iterator entry(utf8Path(folder), error);
    if (error)
        return;
    for (; entry != fs::directory_iterator(); entry.increment(error)) {
        if (error)
            return;
        std::error_code typeError;
        if (!entry->is_regular_file(typeError))
            continue;
        const std::optional<std::string> fileName = reachableFileName(entry->path().filename());
        if (!fileName || *fileName == startFile || !hasSettingsExtension(*fileName, extension, fold))
            continue;
        files.push_back(pathUtf8(entry->path()));
    }
}

} // namespace

std::string foldAsciiCase(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            folded.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (text.substr(i, 3) == "\xE2\x84\xAA") {
            folded.push_back('k');
            i += 2;
        } else if (text.substr(i, 2) == "\xC5\xBF") {
            folded.push_back('s');
            i += 1;
        } else {
            folded.push_back(c);
        }
    }
    return folded;
}

SettingsModel::SettingsModel(SettingsNotifications& notify) : notify_(notify) {
    // Room for the password settings from the start spares the copies that a growing list
    // makes of every item, a good part of a one-password batch run, which declares those
    // alone; the window, with more, grows the list once.
    items_.reserve(kItemsReserved);
}

void SettingsModel::setProgFileExtSettings(std::string extension) {
    fileExt_ = std::move(extension);
    startFile_ = "start." + fileExt_;
}

void SettingsModel::setSaveToAppDir(bool value) {
    if (value == saveToAppDir_)
        return;
    saveToAppDir_ = value;
    notify_.saveSettingsChange();
}

void SettingsModel::setSaveWindowSize(bool value) {
    if (value == saveWindowSize_)
        return;
    saveWindowSize_ = value;
    notify_.saveSettingsChange();
}

void SettingsModel::setAutoSaveOnExit(bool value) {
    if (value == autoSaveOnExit_)
        return;
    autoSaveOnExit_ = value;
    notify_.saveSettingsChange();
}

int SettingsModel::AddTab(int captionId, std::string_view name) {
    tabs_.push_back(SettingsTab{captionId, captionId, false, std::string(name)});
    return static_cast<int>(tabs_.size()) - 1;
}

namespace {

// Appends an item with the fields that every kind has; numbers count over all tabs.
SettingsItem& appendItem(std::vector<SettingsItem>& items, int tab, int captionId, int kind, bool persisted,
                          bool beside, int indent, int width) {
    SettingsItem& item = items.emplace_back();
    item.tab = tab;
    item.number = static_cast<int>(items.size()) - 1;
    item.persisted = persisted;
    item.captionId = captionId;
    item.kind = kind;
    item.indent = indent;
    item.width = width;
    item.beside = beside;
    return item;
}

} // namespace

int SettingsModel::AddLabel(int tab, int captionId, bool heading, bool beside, int indent, int width) {
    return appendItem(items_, tab, captionId, heading ? kItemHeading : kItemLabel, false, beside, indent,
                      width)
        .number;
}

int SettingsModel::AddCheckBox(int tab, int captionId, bool radioButton, std::string_view key, bool checked,
                               bool beside, int indent) {
    SettingsItem& item = appendItem(items_, tab, captionId, radioButton ? kItemRadioButton : kItemCheckBox,
                                     true, beside, indent, 0);
    item.key = std::string(key);
    item.value = checked ? 1 : 0;
    item.defaultValue = item.value;
    item.valueText = checked ? "1" : "0";
    item.defaultText = item.valueText;
    return item.number;
}

int SettingsModel::AddCustomInput(int tab, int captionId, bool captionBeside, std::string_view key,
                                  std::string_view defaultText, bool beside, int indent, int width) {
    SettingsItem& item =
        appendItem(items_, tab, captionId, captionBeside ? kItemInputCaptionBeside : kItemInput, true, beside,
                   indent, width);
    item.key = std::string(key);
    item.defaultText = std::string(defaultText);
    item.valueText = item.defaultText;
    item.defaultValue = integerReadingOrZero(item.defaultText);
    item.value = item.defaultValue;
    return item.number;
}

std::string SettingsModel::GetItemText(int item, std::string_view fallback) const {
    if (item < 0 || item >= static_cast<int>(items_.size()))
        return std::string(fallback);
    return items_[static_cast<std::size_t>(item)].valueText;
}

std::string_view SettingsModel::GetItemTextView(int item, std::string_view fallback) const {
    if (item < 0 || item >= static_cast<int>(items_.size()))
        return fallback;
    return items_[static_cast<std::size_t>(item)].valueText;
}

std::string SettingsModel::TakeItemText(int item, std::string_view fallback) {
    if (item < 0 || item >= static_cast<int>(items_.size()))
        return std::string(fallback);
    return std::exchange(items_[static_cast<std::size_t>(item)].valueText, {});
}

bool SettingsModel::GetItemChecked(int item, bool fallback) const {
    if (item < 0 || item >= static_cast<int>(items_.size()))
        return fallback;
    return items_[static_cast<std::size_t>(item)].value == 1;
}

bool SettingsModel::SaveSettings(SettingsLocation location, std::string_view name, bool report) {
    ConfigSaver document;
    for (int tab = 0; tab < CustomTabCount(); ++tab) {
        const std::string& section = tabs_[static_cast<std::size_t>(tab)].name;
        for (const SettingsItem& item : items_)
            if (item.tab == tab && item.persisted)
                document.WriteString(section, item.key, item.valueText);
    }
    if (TabCodePage) {
        document.WriteString(kSectionTextFiles, "codepage", CodePageName(CodePage, false));
        document.WriteBool(kSectionTextFiles, "bom", CodePageWriteBOM);
    }
    if (TabSaveSettings) {
        document.WriteBool(kSectionSettings, "autosave", autoSaveOnExit_);
        document.WriteBool(kSectionSettings, "location", saveToAppDir_);
        document.WriteBool(kSectionSettings, "windowsize", saveWindowSize_);
    }
    notify_.saveSettings(document);

    // The storage layer refuses names that would leave their folder; that is an ordinary
    // failed save here.
    bool stored = false;
    std::string file;
    switch (location) {
    case SettingsLocation::ProgramFolder:
        stored = document.SaveToProgramFolder(name);
        file = GetProgramFolder() + std::string(name);
        break;
    case SettingsLocation::SystemFolder:
        stored = document.SaveToConfigFolder(name, ProgName);
        file = GetConfigFolder(ProgName) + std::string(name);
        break;
    case SettingsLocation::ExplicitPath:
        stored = document.SaveToFile(std::string(name));
        file = std::string(name);
        break;
    }
    // Files are replaced atomically, so after a failed write the old file is still there;
    // its presence alone does not mean that these settings were saved.
    const bool result = stored && isExistingFile(file);
    if (report)
        notify_.report(result, result ? kStringIdSaved : kStringIdNotCreated);
    return result;
}

bool SettingsModel::LoadSettings(std::string_view name, bool report) {
    bool loaded = false;
    try {
        loaded = takeOverSettingsFile(name);
    } catch (...) {
        // Running out of memory for a huge file, or anything else that goes wrong on the way,
        // makes the file unusable; takeOverSettingsFile has left the settings as they were.
        loaded = false;
    }
    if (report) {
        try {
            if (loaded)
                notify_.report(true, kStringIdLoaded);
            else
                notify_.report(false, name == startFile_ ? kStringIdNoStoredSettings : kStringIdNotFound);
        } catch (...) {
            // Without memory for the message box the outcome still reaches the caller.
        }
    }
    return loaded;
}

bool SettingsModel::takeOverSettingsFile(std::string_view name) {
    ConfigSaver document;
    bool read = false;
    if (isExistingFile(name)) {
        read = document.LoadFromFile(std::string(name));
    } else {
        read = document.LoadFromEitherFolder(name, ProgName, true) ||
               document.LoadFromEitherFolder(std::string(name) + "." + fileExt_, ProgName, true);
    }
    if (!read || !holdsProgramKey(document))
        return false;

    // Everything is read aside first, so that a failure on the way changes nothing. Only what
    // the file sets is held aside, not a copy of every item: a character set of many megabytes
    // would otherwise be copied once more on every load.
    struct ReadItem {
        std::size_t index = 0;
        bool stored = false;
        std::string valueText;
        std::int32_t value = 0;
    };
    std::vector<ReadItem> readItems;
    for (int tab = 0; tab < CustomTabCount(); ++tab) {
        const std::string& section = tabs_[static_cast<std::size_t>(tab)].name;
        for (std::size_t index = 0; index < items_.size(); ++index) {
            const SettingsItem& item = items_[index];
            if (item.tab != tab || !item.persisted)
                continue;
            ReadItem& readItem = readItems.emplace_back();
            readItem.index = index;
            readItem.stored = document.TakeString(section, item.key, readItem.valueText);
            readItem.value = integerReadingOrZero(readItem.stored ? readItem.valueText : item.valueText);
        }
    }
    // Radio buttons that stand together are one choice: a file that checks one of them unchecks
    // the others it does not name, or the defaults' choice would stay checked beside it and win.
    // Of several checked in the file, the first counts, as in the settings window.
    for (std::size_t first = 0; first < readItems.size();) {
        const SettingsItem& head = items_[readItems[first].index];
        std::size_t end = first + 1;
        if (head.kind == kItemRadioButton) {
            while (end < readItems.size() && items_[readItems[end].index].kind == kItemRadioButton &&
                   items_[readItems[end].index].tab == head.tab && readItems[end].index == readItems[end - 1].index + 1)
                ++end;
            const auto group = std::span(readItems).subspan(first, end - first);
            const auto chosen = std::find_if(group.begin(), group.end(),
                                             [](const ReadItem& item) { return item.stored && item.value == 1; });
            for (auto other = group.begin(); chosen != group.end() && other != group.end(); ++other) {
                if (other == chosen)
                    continue;
                other->stored = true;
                other->valueText = "0";
                other->value = 0;
            }
        }
        first = end;
    }
    // Exchanging never throws, and exchanging twice gives the settings back as they were.
    auto exchangeReadItems = [this, &readItems]() noexcept {
        for (ReadItem& readItem : readItems) {
            SettingsItem& item = items_[readItem.index];
            if (readItem.stored)
                item.valueText.swap(readItem.valueText);
            std::swap(item.value, readItem.value);
        }
    };
    std::int32_t codePage = CodePage;
    bool writeBom = CodePageWriteBOM;
    if (TabCodePage) {
        codePage = CodePageFromName(
            document.ReadString(kSectionTextFiles, "codepage", CodePageName(CodePage, false)));
        writeBom = document.ReadBool(kSectionTextFiles, "bom", CodePageWriteBOM);
    }
    bool autoSave = autoSaveOnExit_;
    bool appDir = saveToAppDir_;
    bool windowSize = saveWindowSize_;
    if (TabSaveSettings) {
        if (document.SectionExists(kSectionLegacySettings)) {
            autoSave = document.ReadBool(kSectionLegacySettings, "autosave", autoSave);
            appDir = document.ReadBool(kSectionLegacySettings, "location", appDir);
        } else {
            autoSave = document.ReadBool(kSectionSettings, "autosave", autoSave);
            appDir = document.ReadBool(kSectionSettings, "location", appDir);
            windowSize = document.ReadBool(kSectionSettings, "windowsize", windowSize);
        }
    }

    // The receivers take their part of the document only now. When one of them fails (a
    // character set too large for memory, say), the settings go back to what they were before.
    const std::int32_t previousCodePage = CodePage;
    const bool previousWriteBom = CodePageWriteBOM;
    const bool previousAutoSave = autoSaveOnExit_;
    const bool previousAppDir = saveToAppDir_;
    const bool previousWindowSize = saveWindowSize_;
    exchangeReadItems();
    CodePage = codePage;
    CodePageWriteBOM = writeBom;
    try {
        setAutoSaveOnExit(autoSave);
        setSaveToAppDir(appDir);
        setSaveWindowSize(windowSize);
        notify_.loadSettings(document);
        notify_.refreshDialogControls();
    } catch (...) {
        exchangeReadItems();
        CodePage = previousCodePage;
        CodePageWriteBOM = previousWriteBom;
        const bool flagsChanged = autoSaveOnExit_ != previousAutoSave || saveToAppDir_ != previousAppDir ||
                                  saveWindowSize_ != previousWindowSize;
        autoSaveOnExit_ = previousAutoSave;
        saveToAppDir_ = previousAppDir;
        saveWindowSize_ = previousWindowSize;
        if (flagsChanged)
            notify_.saveSettingsChange();
        throw;
    }
    return true;
}

bool SettingsModel::holdsProgramKey(const IniDocument& document) const {
    for (const IniDocument::Section& section : document.Sections()) {
        if (section.keys.empty())
            continue;
        if (std::find(ownerSections_.begin(), ownerSections_.end(), section.name) != ownerSections_.end())
            return true;
        for (const IniDocument::Key& key : section.keys) {
            if (isStandardKey(section.name, key.name))
                return true;
            for (const SettingsItem& item : items_) {
                if (item.persisted && item.key == key.name && item.tab >= 0 && item.tab < CustomTabCount() &&
                    tabs_[static_cast<std::size_t>(item.tab)].name == section.name)
                    return true;
            }
        }
    }
    return false;
}

void SettingsModel::DeclareOwnerSection(std::string_view name) {
    ownerSections_.emplace_back(name);
}

bool SettingsModel::LoadStartSettings() {
    startLoads_.clear();
    bool result = BatchMode || LoadSettings(startFile_, false);
    for (const std::string& parameter : CommandLine) {
        std::string extension = pathUtf8(utf8Path(parameter).extension());
        if (extension.empty())
            continue;
        extension.erase(0, 1);
        if (caseFolding_(extension) == caseFolding_(fileExt_)) {
            result = LoadSettings(parameter, false);
            startLoads_.push_back({parameter, result});
        }
    }
    return result;
}


void SettingsModel::SaveSettingsOnClose() {
    if (autoSaveOnExit_ && !BatchMode)
        SaveSettings(saveToAppDir_ ? SettingsLocation::ProgramFolder : SettingsLocation::SystemFolder,
                     startFile_, false);
}

void SettingsModel::ResetSettings() {
    CodePage = kCpUtf8;
    CodePageWriteBOM = false;
    for (SettingsItem& item : items_) {
        item.valueText = item.defaultText;
        item.value = item.defaultValue;
    }
    notify_.refreshDialogControls();
    notify_.resetSettings();
}

void SettingsModel::ChangeCheckItem(int item, bool checked) {
    if (item < 0 || item >= static_cast<int>(items_.size()))
        return;
    SettingsItem& entry = items_[static_cast<std::size_t>(item)];
    if (entry.kind != kItemCheckBox && entry.kind != kItemRadioButton)
        return;
    // A radio button that loses its check is answered by the one that gains it.
    if (entry.kind == kItemRadioButton && !checked)
        return;
    entry.value = checked ? 1 : 0;
    entry.valueText = std::to_string(entry.value);
    // The radio buttons that stand together on a tab are one choice: the others of the group
    // let go of theirs, or a saved file would hold several choices.
    if (entry.kind == kItemRadioButton) {
        const auto sameGroup = [&entry](const SettingsItem& other) {
            return other.kind == kItemRadioButton && other.tab == entry.tab;
        };
        const auto uncheck = [](SettingsItem& other) {
            other.value = 0;
            other.valueText = "0";
        };
        for (auto i = static_cast<std::size_t>(item); i > 0 && sameGroup(items_[i - 1]); --i)
            uncheck(items_[i - 1]);
        for (auto i = static_cast<std::size_t>(item) + 1; i < items_.size() && sameGroup(items_[i]); ++i)
            uncheck(items_[i]);
    }
    notify_.customControlChange(item, entry.valueText, entry.value);
}

void SettingsModel::SetItemTakenWhenDone(int item) {
    if (item >= 0 && item < static_cast<int>(items_.size()))
        items_[static_cast<std::size_t>(item)].takenWhenDone = true;
}

void SettingsModel::SetItemNumberRange(int item, std::int32_t largest) {
    if (item >= 0 && item < static_cast<int>(items_.size()))
        items_[static_cast<std::size_t>(item)].largestNumber = largest;
}

void SettingsModel::ChangeTextItem(int item, std::string_view text) {
    if (item < 0 || item >= static_cast<int>(items_.size()))
        return;
    SettingsItem& entry = items_[static_cast<std::size_t>(item)];
    if (entry.kind != kItemInput && entry.kind != kItemInputCaptionBeside)
        return;
    entry.valueText = std::string(text);
    if (!readIntegerText(entry.valueText, entry.value))
        entry.value = entry.defaultValue;
    notify_.customControlChange(item, entry.valueText, entry.value);
}

std::vector<std::string> SettingsModel::GetSettingsFiles(bool programFolder, bool settingsFolder) const {
    std::vector<std::string> files;
    if (settingsFolder)
        collectSettingsFiles(GetConfigFolder(ProgName), fileExt_, startFile_, caseFolding_, files);
    if (programFolder)
        collectSettingsFiles(GetProgramFolder(), fileExt_, startFile_, caseFolding_, files);
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> SettingsModel::GetProfileNames() const {
    std::vector<std::string> names;
    for (const std::string& file : GetSettingsFiles(true, true))
        names.push_back(pathUtf8(utf8Path(file).stem()));
    // Names that differ only in case stay in a fixed order next to each other.
    std::sort(names.begin(), names.end(), [this](const std::string& left, const std::string& right) {
        const std::string leftFolded = caseFolding_(left);
        const std::string rightFolded = caseFolding_(right);
        return leftFolded != rightFolded ? leftFolded < rightFolded : left < right;
    });
    // A name is loaded from the program folder first, then from the settings folder, so a name
    // in both is one entry. Names that differ only in case are one file where the file system
    // ignores case (Windows); elsewhere they are two files, each reachable only by its own name.
#ifdef _WIN32
    names.erase(std::unique(names.begin(), names.end(),
                            [this](const std::string& left, const std::string& right) {
                                return caseFolding_(left) == caseFolding_(right);
                            }),
                names.end());
#else
    names.erase(std::unique(names.begin(), names.end()), names.end());
#endif
    return names;
}

bool SettingsModel::DeleteStoredSettings(bool report) {
    const bool deleted = DeleteConfigFolder(ProgName);
    if (deleted) {
        if (report)
            notify_.report(true, kStringIdDeleted);
        notify_.profilesChange();
    } else if (report) {
        notify_.report(false, kStringIdNotDeleted);
    }
    return deleted;
}

bool isAcceptableProfileName(std::string_view name) {
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    const auto last = name.find_last_not_of(" \t");
    const std::string_view trimmed = name.substr(first, last - first + 1);
    if (trimmed == "." || trimmed == "..")
        return false;
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        // Separators of every platform, the drive colon, the characters Windows refuses in
        // file names, and control characters.
        if (code < 0x20 || code == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    return !utf8Path(name).is_absolute();
}

} // namespace quillarc
