// Loaded into the real program with LD_PRELOAD, this makes the machine look as if it had no
// secure random numbers: getrandom() fails, and neither /dev/urandom nor /dev/random opens.
//
//   QUILLARC_SHIM_GETRANDOM_BYTES=N  getrandom() hands out the first N bytes of the real
//                                    system's randomness, then fails with EIO; unset, it fails
//                                    at once with ENOSYS, as on a kernel without the call.
//   QUILLARC_SHIM_DEVICES=open       the two devices open as usual; unset, opening them fails
//                                    with ENOENT, as in a chroot or container without /dev.
//
// Other files open as usual. The shim is plain C++ without the project's sanitizer options, so
// that it can be preloaded into every build of the program.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

bool deviceBlocked(const char* path) {
    if (path == nullptr || (std::strcmp(path, "/dev/urandom") != 0 && std::strcmp(path, "/dev/random") != 0))
        return false;
    const char* mode = std::getenv("QUILLARC_SHIM_DEVICES");
    return mode == nullptr || std::strcmp(mode, "open") != 0;
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The optional mode argument of the open calls; only there when a file may be created.
mode_t modeArgument(int flags, va_list arguments) {
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        return static_cast<mode_t>(va_arg(arguments, int));
    return 0;
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);
using CheckedOpenFunction = int (*)(const char*, int);
using CheckedOpenAtFunction = int (*)(int, const char*, int);
using GetrandomFunction = ssize_t (*)(void*, size_t, unsigned int);

std::size_t handedOut = 0;

} // namespace

extern "C" {

ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    const char* limitText = std::getenv("QUILLARC_SHIM_GETRANDOM_BYTES");
    if (limitText == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    const std::size_t limit = std::strtoull(limitText, nullptr, 10);
    if (handedOut + length > limit) {
        errno = EIO;
        return -1;
    }
    const ssize_t got = next<GetrandomFunction>("getrandom")(buffer, length, flags);
    if (got > 0)
        handedOut += static_cast<std::size_t>(got);
    return got;
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (deviceBlocked(path)) {
        errno = ENOENT;
        return -1;
    }
    return next<OpenFunction>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (deviceBlocked(path)) {
        errno = ENOENT;
        return -1;
    }
    return next<OpenFunction>("open64")(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (deviceBlocked(path)) {
        errno = ENOENT;
        return -1;
    }
    return next<OpenAtFunction>("openat")(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (deviceBlocked(path)) {
        errno = ENOENT;
        return -1;
    }
    return next<OpenAtFunction>("openat64")(folder, path, flags, mode);
}

// The checked variants that _FORTIFY_SOURCE builds call instead.
int __open_2(const char* path, int flags) {
    if (deviceBlocked(path)) {
        errno = ENOENT;
        return -1;
    }
    return next<CheckedOpenFunction>("__open_2")(path, flags);
}

int __open64_2(const char* path, int flags) {
    if (deviceBlocked(path)) {
        errno = ENOENT;
        return -1;
    }
    return next<CheckedOpenFunction>("__open64_2")(path, flags);
}

int __openat_2(int folder, const char* path, int flags) {
    if (deviceBlocked(path)) {
        errno = ENOENT;
        return -1;
    }
    return next<CheckedOpenAtFunction>("__openat_2")(folder, path, flags);
}

} // extern "C"
