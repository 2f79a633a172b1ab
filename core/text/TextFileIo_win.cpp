/*
 * Reads a whole file into memory and appends encoded text to one through Win32 calls. Both
 * functions keep their handle in an owner that closes it on every return path, and both move data
 * in a loop because one call may transfer only part of it. Failures come back through the error
 * argument as Win32 codes, except that a handle unfit for reading gives a generic one.
 */
#include "core/text/TextFileIoNative.h"

#include "core/text/TextFiles.h"
#include "core/text/TextFilesInternal.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <algorithm>
#include <windows.h>

namespace quillarc::textfiles {

namespace fs = std::filesystem;

namespace {

// Call it straight after the failing call, since a later Win32 call may overwrite the thread's
// code.
std::error_code lastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { close(); }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Resetting the handle makes a second call harmless, so the destructor can follow an explicit
    // close.
    bool close() {
        const bool ok = handle_ == INVALID_HANDLE_VALUE || CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE handle_;
};

} // namespace

textfiles::FileRead readBytes(const fs::path& path, std::string& bytes, std::error_code& error) {
    // Others may read the file while we do, but not change it under us.
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD code = GetLastError();
        // Absence is a result of its own, so error stays untouched here.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return textfiles::FileRead::Missing;
        error.assign(static_cast<int>(code), std::system_category());
        return textfiles::FileRead::Failed;
    }
    LARGE_INTEGER size{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return textfiles::FileRead::Failed;
    }
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The count is a DWORD, so the minimum is taken before narrowing: 4 GiB left would
        // otherwise become 0. Full reads take 2.5 GiB as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr)) {
            error = lastError();
            bytes.clear();
            return textfiles::FileRead::Failed;
        }
        // The end came before the expected size; the resize below cuts off the unfilled tail.
        if (read == 0)
            break;
        done += read;
    }
    bytes.resize(done);
    return textfiles::FileRead::Read;
}

bool appendBytes(const fs::path& path, std::string_view text, int codePage, bool writeBom,
                 std::error_code& error) {
    // With append access alone, writes land at the end without a seek. A file created here has
    // size 0 and so can get a mark.
    FileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.valid() || !GetFileSizeEx(file.get(), &size)) {
        error = lastError();
        return false;
    }
    // A mark belongs at the start of a file only.
    const bool mark = size.QuadPart == 0 && (writeBom || codePage == kCpUtf8Bom);
    const std::string bytes = textfiles::encodeTextMarked(text, codePage, mark);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file.get(), rest.data(), chunk, &written, nullptr)) {
            error = lastError();
            return false;
        }
        rest.remove_prefix(written);
    }
    // Closed by hand because the destructor would drop a failure.
    if (!file.close()) {
        error = lastError();
        return false;
    }
    return true;
}

} // namespace quillarc::textfiles
