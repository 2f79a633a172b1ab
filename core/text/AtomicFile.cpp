#include "core/text/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillarc {

namespace fs = std::filesystem;

namespace {

using NativeString = fs::path::string_type;
using NativeChar = fs::path::value_type;

// A temporary file is named ".qk", eight hexadecimal digits of a hash of the target's name and
// six random letters or digits. At 17 characters it fits wherever the target's name fits (a
// name of the target plus a suffix would not, near the system's limit of 255), and the hash
// ties it to its target, so that the next save of the same file finds what a killed save
// left behind, and nothing else.
constexpr std::string_view kTempPrefix = ".qk";
constexpr std::size_t kRandomLength = 6;
// Earlier versions named the temporary file after its target: the target's name, this, and a
// random part.
constexpr std::string_view kOldTempInfix = ".tmp";
// A save writes a few kilobytes. A temporary file that nobody has written to for this long,
// and that no running save holds, was left by a save that was killed.
constexpr auto kAbandonedAfter = std::chrono::minutes(1);

NativeString native(std::string_view ascii) {
    return NativeString(ascii.begin(), ascii.end());
}

bool isAsciiDigit(NativeChar c) {
    return c >= '0' && c <= '9';
}

bool isAsciiAlnum(NativeChar c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// FNV-1a over the units of the name: the same in every run and every version, as the name of a
// file that may outlive its process must be.
std::uint32_t nameHash(const NativeString& name) {
    std::uint32_t hash = 2166136261u;
    for (const NativeChar unit : name) {
        hash ^= static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<NativeChar>>(unit));
        hash *= 16777619u;
    }
    return hash;
}

NativeString tempPrefix(const NativeString& targetName) {
    NativeString prefix = native(kTempPrefix);
    const std::uint32_t hash = nameHash(targetName);
    for (int shift = 28; shift >= 0; shift -= 4)
        prefix += static_cast<NativeChar>("0123456789abcdef"[(hash >> shift) & 0xFu]);
    return prefix;
}

// Whether a file name is one that this program (this version or an earlier one) gives to the
// temporary file of a save of the target.
bool isTempNameOf(const NativeString& name, const NativeString& targetName, const NativeString& prefix) {
    if (name.size() == prefix.size() + kRandomLength && name.starts_with(prefix))
        return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                           isAsciiAlnum);
    const NativeString oldPrefix = targetName + native(kOldTempInfix);
    if (!name.starts_with(oldPrefix))
        return false;
    const auto random = name.begin() + static_cast<std::ptrdiff_t>(oldPrefix.size());
    const std::size_t randomLength = name.size() - oldPrefix.size();
#ifdef _WIN32
    // A decimal 32-bit random number.
    return randomLength >= 1 && randomLength <= 10 && std::all_of(random, name.end(), isAsciiDigit);
#else
    // mkstemp's six letters or digits.
    return randomLength == kRandomLength && std::all_of(random, name.end(), isAsciiAlnum);
#endif
}

fs::path folderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// A regular file in the target's place keeps its permissions; anything else there (a link
// above all) says nothing about what the new file should allow.
fs::perms intendedPermissions(const fs::path& target, fs::perms newFilePermissions, bool keepExisting) {
    if (keepExisting) {
        std::error_code ignored;
        const fs::file_status existing = fs::symlink_status(target, ignored);
        if (fs::is_regular_file(existing))
            return existing.permissions() & fs::perms::all;
    }
    return newFilePermissions & fs::perms::all;
}

#ifdef _WIN32
struct TempFile {
    fs::path path;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

std::error_code lastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

bool createTemp(const fs::path& target, TempFile& temp, std::error_code& error) {
    static constexpr std::string_view kAlphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const NativeString prefix = tempPrefix(target.filename().native());
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        NativeString name = prefix;
        for (std::size_t i = 0; i < kRandomLength; ++i)
            name += static_cast<NativeChar>(kAlphabet[pick(device)]);
        temp.path = target;
        temp.path.replace_filename(name);
        // Not shared: while a save writes its temporary file, nothing else can delete it.
        temp.handle = CreateFileW(temp.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (temp.handle != INVALID_HANDLE_VALUE)
            return true;
        if (GetLastError() != ERROR_FILE_EXISTS) {
            error = lastError();
            return false;
        }
    }
    error = std::make_error_code(std::errc::file_exists);
    return false;
}

void closeTemp(TempFile& temp) {
    if (temp.handle != INVALID_HANDLE_VALUE)
        CloseHandle(temp.handle);
    temp.handle = INVALID_HANDLE_VALUE;
}

// Writes, flushes and closes the temporary file, which must be closed before it can be renamed.
bool writeTemp(TempFile& temp, std::string_view bytes, fs::perms permissions, std::error_code& error) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(temp.handle, bytes.data(), chunk, &written, nullptr)) {
            error = lastError();
            return false;
        }
        bytes.remove_prefix(written);
    }
    if (!FlushFileBuffers(temp.handle)) {
        error = lastError();
        return false;
    }
    closeTemp(temp);
    std::error_code ignored;
    fs::permissions(temp.path, permissions, ignored);
    return true;
}

