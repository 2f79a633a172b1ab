/*
 * Takes over what the front left in the environment: its path, copied into a static string that is
 * empty until then, and the caller's tunables.
 */
#include "core/platform/ProgramFile.h"

#include <cstdlib>

namespace quillarc {

namespace {

std::string& frontPath() {
    static std::string path;
    return path;
}

} // namespace

void adoptProgramFileFromFront() {
    const char* value = std::getenv(kProgramFileVariable);
    if (value == nullptr)
        return;
    frontPath() = value;
#ifndef _WIN32
    // Dropped only after the copy above, since value points into the environment.
    unsetenv(kProgramFileVariable);
#endif
}

void restoreCallerTunables() {
#ifndef _WIN32
    const char* caller = std::getenv(kCallerTunablesVariable);
    if (caller == nullptr)
        return;
    // A lone "=" restores a variable that was set but empty; empty text unsets it.
    if (*caller == '=')
        setenv(kTunablesVariable, caller + 1, 1);
    else
        unsetenv(kTunablesVariable);
    unsetenv(kCallerTunablesVariable);
#endif
}

const std::string& programFileFromFront() {
    return frontPath();
}

} // namespace quillarc
