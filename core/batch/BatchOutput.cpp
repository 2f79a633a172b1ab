#include "core/batch/BatchOutput.h"

#include "core/batch/BatchOptions.h"
#include "core/batch/CommandLineMessages.h"
#include "core/generator/EntropyFigure.h"
#include "core/generator/PassphraseGenerator.h"
#include "core/generator/PasswordGenerator.h"
#include "core/generator/RulePasswordGenerator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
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
            return reportMessage(err, messages::kStringIdMemoryRanOut, {}, kExitFailure);
        if (!settingsFile.empty())
            return reportError(err, unreadableSettingsFileMessage(settingsFile), kExitUsageError);
        return reportMessage(err, messages::kStringIdSetsTooLarge, {}, kExitFailure);
    case GenerationFailure::None:
        break;
    }
    if constexpr (std::is_same_v<Generator, PassphraseGenerator>)
        return reportMessage(err, messages::kStringIdNoPassphrase, {}, kExitFailure);
    return reportMessage(err, messages::kStringIdNoPassword, {}, kExitFailure);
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

// The passwords are gathered in blocks here already; where the stream has a file descriptor,
// the blocks go to it directly. The C library's stream would put them through a buffer of its
// own, which it first has to make: that alone costs a one-password run about as much as the
// password does.
bool writeAll(const std::string& buffer, std::FILE* out) {
#ifndef _WIN32
    if (const int descriptor = ::fileno(out); descriptor >= 0) {
        // Whatever the stream still holds goes first, so that the order stays as written.
        if (std::fflush(out) != 0)
            return false;
        for (std::size_t at = 0; at < buffer.size();) {
            const ssize_t written = ::write(descriptor, buffer.data() + at, buffer.size() - at);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                if (written == 0)
                    errno = EIO;
                return false;
            }
            at += static_cast<std::size_t>(written);
        }
        return true;
    }
#endif
    return std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
}

int reportWriteError(std::FILE* err) {
    // The reason is taken before the message is made: finding its language reads files.
    const std::string reason = std::strerror(errno);
    return reportMessage(err, messages::kStringIdCannotWritePasswords, {reason}, kExitFailure);
}

// One password as the style writes it.
void appendRecord(std::string& buffer, const std::string& password, const OutputStyle& style,
                  const std::string& jsonTail) {
    switch (style.format) {
    case OutputFormat::Lines:
        buffer += password;
        buffer += '\n';
        break;
    case OutputFormat::Nul:
        buffer += password;
        buffer += '\0';
        break;
    case OutputFormat::Json:
        buffer += "{\"password\":";
        buffer += jsonString(password);
        buffer += jsonTail;
        break;
    }
}

} // namespace

std::string jsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            quoted += "\\u00";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string noSecureRandomMessage() {
    return commandLineMessage(messages::kStringIdNoSecureRandom);
}

int reportError(std::FILE* err, std::string_view message, int status) {
    std::fprintf(err, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(err);
    return status;
}

template <typename Generator>
int printPasswords(Generator& generator, std::uint32_t count, std::FILE* out, std::FILE* err,
                   std::string_view settingsFile, const OutputStyle& style) {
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

    // What follows every password's text in a JSON object: the same for all of them.
    const std::string jsonTail = style.format != OutputFormat::Json
                                     ? std::string()
                                     : ",\"bits\":" + formatBits(style.bits, ".", 2) +
                                           ",\"exact\":" + (style.exact ? "true" : "false") +
                                           ",\"settings\":{" + style.settings + "}}\n";
    // Room for the whole output when it is short: a run of one password has no use for the
    // large block that many passwords are gathered in, and asking the system for it costs more.
    const std::uint64_t record = password.size() + jsonTail.size() + 16;
    std::string buffer;
    buffer.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(kFlushBytes, count * record) + record));
    for (std::uint32_t written = 1;; ++written) {
        appendRecord(buffer, password, style, jsonTail);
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

template int printPasswords(PasswordGenerator&, std::uint32_t, std::FILE*, std::FILE*, std::string_view,
                            const OutputStyle&);
template int printPasswords(PassphraseGenerator&, std::uint32_t, std::FILE*, std::FILE*, std::string_view,
                            const OutputStyle&);
template int printPasswords(RulePasswordGenerator&, std::uint32_t, std::FILE*, std::FILE*, std::string_view,
                            const OutputStyle&);

} // namespace quillarc