bool replaceTarget(TempFile& temp, const fs::path& target, std::error_code& error) {
    if (!MoveFileExW(temp.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = lastError();
        return false;
    }
    return true;
}

void discardTemp(TempFile& temp) {
    closeTemp(temp);
    DeleteFileW(temp.path.c_str());
}

void removeIfAbandoned(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error)))
        return;
    const fs::file_time_type written = fs::last_write_time(file, error);
    if (error || fs::file_time_type::clock::now() - written < kAbandonedAfter)
        return;
    // A running save keeps its temporary file open without sharing it, so Windows refuses to
    // delete that one.
    DeleteFileW(file.c_str());
}
#else
struct TempFile {
    fs::path path;
    int fd = -1;
};

std::error_code lastError() {
    return {errno, std::generic_category()};
}

bool createTemp(const fs::path& target, TempFile& temp, std::error_code& error) {
    fs::path pattern = target;
    pattern.replace_filename(tempPrefix(target.filename().native()) + "XXXXXX");
    std::string name = pattern.native();
    // mkstemp creates the file exclusively with mode 0600.
    temp.fd = ::mkstemp(name.data());
    if (temp.fd < 0) {
        error = lastError();
        return false;
    }
    temp.path = name;
    // Held until the file has its final name, so that a save of the same file running at the
    // same time never takes this one for a leftover. Nobody else knows the new file yet, so the
    // lock is free; a file system without locks still has the age rule.
    ::flock(temp.fd, LOCK_EX | LOCK_NB);
    return true;
}

void closeTemp(TempFile& temp) {
    if (temp.fd >= 0)
        ::close(temp.fd);
    temp.fd = -1;
}

// Writes the temporary file, gives it its permissions and flushes both to the disk; the file
// stays open (and locked) until it has been renamed.
bool writeTemp(TempFile& temp, std::string_view bytes, fs::perms permissions, std::error_code& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(temp.fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = lastError();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // On the descriptor, not by name, so the mode lands on this file whatever happens to the
    // name. A file system without modes keeps the 0600 of mkstemp, which is never too open.
    ::fchmod(temp.fd, static_cast<mode_t>(permissions));
    if (::fsync(temp.fd) != 0) {
        error = lastError();
        return false;
    }
    return true;
}

bool replaceTarget(TempFile& temp, const fs::path& target, std::error_code& error) {
    // rename replaces the directory entry: a link in the target's place is replaced itself.
    if (::rename(temp.path.c_str(), target.c_str()) != 0) {
        error = lastError();
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void discardTemp(TempFile& temp) {
    ::unlink(temp.path.c_str());
    closeTemp(temp);
}

bool untouchedForLong(const struct stat& info) {
    return std::chrono::system_clock::from_time_t(info.st_mtime) <=
           std::chrono::system_clock::now() - kAbandonedAfter;
}

void removeIfAbandoned(const fs::path& file) {
    // Only this user's regular files: never a link, a pipe or a device, and never another
    // user's file in a shared folder.
    struct stat seen {};
    if (::lstat(file.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid() ||
        !untouchedForLong(seen))
        return;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    // A running save holds the lock on its temporary file until the file has its final name.
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(file.c_str());
    ::close(fd);
}
#endif

// Removes what killed saves of the target left behind. Listed first and removed afterwards:
// a folder that changes while it is being read may show an entry twice or not at all.
void removeAbandonedTemporaries(const fs::path& target) {
    const NativeString targetName = target.filename().native();
    if (targetName.empty())
        return;
    const NativeString prefix = tempPrefix(targetName);
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folderOf(target), error), end; !error && it != end; it.increment(error)) {
        if (isTempNameOf(it->path().filename().native(), targetName, prefix))
            found.push_back(it->path());
    }
    for (const fs::path& file : found)
        removeIfAbandoned(file);
}

bool replaceAtomically(const fs::path& target, std::string_view bytes, fs::perms newFilePermissions,
                       bool keepExisting, std::error_code& error) {
    error.clear();
    removeAbandonedTemporaries(target);
    const fs::perms permissions = intendedPermissions(target, newFilePermissions, keepExisting);
    TempFile temp;
    if (!createTemp(target, temp, error))
        return false;
    const bool ok = writeTemp(temp, bytes, permissions, error) && replaceTarget(temp, target, error);
    if (!ok)
        discardTemp(temp);
    closeTemp(temp);
    return ok;
}

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

} // namespace

bool writeFileAtomically(const fs::path& target, std::string_view bytes, std::error_code& error) {
    return replaceAtomically(target, bytes, kOwnerOnly, true, error);
}

bool writeFileAtomically(const fs::path& target, std::string_view bytes, fs::perms newFilePermissions,
                         std::error_code& error) {
    return replaceAtomically(target, bytes, newFilePermissions, true, error);
}

bool writeSecretFileAtomically(const fs::path& target, std::string_view bytes, std::error_code& error) {
    return replaceAtomically(target, bytes, kOwnerOnly, false, error);
}

} // namespace quillarc
