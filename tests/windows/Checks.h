#pragma once

// The groups of checks of the Win32 backend test, and the roles in which the test starts
// itself again as a second process.

#include <string>
#include <vector>

namespace quillarc::wintest {

void checkRunEntries();
void checkFileAssociations();
void checkStartupEntries();
void checkAutostart();
void checkAdministrator();
void checkInstanceChannel();
void checkTextFiles();

// Argument that makes the executable play the program started with "runas": it signals the
// named event when its remaining arguments arrived intact.
inline constexpr wchar_t kElevatedRole[] = L"--elevated-child";
int runElevatedRole(const std::vector<std::wstring>& arguments);

// Argument that makes the executable play a later instance of the program.
inline constexpr wchar_t kLaterInstanceRole[] = L"--later-instance";
int runLaterInstanceRole(const std::vector<std::wstring>& arguments);

} // namespace quillarc::wintest
