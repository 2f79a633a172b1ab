#pragma once

// The operating-system side of the System Integration tab: autostart entries, file
// associations and administrator rights. One implementation per platform family, chosen at
// build time: Windows keeps these in the registry and the Startup folders
// (SystemIntegration_win.cpp), freedesktop systems in XDG autostart entries, a
// shared-mime-info package, a desktop entry and mimeapps.list (SystemIntegration_unix.cpp).
// Texts and paths are UTF-8. No function throws.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillarc {

// --- Run entries: a string value in the per-user (HKEY_CURRENT_USER) or all-users
// (HKEY_LOCAL_MACHINE) "Software\Microsoft\Windows\CurrentVersion\Run" key. Freedesktop
// systems have no such thing: reading finds none, removing succeeds, writing fails.

// The value's text, or none when the key or the value does not exist.
std::optional<std::string> readRunEntry(bool allUsers, const std::string& name);
// Writes the value; true when reading it back gives the command.
bool writeRunEntry(bool allUsers, const std::string& name, const std::string& command);
// Deletes the value if present; true when it is absent afterwards. A Run key that cannot be
// opened is a failure.
bool removeRunEntry(bool allUsers, const std::string& name);

// --- Startup entries: a shell link "<name>.lnk" in the user's or the common Startup folder
// (Windows), an XDG autostart entry "<name>.desktop" in $XDG_CONFIG_HOME/autostart or in
// /etc/xdg/autostart (freedesktop). The all-users folder is that one and not the first folder
// of $XDG_CONFIG_DIRS, which is often one that only one kind of session reads
// (/etc/xdg/xdg-ubuntu); /etc/xdg/autostart is read by every session.

// Freedesktop: a folder that stands for "/" in the path of the all-users folder, so that tests
// can keep it in a temporary folder (the idea of dpkg's DPKG_ROOT). Unset, or not an absolute
// path, it is "/".
inline constexpr const char* kSystemRootVariable = "QUILLARC_SYSTEM_ROOT";
// The line in the [Desktop Entry] group of every freedesktop autostart entry the program
// writes (resources/linux/postrm looks for it).
inline constexpr const char* kAutostartMarker = "X-Quillarc-Autostart=true";

// The folder without a trailing separator; empty when it cannot be found. On Windows the
// user folder is looked up with the desktop shell's access token, so that an elevated
// instance running under another account still finds the logged-on user's folder.
std::string startupFolder(bool allUsers);
// The folder, a separator, the name and the entry's extension.
std::string startupEntryPath(bool allUsers, const std::string& name);
bool startupEntryExists(bool allUsers, const std::string& name);
// Creates the entry that starts the program with the arguments (empty: none), the
// program's folder as working folder. True when the entry was written completely. A
// freedesktop entry names the program in TryExec as well, so that a session passes over it
// once the program is gone, and carries kAutostartMarker, by which the package's purge tells
// the all-users entries that the program wrote from any that an administrator wrote.
bool createStartupEntry(bool allUsers, const std::string& name, const std::string& programPath,
                        const std::string& arguments);
// Deletes the entry; true when it is absent afterwards.
bool removeStartupEntry(bool allUsers, const std::string& name);
// Whether this process can create and delete entries in that place. Windows answers for an
// administrator; freedesktop systems test whether the folder (or its nearest existing
// parent) can be written.
bool canChangeStartupEntries(bool allUsers);

// --- Administrator rights.

// True where changing autostart or file associations requires administrator rights
// (Windows). Freedesktop systems keep both per user, so no rights are needed there.
bool systemIntegrationNeedsAdministrator();
// The shell's administrator test, or membership of the token in the built-in
// Administrators group where that test is unavailable. Freedesktop: the effective user is root.
bool isAdministrator();
// Starts the program again with the elevation verb "runas" and the parameters as its
// command line, the window as parent (0: none). True when the start was accepted.
// Freedesktop systems have no such verb: false.
bool restartAsAdministrator(const std::string& programPath, const std::string& parameters,
                            std::uintptr_t parentWindow);

// --- File associations. The extension is lower-cased and gets a leading "." when it has none.

// A type name in one language: the locale as freedesktop files name it ("de", "zh_CN").
struct TranslatedName {
    std::string locale;
    std::string text;
    friend bool operator==(const TranslatedName&, const TranslatedName&) = default;
};

// The program that opens files with the extension, or none. Freedesktop: the program of the
// desktop's default application for the extension's type, looked up in the mimeapps.list
// files, defaults.list and the desktop-entry caches in the order the desktop consults them;
// a program named without a folder is looked up in PATH, as the desktop starts it.
std::optional<std::string> ReadAssociatedProgram(const std::string& extension);
// Registers the program (path) as the opener of the extension under the type name; with
// notify, tells the desktop that associations changed. Freedesktop: a type and a desktop
// entry that an installed package gives the extension and the program are used as they are;
// where there are none, the user gets a type with the translated names (besides the type name,
// which is the untranslated one) and a desktop entry of the program's own.
bool AssociateFileType(const std::string& extension, const std::string& typeName,
                       const std::string& programPath, bool notify,
                       const std::vector<TranslatedName>& translatedNames = {});
// Removes the association made by AssociateFileType.
bool RemoveFileTypeAssociation(const std::string& extension, bool notify);
// Whether RemoveFileTypeAssociation has anything of the program's to remove. Freedesktop: not
// where the program opens the files only because an installed package makes it the default;
// that is the system's choice, changed in the desktop's own settings.
bool FileTypeAssociationRemovable(const std::string& extension);

} // namespace quillarc
