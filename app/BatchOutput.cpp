#include "BatchOutput.h"

#include "BatchOptions.h"
#include "KelQuillarc.h"

#include <cerrno>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace quillarc {

namespace {

// Large enough that a million passwords cost a few hundred writes.
constexpr std::size_t kFlushBytes = 64 * 1024;

} // namespace

int reportError(std::FILE* err, std::string_view message, int status) {
    std::fprintf(err, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(err);
    return status;
}

int printPasswords(TQuillarc& generator, std::uint32_t count, std::FILE* out, std::FILE* err) {
    if (count == 0)
        return 0;
    std::string password;
    generator.GeneratePassword(password);
    // Whether a password can be made depends on the settings alone, so the first one answers
    // for all of them.
    if (password.empty())
        return reportError(err,
                           "quillarc: the settings make no password: no character class with "
                           "characters to draw from, or a length below 1",
                           kExitFailure);
#ifdef _WIN32
    // Lines end in "\n" on every system, as scripts that read them expect.
    _setmode(_fileno(out), _O_BINARY);
#endif

    std::string buffer;
    buffer.reserve(kFlushBytes + password.size() + 1);
    for (std::uint32_t written = 1;; ++written) {
        buffer += password;
        buffer += '\n';
        const bool last = written == count;
        if (last || buffer.size() >= kFlushBytes) {
            if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size())
                break;
            buffer.clear();
        }
        if (last)
            break;
        generator.GeneratePassword(password);
    }
    if (!buffer.empty() || std::fflush(out) != 0)
        return reportError(err, std::string("quillarc: cannot write the passwords: ") + std::strerror(errno),
                           kExitFailure);
    return 0;
}

} // namespace quillarc
