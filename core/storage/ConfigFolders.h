#pragma once

// The two places where the program keeps files between runs: the program folder (beside the
// executable) and the per-user configuration folder <base>/Tevrano/<folder name>/, where the
// base is the platform's per-user configuration folder (see Folders.h). All paths are UTF-8
// and every folder path ends in the platform's separator.
//
// Folder names and file names given to these functions are single names that are joined
// under the chosen folder. A name that is empty, "." or "..", absolute, or holds a path
// separator or a NUL character (on Windows also a drive colon, a character Windows refuses,
// a trailing dot or space, or a device name such as CON) is refused: saves and deletions
// return false, loads return empty text, GetConfigFolder returns empty text. So a name can
// never reach outside its folder, and DeleteConfigFolder can only ever delete one folder
// directly below Tevrano.

#include "core/storage/IniDocument.h"

#include <string>
#include <string_view>

namespace quillarc {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

inline constexpr std::string_view kMakerFolder = "Tevrano";

// Does not create the folder. Empty when the name is refused or the system names no base.
std::string GetConfigFolder(std::string_view folderName);
std::string GetProgramFolder();

// Written as 7-bit ASCII without mark (every other character becomes "?"), replacing an
// existing file; the configuration folder is created when missing. An empty text makes an
// empty file here, while SaveTextToProgramFolder refuses it.
bool SaveTextToConfigFolder(std::string_view folderName, std::string_view fileName, std::string_view text);
bool SaveTextToProgramFolder(std::string_view fileName, std::string_view text);

// The file's text, its encoding detected; empty when a name is refused or the file is
// missing or unreadable.
std::string LoadTextFromConfigFolder(std::string_view folderName, std::string_view fileName);
std::string LoadTextFromProgramFolder(std::string_view fileName);

// Everything after the first "=" of the first line that begins with key + "="
// (case-sensitive); empty when there is no such line.
std::string ReadKeyFromConfigFolder(std::string_view folderName, std::string_view fileName,
                                    std::string_view key);
std::string ReadKeyFromProgramFolder(std::string_view fileName, std::string_view key);
// Tries the preferred place first; an empty value there counts as not found.
std::string ReadKeyFromEitherFolder(std::string_view folderName, std::string_view fileName,
                                    std::string_view key, bool preferProgramFolder);

// True when the folder does not exist. Otherwise removes its content and then the folder,
// stopping at the first item that cannot be removed (false). Symbolic links are removed as
// links; what they point to is never touched.
bool DeleteConfigFolder(std::string_view folderName);

// For tests only: tests run in parallel beside one shared executable, so each points the
// program folder at its own temporary folder. An empty text restores the real folder.
void setProgramFolderForTests(std::string folder);

// An INI document that saves and loads itself by file name in one of the two places.
class ConfigSaver : public IniDocument {
public:
    bool SaveToConfigFolder(std::string_view fileName, std::string_view folderName) const;
    bool SaveToProgramFolder(std::string_view fileName) const;
    bool LoadFromConfigFolder(std::string_view fileName, std::string_view folderName);
    bool LoadFromProgramFolder(std::string_view fileName);
    // The preferred place first, then the other; true as soon as one load succeeds.
    bool LoadFromEitherFolder(std::string_view fileName, std::string_view folderName,
                              bool preferProgramFolder);
};

} // namespace quillarc
