#pragma once

// How the program object sorts its command line: settings files are loaded into the settings
// model as they come, the rest is told apart into files, folders, key=value options and other
// parameters. Plain C++, so that a batch run without the toolkit sorts exactly as the window.

#include "core/settings/SettingsModel.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillarc {

struct SortedCommandLine {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<std::pair<std::string, std::string>> options; // split at the first "="
    std::vector<std::string> others;
    // Settings files named on the command line that did not load, in their order.
    std::vector<std::string> settingsFilesNotLoaded;

    bool anything() const {
        return !files.empty() || !folders.empty() || !options.empty() || !others.empty();
    }
};

// The text after the last "." of the argument's file name (the part after its last folder
// separator); empty when the name holds no ".".
std::string fileSuffix(std::string_view argument);

// True when the argument names a file with the settings extension, in any letter case.
bool hasSettingsFileSuffix(std::string_view argument, const SettingsModel& model);

// Loads the settings files of the arguments into the model and sorts the others.
SortedCommandLine sortCommandLine(const std::vector<std::string>& arguments, SettingsModel& model);

} // namespace quillarc
