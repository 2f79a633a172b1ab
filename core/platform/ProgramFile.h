#pragma once

// Where a Unix system starts the program from a command line, desktop entry, autostart entry
// or file association, a small front without the toolkit answers the command line itself and
// replaces itself with the window program kept beside it. Entries that the window writes must
// name the front, not the window program, so the front passes its own path on.

#include <string>

namespace quillarc {

inline constexpr const char* kProgramFileVariable = "QUILLARC_PROGRAM_FILE";

// Takes the path that the front passed on and removes it from the environment, so that no
// program started from the window inherits it. Called once, before anything asks for the path.
void adoptProgramFileFromFront();

// The front's path, empty when the window program was started directly (and on Windows, where
// the program is one file).
const std::string& programFileFromFront();

} // namespace quillarc
