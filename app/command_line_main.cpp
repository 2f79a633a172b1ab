// The program a Unix system starts as "quillarc": it answers --help, --version and batch runs
// itself, with the plain core alone, and replaces itself with the window program beside it for
// every other start. Loading the toolkit's libraries costs a script far more than making its
// passwords, and none of them is needed without a window.
#include "core/batch/BatchOptions.h"
#include "core/batch/BatchOutput.h"
#include "core/batch/BatchRun.h"
#include "core/batch/CommandLineMessages.h"
#include "core/generator/RandomSource.h"
#include "core/platform/CoreDumps.h"
#include "core/platform/ProgramFile.h"
#include "core/program/CommandLine.h"
#include "core/program/ProgramIdentity.h"
#include "core/settings/SettingsModel.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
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

constexpr const char* kWordListOption = "wordlist=";

// Files named on the command line that are this large in all (a character set of many
// megabytes, say) make the program ask for large memory pages, see below.
constexpr off_t kLargeInput = off_t{8} << 20;

// The file that a run may read for this argument: a settings file, or the list that wordlist=
// names; none for anything else, which is refused unread, so that a run that names no such file
// asks the file system nothing here. Settings files are told apart as the command line's
// sorting tells them.
const char* fileReadFor(const std::string& argument) {
    if (argument.rfind(kWordListOption, 0) == 0)
        return argument.c_str() + std::strlen(kWordListOption);
    const bool settingsFile = quillarc::foldAsciiCase(quillarc::fileSuffix(argument)) ==
                              quillarc::foldAsciiCase(quillarc::kProgramIdentity.settingsExtension);
    return settingsFile ? argument.c_str() : nullptr;
}

bool namesLargeFiles(const std::vector<std::string>& arguments) {
    off_t total = 0;
    for (const std::string& argument : arguments) {
        const char* path = fileReadFor(argument);
        struct stat info {};
        if (path != nullptr && ::stat(path, &info) == 0 && S_ISREG(info.st_mode))
            total += info.st_size;
    }
    return total >= kLargeInput;
}

constexpr const char* kTunables = quillarc::kTunablesVariable;
constexpr const char* kLargePagesTunable = "glibc.malloc.hugetlb=1";

// A large settings file is read, parsed and copied a few times on its way into the generator,
// and with 4 KiB pages the kernel takes a page fault for every page of every fresh copy: for a
// 50 MB set that is most of the time of the run. glibc's allocator backs its large blocks with
// transparent 2 MiB pages when its tunable asks for it, which more than halves that time. The
// tunable is read only when a program starts, so it is set in the environment of the program
// that does the work: the window program, or this one once more. True when it is set now and
// was not before.
bool askForLargePages() {
    const char* current = std::getenv(kTunables);
    std::string tunables = current ? current : "";
    if (tunables.find("glibc.malloc.hugetlb") != std::string::npos)
        return false;
    tunables += tunables.empty() ? kLargePagesTunable : std::string(":") + kLargePagesTunable;
    return setenv(kTunables, tunables.c_str(), 1) == 0;
}

int startWindowProgram(char* argv[]) {
    const std::string front = ownProgramFile();
    const std::size_t slash = front.rfind('/');
    if (slash == std::string::npos)
        return quillarc::reportMessage(stderr, quillarc::messages::kStringIdNoProgramFolder, {},
                                       quillarc::kExitFailure);
    // Beside this program in a build or a folder of its own; where it is installed, in the
    // library-executables folder. Both share the front's folder as the program folder where
    // settings may be kept.
    const std::string folder = front.substr(0, slash + 1);
    std::string window = folder + kWindowProgram;
    if (access(window.c_str(), X_OK) != 0)
        window = folder + QUILLARC_WINDOW_FOLDER + "/" + kWindowProgram;
    setenv(quillarc::kProgramFileVariable, front.c_str(), 1);
    // The command line goes on unchanged, the program's name included.
    execv(window.c_str(), argv);
    // Taken first: finding the language of the message reads files.
    const std::string reason = std::strerror(errno);
    return quillarc::reportMessage(stderr, quillarc::messages::kStringIdCannotStartProgram, {window, reason},
                                   quillarc::kExitFailure);
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything else, so that no password or random block can ever end up in a dump.
    quillarc::disableCoreDumps();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const std::optional<int> status = quillarc::answerEarlyAction(arguments, stdout, stderr))
        return *status;
    const bool largeInput = namesLargeFiles(arguments);
    if (!quillarc::isBatchStart(arguments)) {
        if (const std::optional<int> status = quillarc::refuseWindowStart(
                arguments, [](const char* name) { return std::getenv(name); }, stderr))
            return *status;
        if (largeInput) {
            // The window puts the caller's value back once glibc has read the tunable.
            const char* caller = std::getenv(kTunables);
            const std::string passed = caller ? std::string("=") + caller : std::string();
            if (setenv(quillarc::kCallerTunablesVariable, passed.c_str(), 1) == 0)
                askForLargePages();
        }
        return startWindowProgram(argv);
    }
    // Starts again with large pages; should that fail, the run goes on as it is.
    if (largeInput && askForLargePages())
        execv("/proc/self/exe", argv);
    if (!quillarc::initProcessRandom())
        return quillarc::reportError(stderr, quillarc::noSecureRandomMessage(), quillarc::kExitFailure);
    // The toolkit would run on X11 here when a display is named and no other platform is chosen.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const auto environment = [](const char* name) { return std::getenv(name); };
    const bool x11 = !quillarc::needsOffscreenPlatform(arguments, environment) &&
                     (platform == nullptr || *platform == '\0' || std::strncmp(platform, "xcb", 3) == 0);
    // A settings file is read, parsed and copied on its way into the generator; with a large
    // character set each of those copies is megabytes. Kept on the heap instead of mapped and
    // unmapped one by one, freed copies are reused by the next, so the run pays the kernel's
    // page faults for the largest few instead of for every copy. A short run has no use for
    // giving memory back early.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return quillarc::runBatchCommandLine(quillarc::withoutToolkitOptions(arguments, x11), stdout, stderr);
}
