#pragma once

// Autostart of the program at log-on, over the platform's Run entries and Startup entries
// (SystemIntegration.h). Shared by every platform; the dialog that asks the user lives in
// the settings subsystem.

#include <string>
#include <string_view>

namespace quillarc {

enum class AutostartMode { None = 0, Normal = 1, Tray = 2 };

struct AutostartState {
    AutostartMode mode = AutostartMode::None;
    bool allUsers = false;
    friend bool operator==(const AutostartState&, const AutostartState&) = default;
};

// The program name without blanks, trimmed: the name of Run values and Startup entries.
std::string autostartEntryName(std::string_view programName);
// The command of a Run entry: the quoted program path, and " -tray" for the tray variant.
std::string runEntryCommand(std::string_view programPath, bool tray);

// The current state; each entry found overrides what was found before it: the per-user Run
// value, the all-users Run value, then (in shortcut mode) the user Startup entries normal and
// tray, then the common ones. A Run value counts only when it contains the program path.
AutostartState ReadAutostartState(const std::string& entryName, const std::string& programPath,
                                  bool shortcutMode);

// Removes every autostart entry of the program (both Run values; in shortcut mode the normal
// and tray Startup entries of both folders) and creates the chosen one. True when it worked:
// for a chosen mode the creation decides, for "none" the removals. Nothing at all is changed
// (false) when one of the places that would be touched cannot be changed by this process,
// so a choice never ends half done for want of rights.
bool ChangeAutostart(const std::string& entryName, const std::string& programPath, bool shortcutMode,
                     AutostartState chosen);

} // namespace quillarc
