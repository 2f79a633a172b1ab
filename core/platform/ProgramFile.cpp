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
    unsetenv(kProgramFileVariable);
#endif
}

const std::string& programFileFromFront() {
    return frontPath();
}

} // namespace quillarc
