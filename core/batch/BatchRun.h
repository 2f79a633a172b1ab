#pragma once

// A batch run from start to end without the toolkit: the settings files of the command line
// are loaded by the same settings model and rules as the window loads them, then the passwords
// the options ask for are printed.

#include "core/batch/BatchOptions.h"
#include "core/password/PasswordSettings.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

// arguments is the command line without the program itself, holding "-batch" or "-cl". Needs
// the process's random source made (initProcessRandom). Gives the program's exit status.
int runBatchCommandLine(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

// What a batch run does once its settings are loaded and its options read: prints the passwords
// or passphrases, or the strength, that the request asks for, from the window's switches and the
// settings. settingsFile names the last settings file of the command line (empty for none).
int runBatchRequest(const BatchRequest& request, const PasswordSwitches& switches, PasswordSettings settings,
                    std::string_view settingsFile, std::FILE* out, std::FILE* err);

} // namespace quillarc
