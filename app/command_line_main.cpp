// The program a Unix system starts as "quillarc": it answers --help, --version and batch runs
// itself, with the plain core alone, and replaces itself with the window program beside it for
// every other start. Loading the toolkit's libraries costs a script far more than making its
// passwords, and none of them is needed without a window.
#include "BatchOptions.h"
#include "BatchOutput.h"
#include "BatchRun.h"
#include "CoreDumps.h"
#include "ProgramFile.h"
#include "RandomSource.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kWindowProgram = "quillarc-window";

// This program's own file, with links resolved, as the window program would name itself.
std::string ownProgramFile() {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

int startWindowProgram(char* argv[]) {
    const std::string front = ownProgramFile();
    const std::size_t slash = front.rfind('/');
    if (slash == std::string::npos)
        return quillarc::reportError(stderr, "quillarc: cannot find the program's own folder",
                                     quillarc::kExitFailure);
    // Beside this program, so that both share the program folder where settings may be kept.
    const std::string window = front.substr(0, slash + 1) + kWindowProgram;
    setenv(quillarc::kProgramFileVariable, front.c_str(), 1);
    // The command line goes on unchanged, the program's name included.
    execv(window.c_str(), argv);
    return quillarc::reportError(stderr, "quillarc: cannot start " + window + ": " + std::strerror(errno),
                                 quillarc::kExitFailure);
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything else, so that no password or random block can ever end up in a dump.
    quillarc::disableCoreDumps();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const std::optional<int> status = quillarc::answerEarlyAction(arguments, stdout))
        return *status;
    if (!quillarc::isBatchStart(arguments))
        return startWindowProgram(argv);
    if (!quillarc::initProcessRandom())
        return quillarc::reportError(stderr, quillarc::noSecureRandomMessage(), quillarc::kExitFailure);
    return quillarc::runBatchCommandLine(arguments, stdout, stderr);
}
