#pragma once

// Prints the passwords of a batch run. Plain C++ on a C stream: a run may ask for millions
// of passwords, so they go out through one buffer rather than one call per line.

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace quillarc {

class PasswordGenerator;
class PassphraseGenerator;
class RulePasswordGenerator;

// Writes count passwords (or passphrases) from the generator to out, each followed by "\n", and reports on err
// why that was not possible. Nothing reaches out when the settings make no password at all.
// When the random source fails midway, the whole lines made so far are written, then the
// reason. settingsFile names the settings file that the character sets came from (empty for
// the built-in ones): it is reported as unusable when its sets are too large to hold.
// Gives the program's exit status.
// Made for PasswordGenerator, PassphraseGenerator and RulePasswordGenerator.
template <typename Generator>
int printPasswords(Generator& generator, std::uint32_t count, std::FILE* out, std::FILE* err,
                   std::string_view settingsFile = {});

// Writes the message as one line to err and gives status back.
int reportError(std::FILE* err, std::string_view message, int status);

// The one line a batch run reports when the system offers no secure random numbers.
std::string_view noSecureRandomMessage();

} // namespace quillarc
