#include "core/generator/RandomSource.h"

#include <cerrno>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/random.h>
#endif

namespace quillarc {

namespace {

#ifdef __linux__
// Needs no file descriptor, so it works in a chroot without /dev and when descriptors run out.
// It blocks only until the kernel has seeded its generator once after boot.
bool readGetrandom(unsigned char* buffer, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::getrandom(buffer, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        buffer += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}
#endif

// The same generator behind the kernel's device, for kernels without getrandom() and
// sandboxes that filter the call.
bool readUrandom(unsigned char* buffer, std::size_t size) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    // Only a character device is the kernel's generator; a regular file put in its place
    // would hand out bytes that someone knows.
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
    while (ok && size > 0) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = false;
            break;
        }
        buffer += got;
        size -= static_cast<std::size_t>(got);
    }
    ::close(fd);
    return ok;
}

} // namespace

bool readSystemRandom(unsigned char* buffer, std::size_t size) {
#ifdef __linux__
    return readGetrandom(buffer, size) || readUrandom(buffer, size);
#else
    return readUrandom(buffer, size);
#endif
}

void eraseSecret(void* data, std::size_t size) {
    explicit_bzero(data, size);
}

} // namespace quillarc
