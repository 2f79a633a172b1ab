#pragma once

// Prints the passwords of a batch run. Plain C++ on a C stream: a run may ask for millions
// of passwords, so they go out through one buffer rather than one call per line.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quillarc {

class PasswordGenerator;
class PassphraseGenerator;
class RulePasswordGenerator;

// How a batch run writes its passwords: a line each; each followed by a NUL byte, for
// "xargs -0" and passwords with blanks; or a JSON object a line, with the strength and the
// settings that made it.
enum class OutputFormat { Lines, Nul, Json };

struct OutputStyle {
    OutputFormat format = OutputFormat::Lines;
    // For JSON: the strength of the settings in bits (an upper bound where not exact), and the
    // settings as the members of a JSON object, such as "\"kind\":\"password\",\"length\":16".
    double bits = 0;
    bool exact = true;
    std::string settings;
};

// The text as a JSON string, quotes included: control characters escaped, UTF-8 kept.
std::string jsonString(std::string_view text);

// Writes count passwords (or passphrases) from the generator to out, each followed by "\n", and reports on
// err why that was not possible. Nothing reaches out when the settings make no password at all. When the
// random source fails midway, the whole lines made so far are written, then the reason. settingsFile names
// the settings file that the character sets came from (empty for the built-in ones): it is reported as
// unusable when its sets are too large to hold. Gives the program's exit status. The style may ask for
// NUL-ended passwords or JSON objects instead of lines. Made for PasswordGenerator, PassphraseGenerator and
// RulePasswordGenerator.
template <typename Generator>
int printPasswords(Generator& generator, std::uint32_t count, std::FILE* out, std::FILE* err,
                   std::string_view settingsFile = {}, const OutputStyle& style = {});

// Writes the message as one line to err and gives status back. The core's messages come from
// CommandLineMessages.h, in the user's language.
[[gnu::cold]] int reportError(std::FILE* err, std::string_view message, int status);

// The one line a batch run reports when the system offers no secure random numbers, in the
// user's language.
std::string noSecureRandomMessage();

} // namespace quillarc
