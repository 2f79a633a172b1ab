/*
 * Builds paths for one file in the program folder or the per-user configuration folder, and saves,
 * loads and deletes there. Names pass isSafeName before they are joined, and a refused name
 * travels on as an empty path, which the later steps turn into false or empty text. The free
 * functions handle plain text, while the ConfigSaver methods build the same path and hand it to
 * IniDocument. The only state kept here is the program folder override; it has no lock, so it must
 * be set before other threads ask for the folder.
 */
#include "core/storage/ConfigFolders.h"

#include "core/platform/Folders.h"
#include "core/text/TextFiles.h"
#include "core/text/Utf8Path.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <algorithm>
#include <array>
#include <cctype>
#endif

namespace quillarc {

namespace fs = std::filesystem;

namespace {

// Returned by reference so that the setter changes the one string GetProgramFolder reads; empty
// means no override.
std::string& programFolderOverride() {
    static std::string folder;
    return folder;
}

#ifdef _WIN32
// Windows opens the device rather than a file for these names, with any extension.
bool isDeviceName(std::string_view name) {
    // Only the part before the first dot counts, so "nul.tar.gz" is tested as "NUL".
    std::string stem(name.substr(0, name.find('.')));
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end())
        return true;
    // "com7.txt" matches as "COM7", while "COM0" and "COM10" do not. The length test comes first,
    // so stem[3] exists.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
           stem[3] <= '9';
}
#endif

// Both separators are refused on every platform. The explicit length 3 below keeps the NUL in the
// searched set.
bool isSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // A NUL would end the name early for the system, so "..\0x" would act as "..".
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return false;
#ifdef _WIN32
    if (name.find_first_of("<>:\"|?*") != std::string_view::npos)
        return false;
    // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed and would
    // count as control characters.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return false;
    // Windows drops trailing dots and spaces, so "..." and ".. " would name the parent folder.
    if (name.back() == '.' || name.back() == ' ')
        return false;
    if (isDeviceName(name))
        return false;
#endif
    return true;
}

std::string withoutTrailingSeparators(std::string path) {
    // Stopping at one character keeps the root "/" from becoming empty.
    while (path.size() > 1 && (path.back() == kPathSeparator || path.back() == '/'))
        path.pop_back();
    return path;
}

// The file's path in a folder that ends in a separator; empty when either part is unusable.
std::string fileIn(const std::string& folder, std::string_view fileName) {
    if (folder.empty() || !isSafeName(fileName))
        return {};
    return folder + std::string(fileName);
}

bool saveTextIn(const std::string& folder, std::string_view fileName, std::string_view text) {
    const std::string file = fileIn(folder, fileName);
    if (file.empty())
        return false;
    std::error_code error;
    const fs::path folderPath = utf8Path(folder);
    if (!fs::is_directory(folderPath, error)) {
        fs::create_directories(folderPath, error);
        // The folder's presence decides, not the result of the creation, so a folder that another
        // process made in the meantime is accepted.
        if (!fs::is_directory(folderPath, error))
            return false;
    }
    if (!WriteTextFile(text, file, kCpAscii, false, false, error))
        return false;
    return fs::exists(utf8Path(file), error);
}

std::string loadTextIn(const std::string& folder, std::string_view fileName) {
    const std::string file = fileIn(folder, fileName);
    if (file.empty())
        return {};
    std::error_code error;
    std::string text = ReadTextFileAuto(file, error);
    if (error)
        return {};
    return text;
}

// Section headers are not looked at, so the first matching line wins whatever its section, and the
// value comes back in its stored form, with escapes such as \n not decoded.
std::string valueOfKey(const std::string& text, std::string_view key) {
    if (key.empty() || text.empty())
        return {};
    std::string start(key);
    // With the "=" included, the key "size" does not match the line "sizeMax=3".
    start += '=';
    std::vector<std::string> lines;
    SplitLines(text, lines);
    for (const std::string& line : lines) {
        if (line.starts_with(start))
            return line.substr(line.find('=') + 1);
    }
    return {};
}

// Removes the folder's content and then the folder. Links are removed as links, so nothing
// outside the tree is ever deleted.
bool removeTree(const fs::path& folder) {
    std::error_code error;
    // Listed first and removed afterwards: a folder that changes while it is being read may
    // show an entry twice or not at all.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    // A listing that broke off ends here, before anything in this folder has been removed.
    if (error)
        return false;
    for (const fs::path& entry : entries) {
        // Does not follow links, so a link to a folder is no directory here and is removed below
        // instead of being entered.
        const fs::file_status status = fs::symlink_status(entry, error);
        if (error)
            return false;
        if (fs::is_directory(status)) {
            if (!removeTree(entry))
                return false;
        } else {
            fs::remove(entry, error);
            if (error)
                return false;
        }
    }
    // Removes only an empty folder, so an item added since the listing makes this fail; what was
    // deleted before stays deleted.
    fs::remove(folder, error);
    return !error;
}

} // namespace

