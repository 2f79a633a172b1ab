#pragma once

// A batch run from start to end without the toolkit: the settings files of the command line
// are loaded by the same settings model and rules as the window loads them, then the passwords
// the options ask for are printed.

#include <cstdio>
#include <string>
#include <vector>

namespace quillarc {

// arguments is the command line without the program itself, holding "-batch" or "-cl". Needs
// the process's random source made (initProcessRandom). Gives the program's exit status.
int runBatchCommandLine(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

} // namespace quillarc
