#pragma once

// What writeFileAtomically asks of the system, one implementation per platform family:
// AtomicFile_win.cpp with Win32 file handles, AtomicFile_unix.cpp with POSIX descriptors.
// AtomicFile.cpp keeps the rules both share: the names of temporary files, which of them
// belong to a target, and the permissions of the new file.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace quillarc {

using NativeString = std::filesystem::path::string_type;
using NativeChar = std::filesystem::path::value_type;

// A temporary file is named ".qk", eight hexadecimal digits of a hash of the target's name and
// six random letters or digits. At 17 characters it fits wherever the target's name fits (a
// name of the target plus a suffix would not, near the system's limit of 255), and the hash
// ties it to its target, so that the next save of the same file finds what a killed save
// left behind, and nothing else.
inline constexpr std::string_view kTempPrefix = ".qk";
inline constexpr std::size_t kRandomLength = 6;
// A save writes a few kilobytes. A temporary file that nobody has written to for this long,
// and that no running save holds, was left by a save that was killed.
inline constexpr auto kAbandonedAfter = std::chrono::minutes(1);

// ".qk" and the hash of the target's name: a temporary file's name without its random part.
NativeString tempPrefix(const NativeString& targetName);

// The folder that holds the target, "." for a bare file name.
std::filesystem::path folderOf(const std::filesystem::path& target);

// The temporary file of one save while it is written.
struct TempFile {
    std::filesystem::path path;
#ifdef _WIN32
    // A HANDLE, which is a void*; INVALID_HANDLE_VALUE while none is open. Spelt out so that
    // the shared code does not need windows.h.
    void* handle = reinterpret_cast<void*>(std::intptr_t{-1});
#else
    int fd = -1;
#endif
};

// Creates a new temporary file beside the target, with a name that no other file has.
bool createTemp(const std::filesystem::path& target, TempFile& temp, std::error_code& error);

// Closes the temporary file if it is still open.
void closeTemp(TempFile& temp);

// Writes the bytes to the temporary file, gives it its permissions and flushes it to the disk.
bool writeTemp(TempFile& temp, std::string_view bytes, std::filesystem::perms permissions,
               std::error_code& error);

// Renames the written temporary file over the target.
bool replaceTarget(TempFile& temp, const std::filesystem::path& target, std::error_code& error);

// Removes the temporary file of a save that failed.
void discardTemp(TempFile& temp);

// Removes a temporary file that a killed save left behind; one that a running save still
// writes is left alone.
void removeIfAbandoned(const std::filesystem::path& file);

} // namespace quillarc
