#include "core/batch/BatchOutput.h"

#include "core/batch/BatchOptions.h"
#include "core/generator/PassphraseGenerator.h"
#include "core/generator/PasswordGenerator.h"
#include "core/generator/RulePasswordGenerator.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace quillarc {

namespace {

// Large enough that a million passwords cost a few hundred writes.
constexpr std::size_t kFlushBytes = 64 * 1024;

// Why the generator gave no password. Only the first password can show that the settings
// are at fault; once passwords were made from them, a failure lies with the system.
template <typename Generator>
int reportGenerationFailure(const Generator& generator, bool first, std::string_view settingsFile,
                            std::FILE* err) {
    switch (generator.lastFailure()) {
    case GenerationFailure::NoSecureRandom:
        return reportError(err, noSecureRandomMessage(), kExitFailure);
    case GenerationFailure::OutOfMemory:
        if (!first)
            return reportError(err, "quillarc: the memory ran out while making the passwords", kExitFailure);
        if (!settingsFile.empty())
            return reportError(err, unreadableSettingsFileMessage(settingsFile), kExitUsageError);
        return reportError(err, "quillarc: the character sets are too large to make passwords", kExitFailure);
    case GenerationFailure::None:
        break;
    }
    if constexpr (std::is_same_v<Generator, PassphraseGenerator>)
        return reportError(err, "quillarc: the settings make no passphrase: a word count below 1", kExitFailure);
    return reportError(err,
                       "quillarc: the settings make no password: no character class with "
                       "characters to draw from, or a length below 1",
                       kExitFailure);
}

void make(PasswordGenerator& generator, std::string& password) {
    generator.GeneratePassword(password);
}

void make(RulePasswordGenerator& generator, std::string& password) {
    generator.GeneratePassword(password);
}

void make(PassphraseGenerator& generator, std::string& passphrase) {
    generator.GeneratePassphrase(passphrase);
}

bool writeAll(const std::string& buffer, std::FILE* out) {
    return std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
}

int reportWriteError(std::FILE* err) {
    return reportError(err, std::string("quillarc: cannot write the passwords: ") + std::strerror(errno),
                       kExitFailure);
}

} // namespace

std::string_view noSecureRandomMessage() {
    return "quillarc: the system offers no secure random numbers, so no password can be made safely";
}

int reportError(std::FILE* err, std::string_view message, int status) {
    std::fprintf(err, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(err);
    return status;
}

template <typename Generator>
int printPasswords(Generator& generator, std::uint32_t count, std::FILE* out, std::FILE* err,
                   std::string_view settingsFile) {
    if (count == 0)
        return 0;
    std::string password;
    make(generator, password);
    // Whether a password can be made depends on the settings alone, so the first one answers
    // for all of them.
    if (password.empty())
        return reportGenerationFailure(generator, true, settingsFile, err);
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
            if (!writeAll(buffer, out))
                break;
            buffer.clear();
        }
        if (last)
            break;
        make(generator, password);
        if (password.empty()) {
            // A script must not take a cut-off password for a whole one: what is written
            // ends with a complete line, and the reason follows on standard error.
            if (!writeAll(buffer, out) || std::fflush(out) != 0)
                return reportWriteError(err);
            return reportGenerationFailure(generator, false, settingsFile, err);
        }
    }
    if (!buffer.empty() || std::fflush(out) != 0)
        return reportWriteError(err);
    return 0;
}

template int printPasswords(PasswordGenerator&, std::uint32_t, std::FILE*, std::FILE*, std::string_view);
template int printPasswords(PassphraseGenerator&, std::uint32_t, std::FILE*, std::FILE*, std::string_view);
template int printPasswords(RulePasswordGenerator&, std::uint32_t, std::FILE*, std::FILE*, std::string_view);

} // namespace quillarc
