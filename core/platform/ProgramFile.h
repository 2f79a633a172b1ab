#pragma once

// Where a Unix system starts the program from a command line, desktop entry, autostart entry
// or file association, a small front without the toolkit answers the command line itself and
// replaces itself with the window program kept beside it. Entries that the window writes must
// name the front, not the window program, so the front passes its own path on.

#include <string>

namespace quillarc {

inline constexpr const char* kProgramFileVariable = "QUILLARC_PROGRAM_FILE";

// The front may ask glibc for large memory pages in the window program's environment
// (GLIBC_TUNABLES, read once when a program starts). It passes the caller's own value along in
// this variable, "=" and the value, or empty when the caller had none, so that the window can
// give the programs it starts (a browser, xdg-open) the caller's environment unchanged.
inline constexpr const char* kCallerTunablesVariable = "QUILLARC_CALLER_GLIBC_TUNABLES";
inline constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";

// In the window program: puts the caller's GLIBC_TUNABLES back and drops the front's variable.
void restoreCallerTunables();

// Takes the path that the front passed on and removes it from the environment, so that no
// program started from the window inherits it. Called once, before anything asks for the path.
void adoptProgramFileFromFront();

// The front's path, empty when the window program was started directly (and on Windows, where
// the program is one file).
const std::string& programFileFromFront();

} // namespace quillarc
