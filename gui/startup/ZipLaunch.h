#pragma once

// Users often start a downloaded program straight from its ZIP archive; the desktop then
// runs it from a temporary folder named after the archive, where it cannot keep files.

#include <QString>
#include <string_view>

namespace quillarc {

// True when the program file lies in a folder whose name ends in ".zip" in any letter case.
// The path is the full path of the program file with "/" as delimiter (as Qt gives it).
bool IsRunFromZipFolder(std::string_view programFile);

// The running program's own file.
bool IsRunFromZipFolder();

// Shows the warning (string 700) once when the program file lies in such a folder; the
// start-up goes on when the user confirms it. True when the warning was shown.
bool WarnIfRunFromZipFolder(const QString& programFile);

} // namespace quillarc