std::string GetConfigFolder(std::string_view folderName) {
    if (!isSafeName(folderName))
        return {};
    const std::string base = userConfigBase();
    if (base.empty())
        return {};
    // A base of "/home/a/" or "/home/a" gives "/home/a/Tevrano/<name>/" either way; a base of "/"
    // keeps its one separator.
    std::string folder = withoutTrailingSeparators(base);
    if (folder.back() != kPathSeparator)
        folder += kPathSeparator;
    folder += kMakerFolder;
    folder += kPathSeparator;
    folder += folderName;
    folder += kPathSeparator;
    return folder;
}

std::string GetProgramFolder() {
    const std::string& forTests = programFolderOverride();
    return forTests.empty() ? executableFolder() : forTests;
}

void setProgramFolderForTests(std::string folder) {
    // fileIn joins by plain concatenation and needs this separator. Empty stays empty, since that
    // restores the real folder.
    if (!folder.empty() && folder.back() != kPathSeparator)
        folder += kPathSeparator;
    programFolderOverride() = std::move(folder);
}

bool SaveTextToConfigFolder(std::string_view folderName, std::string_view fileName, std::string_view text) {
    return saveTextIn(GetConfigFolder(folderName), fileName, text);
}

bool SaveTextToProgramFolder(std::string_view fileName, std::string_view text) {
    // Refused before the file is opened, so an existing file keeps its content.
    if (text.empty())
        return false;
    return saveTextIn(GetProgramFolder(), fileName, text);
}

std::string LoadTextFromConfigFolder(std::string_view folderName, std::string_view fileName) {
    return loadTextIn(GetConfigFolder(folderName), fileName);
}

std::string LoadTextFromProgramFolder(std::string_view fileName) {
    return loadTextIn(GetProgramFolder(), fileName);
}

std::string ReadKeyFromConfigFolder(std::string_view folderName, std::string_view fileName,
                                    std::string_view key) {
    // A failed load gives empty text, so a missing file, a missing key and an empty value look the
    // same to the caller.
    return valueOfKey(LoadTextFromConfigFolder(folderName, fileName), key);
}

std::string ReadKeyFromProgramFolder(std::string_view fileName, std::string_view key) {
    return valueOfKey(LoadTextFromProgramFolder(fileName), key);
}

std::string ReadKeyFromEitherFolder(std::string_view folderName, std::string_view fileName,
                                    std::string_view key, bool preferProgramFolder) {
    std::string value = preferProgramFolder ? ReadKeyFromProgramFolder(fileName, key)
                                            : ReadKeyFromConfigFolder(folderName, fileName, key);
    // A line "lang=" in the preferred file therefore does not hide "lang=de" in the other one.
    if (!value.empty())
        return value;
    return preferProgramFolder ? ReadKeyFromConfigFolder(folderName, fileName, key)
                               : ReadKeyFromProgramFolder(fileName, key);
}

bool DeleteConfigFolder(std::string_view folderName) {
    const std::string folder = GetConfigFolder(folderName);
    if (folder.empty())
        return false;
    // With a trailing separator, POSIX systems would resolve a link to its target, and the link
    // check below would miss it.
    const fs::path path = utf8Path(withoutTrailingSeparators(folder));
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // Tested before the error, because a missing path may be reported through the error as well.
    if (status.type() == fs::file_type::not_found)
        return true;
    if (error)
        return false;
    if (fs::is_directory(status))
        return removeTree(path);
    // A link (or anything else) in place of the folder goes away itself; what a link points
    // to is not ours.
    fs::remove(path, error);
    return !error;
}

// The file name comes first here, while the free functions take the folder name first; both are
// string views, so the compiler does not notice a swap.
bool ConfigSaver::SaveToConfigFolder(std::string_view fileName, std::string_view folderName) const {
    const std::string file = fileIn(GetConfigFolder(folderName), fileName);
    // SaveToFile creates a missing folder and writes UTF-8, so characters outside ASCII survive,
    // unlike in SaveTextToConfigFolder.
    return !file.empty() && SaveToFile(file);
}

bool ConfigSaver::SaveToProgramFolder(std::string_view fileName) const {
    const std::string file = fileIn(GetProgramFolder(), fileName);
    return !file.empty() && SaveToFile(file);
}

bool ConfigSaver::LoadFromConfigFolder(std::string_view fileName, std::string_view folderName) {
    const std::string file = fileIn(GetConfigFolder(folderName), fileName);
    // Loading into a document that already has sections merges: same-named sections get the file's
    // keys, the others stay.
    return !file.empty() && LoadFromFile(file);
}

bool ConfigSaver::LoadFromProgramFolder(std::string_view fileName) {
    const std::string file = fileIn(GetProgramFolder(), fileName);
    return !file.empty() && LoadFromFile(file);
}

bool ConfigSaver::LoadFromEitherFolder(std::string_view fileName, std::string_view folderName,
                                        bool preferProgramFolder) {
    // The second file is not read once the first load succeeds, so the two are not merged. A
    // missing or empty file counts as a failed load and leads on to the other place.
    if (preferProgramFolder)
        return LoadFromProgramFolder(fileName) || LoadFromConfigFolder(fileName, folderName);
    return LoadFromConfigFolder(fileName, folderName) || LoadFromProgramFolder(fileName);
}

} // namespace quillarc
