#include "core/text/TextFileIoNative.h"

#include "core/text/TextFiles.h"
#include "core/text/TextFilesInternal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillarc::textfiles {

namespace fs = std::filesystem;

namespace {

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

} // namespace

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

} // namespace quillarc::textfiles
