#include "core/text/AtomicFileNative.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <algorithm>
#include <cstddef>
#include <random>
#include <string_view>
#include <type_traits>
#include <windows.h>

namespace quillarc {

namespace fs = std::filesystem;

// TempFile holds the HANDLE as the void* it is, so that the shared code needs no windows.h.
static_assert(std::is_same_v<decltype(TempFile::handle), HANDLE>);

namespace {

std::error_code lastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

} // namespace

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

} // namespace quillarc
