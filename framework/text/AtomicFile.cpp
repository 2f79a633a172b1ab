/*
 * Writes a whole file through a temporary one, with one set of helpers for Windows and one for
 * POSIX systems. The public function creates the temporary file, writes and flushes it, closes it,
 * sets its permissions and only then moves it over the target. That order matters: the new name
 * must not appear before the bytes are on the disk. The first failing step puts its system code
 * into the caller's error object and ends the sequence.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <algorithm>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillarc {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
struct TempFile {
    fs::path path;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

bool createTemp(const fs::path& target, TempFile& temp, std::error_code& error) {
    std::random_device device;
    // A suffix that is already taken makes CREATE_NEW fail with ERROR_FILE_EXISTS, and another
    // random one is tried, up to 100 times. Any other failure, such as a missing folder, would
    // only repeat, so it ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.path = target;
        temp.path += L".tmp" + std::to_wstring(device());
        temp.handle = CreateFileW(temp.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (temp.handle != INVALID_HANDLE_VALUE)
            return true;
        if (GetLastError() != ERROR_FILE_EXISTS) {
            error.assign(static_cast<int>(GetLastError()), std::system_category());
            return false;
        }
    }
    error = std::make_error_code(std::errc::file_exists);
    return false;
}

bool writeAndSync(TempFile& temp, std::string_view bytes, std::error_code& error) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit length, so large content goes out in pieces of at most 1 GiB:
        // 2.5 GiB takes pieces of 1, 1 and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(temp.handle, bytes.data(), chunk, &written, nullptr)) {
            error.assign(static_cast<int>(GetLastError()), std::system_category());
            return false;
        }
        bytes.remove_prefix(written);
    }
    if (!FlushFileBuffers(temp.handle)) {
        error.assign(static_cast<int>(GetLastError()), std::system_category());
        return false;
    }
    return true;
}

void closeTemp(TempFile& temp) {
    if (temp.handle != INVALID_HANDLE_VALUE)
        CloseHandle(temp.handle);
    temp.handle = INVALID_HANDLE_VALUE;
}

bool replaceTarget(const fs::path& temp, const fs::path& target, std::error_code& error) {
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error.assign(static_cast<int>(GetLastError()), std::system_category());
        return false;
    }
    return true;
}
#else
struct TempFile {
    fs::path path;
    int fd = -1;
};

bool createTemp(const fs::path& target, TempFile& temp, std::error_code& error) {
    // The temporary name extends the target's own path, which keeps both in one folder, because
    // rename cannot move a file across file systems. mkstemp replaces the six X characters in
    // place.
    std::string pattern = target.string() + ".tmpXXXXXX";
    // mkstemp creates the file exclusively with mode 0600.
    temp.fd = mkstemp(pattern.data());
    if (temp.fd < 0) {
        error.assign(errno, std::generic_category());
        return false;
    }
    temp.path = pattern;
    return true;
}

bool writeAndSync(TempFile& temp, std::string_view bytes, std::error_code& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(temp.fd, bytes.data(), bytes.size());
        // A signal can interrupt the call before anything is written; that is no failure, and the
        // same bytes are tried again.
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error.assign(errno, std::generic_category());
            return false;
        }
        // write may take fewer bytes than it was offered, so only the accepted part is dropped:
        // after 4096 of 10000 bytes the loop continues with the remaining 5904.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(temp.fd) != 0) {
        error.assign(errno, std::generic_category());
        return false;
    }
    return true;
}

void closeTemp(TempFile& temp) {
    if (temp.fd >= 0)
        ::close(temp.fd);
    temp.fd = -1;
}

bool replaceTarget(const fs::path& temp, const fs::path& target, std::error_code& error) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error.assign(errno, std::generic_category());
        return false;
    }
    // Make the rename itself durable.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The new content is already in place here, so a folder that cannot be opened or synced does
    // not turn the result into a failure.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}
#endif

} // namespace

bool writeFileAtomically(const fs::path& target, std::string_view bytes, std::error_code& error) {
    return writeFileAtomically(target, bytes, fs::perms::owner_read | fs::perms::owner_write, error);
}

bool writeFileAtomically(const fs::path& target, std::string_view bytes, fs::perms newFilePermissions,
                         std::error_code& error) {
    error.clear();
    TempFile temp;
    if (!createTemp(target, temp, error))
        return false;

    bool ok = writeAndSync(temp, bytes, error);
    // Closed on success and failure alike, before the move and the removal: the Windows handle was
    // opened without sharing, and the file could be neither renamed nor deleted while it is open.
    closeTemp(temp);
    if (ok) {
        std::error_code ignored;
        const fs::file_status existing = fs::status(target, ignored);
        // Set before the move, so the target never shows up with the temporary file's permissions.
        // A target whose status cannot be read counts as new. A failure here is ignored and does
        // not stop the replacement.
        fs::permissions(temp.path, fs::exists(existing) ? existing.permissions() : newFilePermissions,
                        ignored);
        ok = replaceTarget(temp.path, target, error);
    }
    if (!ok) {
        // The clean-up has its own error object, so the caller still gets the code of the step
        // that failed.
        std::error_code ignored;
        fs::remove(temp.path, ignored);
    }
    return ok;
}

} // namespace quillarc
