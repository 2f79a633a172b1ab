// Reading and writing whole text files. None of these functions throws: every failure ends up
// in the error code, and a missing file is simply empty.

#include "core/text/AtomicFile.h"
#include "core/text/TextFiles.h"
#include "core/text/TextFilesInternal.h"
#include "core/text/Utf8Path.h"

#include <filesystem>
#include <new>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <algorithm>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillarc {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32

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
    bool close() {
        const bool ok = handle_ == INVALID_HANDLE_VALUE || CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE handle_;
};

textfiles::FileRead readBytes(const fs::path& path, std::string& bytes, std::error_code& error) {
    // Others may read the file while we do, but not change it under us.
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD code = GetLastError();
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
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr)) {
            error = lastError();
            bytes.clear();
            return textfiles::FileRead::Failed;
        }
        if (read == 0)
            break;
        done += read;
    }
    bytes.resize(done);
    return textfiles::FileRead::Read;
}

bool appendBytes(const fs::path& path, std::string_view text, int codePage, bool writeBom,
                 std::error_code& error) {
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
    if (!file.close()) {
        error = lastError();
        return false;
    }
    return true;
}

#else

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }
    int get() const { return fd_; }
    bool close() {
        const bool ok = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

std::error_code lastError() {
    return {errno, std::generic_category()};
}

// Only regular files hold text: a folder is an error, and so is a device or a pipe, which
// could block or never end.
bool isRegularFile(int fd, struct stat& info, std::error_code& error) {
    if (::fstat(fd, &info) != 0) {
        error = lastError();
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return true;
}

// POSIX has no mandatory locks, so unlike on Windows other programs are not kept from writing
// the file while it is read.
textfiles::FileRead readBytes(const fs::path& path, std::string& bytes, std::error_code& error) {
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer; it does nothing to files.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return textfiles::FileRead::Missing;
        error = lastError();
        return textfiles::FileRead::Failed;
    }
    struct stat info {};
    if (!isRegularFile(file.get(), info, error))
        return textfiles::FileRead::Failed;

    // One byte more than the size, so that the usual case ends with one read that finds the end;
    // a file that grows meanwhile is read on to its new end.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() + std::max<std::size_t>(bytes.size() / 2, 1 << 16));
        const ssize_t read = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (read < 0) {
            if (errno == EINTR)
                continue;
            error = lastError();
            bytes.clear();
            return textfiles::FileRead::Failed;
        }
        if (read == 0)
            break;
        done += static_cast<std::size_t>(read);
    }
    bytes.resize(done);
    return textfiles::FileRead::Read;
}

bool appendBytes(const fs::path& path, std::string_view text, int codePage, bool writeBom,
                 std::error_code& error) {
    // A new file is readable by its owner only, like those that writeFileAtomically creates.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600));
    struct stat info {};
    if (file.get() < 0) {
        error = lastError();
        return false;
    }
    if (!isRegularFile(file.get(), info, error))
        return false;
    // A mark belongs at the start of a file only.
    const bool mark = info.st_size == 0 && (writeBom || codePage == kCpUtf8Bom);
    const std::string bytes = textfiles::encodeTextMarked(text, codePage, mark);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t written = ::write(file.get(), rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = lastError();
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!file.close()) {
        error = lastError();
        return false;
    }
    return true;
}

#endif

// Creates the folder of a file with all missing parents.
bool ensureFolder(const fs::path& file, std::error_code& error) {
    const fs::path folder = file.parent_path();
    if (folder.empty() || fs::is_directory(folder, error))
        return true;
    error.clear();
    fs::create_directories(folder, error);
    return !error;
}

// Turns what the standard library throws (running out of memory for a huge file, a file name
// that the system cannot represent) into an error code.
template <typename Result, typename Body>
Result withoutExceptions(std::error_code& error, Result failed, Body body) {
    error.clear();
    try {
        return body();
    } catch (const std::bad_alloc&) {
        error = std::make_error_code(std::errc::not_enough_memory);
    } catch (const std::system_error& e) {
        error = e.code();
    } catch (const std::exception&) {
        error = std::make_error_code(std::errc::invalid_argument);
    }
    return failed;
}

} // namespace

namespace textfiles {

FileRead readFileBytes(const std::string& fileName, std::string& bytes, std::error_code& error) {
    bytes.clear();
    error.clear();
    if (fileName.empty())
        return FileRead::Missing;
    return readBytes(utf8Path(fileName), bytes, error);
}

} // namespace textfiles

std::string ReadTextFile(const std::string& fileName, int codePage, std::error_code& error) {
    return withoutExceptions(error, std::string(), [&] {
        std::string bytes;
        if (textfiles::readFileBytes(fileName, bytes, error) != textfiles::FileRead::Read)
            return std::string();
        return textfiles::decodeOwnedBytes(std::move(bytes), codePage);
    });
}

std::string ReadTextFile(const std::string& fileName, int codePage) {
    std::error_code ignored;
    return ReadTextFile(fileName, codePage, ignored);
}

std::string ReadTextFileAuto(const std::string& fileName, std::error_code& error) {
    return withoutExceptions(error, std::string(), [&] {
        std::string bytes;
        if (textfiles::readFileBytes(fileName, bytes, error) != textfiles::FileRead::Read)
            return std::string();
        const int codePage = detectEncodingOfBytes(bytes).codePage;
        return textfiles::decodeOwnedBytes(std::move(bytes), codePage);
    });
}

std::string ReadTextFileAuto(const std::string& fileName) {
    std::error_code ignored;
    return ReadTextFileAuto(fileName, ignored);
}

// Without append the file is replaced atomically instead of deleted and written anew, so a
// failed write never costs the old content. Appending writes in place; the byte-order mark
// is then written only into a file that is still empty, since in the middle of a file it
// would be a stray character.
bool WriteTextFile(std::string_view text, const std::string& fileName, int codePage, bool append,
                   bool writeBom, std::error_code& error) {
    return withoutExceptions(error, false, [&] {
        if (fileName.empty()) {
            error = std::make_error_code(std::errc::no_such_file_or_directory);
            return false;
        }
        const fs::path path = utf8Path(fileName);
        if (!ensureFolder(path, error))
            return false;
        if (append)
            return appendBytes(path, text, codePage, writeBom, error);
        return writeFileAtomically(path, encodeText(text, codePage, writeBom), error);
    });
}

bool WriteTextFile(std::string_view text, const std::string& fileName, int codePage, bool append,
                   bool writeBom) {
    std::error_code ignored;
    return WriteTextFile(text, fileName, codePage, append, writeBom, ignored);
}

} // namespace quillarc
