#pragma once

// Who this program is, in one place for the window's program object, a batch run without the
// toolkit, and the tests that stand in for either. Settings files, the configuration folder,
// autostart entries and file associations are named after these values, so they never change.

#include <string_view>

namespace quillarc {

class SettingsModel;

struct ProgramIdentity {
    std::string_view id = "qk";
    std::string_view name = "Quillarc";
    std::string_view nameGerman = "Quillarek";
    std::string_view firstYear = "2019";
    // Of settings files, start file and profiles: "start.qks".
    std::string_view settingsExtension = "qks";
    bool batchRuns = true;
    // The settings window's System Integration tab offers both.
    bool fileAssociationsTab = true;
    bool autostartTab = true;
    // The window keeps no size of its own between runs.
    bool saveWindowSize = false;
};

inline constexpr ProgramIdentity kProgramIdentity{};

// Gives the model the program's name, settings extension and tabs, as the program object does
// before it loads anything.
void declareProgramIdentity(SettingsModel& model);

} // namespace quillarc
