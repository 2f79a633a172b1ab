#include "core/text/AtomicFileNative.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillarc {

namespace fs = std::filesystem;

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

} // namespace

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

namespace {

bool untouchedForLong(const struct stat& info) {
    return std::chrono::system_clock::from_time_t(info.st_mtime) <=
           std::chrono::system_clock::now() - kAbandonedAfter;
}

} // namespace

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

} // namespace quillarc
