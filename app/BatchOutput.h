#pragma once

// Prints the passwords of a batch run. Plain C++ on a C stream: a run may ask for millions
// of passwords, so they go out through one buffer rather than one call per line.

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace quillarc {

class TQuillarc;

// Writes count passwords from the generator to out, each followed by "\n", and reports on err
// why that was not possible. Nothing reaches out when the settings make no password at all.
// Gives the program's exit status.
int printPasswords(TQuillarc& generator, std::uint32_t count, std::FILE* out, std::FILE* err);

// Writes the message as one line to err and gives status back.
int reportError(std::FILE* err, std::string_view message, int status);

} // namespace quillarc
