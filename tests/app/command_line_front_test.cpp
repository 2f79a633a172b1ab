// The program that people and scripts start, seen from outside: it answers its command line
// without the toolkit's libraries and hands window starts to the window program. Started with
// fork and exec, so that file names reach it as the bytes they are.
#include "core/platform/ProgramFile.h"
#include "tests/support/SettingsSamples.h"
#include "tests/support/TestFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quillarc {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSevens = test::kSevensSettings;

class Front : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home());
        fs::create_directories(work());
    }

    fs::path home() const { return root.path() / "home"; }
    fs::path work() const { return root.path() / "work"; }

    // The environment of a start in the test's own folders; extra entries are "NAME=value".
    std::vector<std::string> environment(const std::vector<std::string>& extra) const {
        std::vector<std::string> entries = {
            "PATH=/usr/bin:/bin",
            "HOME=" + home().string(),
            "XDG_CONFIG_HOME=" + (home() / ".config").string(),
            "XDG_DATA_HOME=" + (home() / ".local" / "share").string(),
            "XDG_CACHE_HOME=" + (home() / ".cache").string(),
            "XDG_CONFIG_DIRS=" + (home() / "etc" / "xdg").string(),
            "QUILLARC_SYSTEM_ROOT=" + home().string(),
        };
        entries.insert(entries.end(), extra.begin(), extra.end());
        return entries;
    }

    // Starts the program in the work folder with standard output and error in files there.
    pid_t start(const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> texts = {QUILLARC_EXECUTABLE};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        const std::vector<std::string> variables = environment(extra);
        std::vector<char*> argv;
        for (const std::string& text : texts)
            argv.push_back(const_cast<char*>(text.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& text : variables)
            envp.push_back(const_cast<char*>(text.c_str()));
        envp.push_back(nullptr);
        const std::string out = (work() / "out").string();
        const std::string err = (work() / "err").string();
        const std::string folder = work().string();
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(outFile, STDOUT_FILENO);
            dup2(errFile, STDERR_FILENO);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return child;
    }

    struct Result {
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    Result run(const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {}) const {
        const pid_t child = start(arguments, extra);
        int status = 0;
        waitpid(child, &status, 0);
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = test::readFile(work() / "out");
        result.err = test::readFile(work() / "err");
        return result;
    }

    test::TempFolder root;
};

// The dynamic loader names every library it loads; none of the toolkit's may be among them.
TEST_F(Front, TheCommandLineLoadsNoLibraryOfTheToolkit) {
    test::writeFile(work() / "sevens.qks", kSevens);
    const std::vector<std::vector<std::string>> commandLines = {
        {"--help"},
        {"--version"},
        {"-batch", "count=2"},
        {"-cl", "sevens.qks", "length=4"},
        {"-batch", "missing.qks"},
        {"-batch", "sevens.qks"},
    };
    for (const std::vector<std::string>& arguments : commandLines) {
        const fs::path log = root.path() / "loader";
        fs::remove_all(log);
        fs::create_directories(log);
        const Result result = run(arguments, {"LD_DEBUG=libs", "LD_DEBUG_OUTPUT=" + (log / "libs").string()});
        SCOPED_TRACE(arguments.back());
        EXPECT_NE(result.exitCode, -1);
        std::string loaded;
        for (const fs::directory_entry& entry : fs::directory_iterator(log))
            loaded += test::readFile(entry.path());
        EXPECT_NE(loaded.find("calling init"), std::string::npos) << "the loader wrote no log";
        EXPECT_EQ(loaded.find("libQt6"), std::string::npos) << loaded;
    }
}

// Every library the loader maps costs a one-password run about as much as making the password:
// the math library comes in only for the runs that compute a strength, whose figures are then
// those of the system's own libm.
TEST_F(Front, OnlyAStrengthLoadsTheMathLibrary) {
#ifdef QUILLARC_SHARED_CXX_RUNTIME
    GTEST_SKIP() << "the shared C++ runtime of this build needs the math library itself";
#endif
    struct Case {
        std::vector<std::string> arguments;
        bool math;
        std::string out; // the start of standard output
    };
    const std::vector<Case> cases = {
        {{"--version"}, false, "Quillarc "},
        {{"-batch", "count=1", "length=16"}, false, ""},
        {{"-batch", "--entropy"}, true, "63.10\n"},
        {{"-batch", "count=1", "format=json"}, true, "{\"password\":"},
        {{"-batch", "bits=80", "--entropy"}, true, "82.51\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments.back());
        const fs::path log = root.path() / "loader";
        fs::remove_all(log);
        fs::create_directories(log);
        const Result result = run(test.arguments, {"LD_DEBUG=libs", "LD_DEBUG_OUTPUT=" + (log / "libs").string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out.rfind(test.out, 0), 0u) << result.out;
        std::string loaded;
        for (const fs::directory_entry& entry : fs::directory_iterator(log))
            loaded += test::readFile(entry.path());
        EXPECT_NE(loaded.find("calling init: "), std::string::npos) << "the loader wrote no log";
        EXPECT_EQ(loaded.find("/libm.so.6\n") != std::string::npos, test.math) << loaded;
    }
}

// On Linux a file name is bytes; one in another encoding than UTF-8 loads all the same.
// --help speaks the user's language, as the window does.
TEST_F(Front, HelpFollowsTheLanguageOfTheLocale) {
    const Result english = run({"--help"}, {"LANG=C.UTF-8"});
    const Result german = run({"--help"}, {"LANGUAGE=de", "LANG=C.UTF-8"});
    ASSERT_EQ(english.exitCode, 0);
    ASSERT_EQ(german.exitCode, 0);
    EXPECT_EQ(english.out.rfind("Usage: quillarc", 0), 0u) << english.out;
    EXPECT_NE(german.out, english.out);
    EXPECT_EQ(german.out.find("Usage:"), std::string::npos) << german.out;
    EXPECT_NE(german.out.find("  count=N"), std::string::npos) << german.out;
}

TEST_F(Front, ASettingsFileLoadsByTheBytesOfItsName) {
    const std::string name = "caf\xE9.qks";
    test::writeFile(work() / fs::path(name), kSevens);
    const Result result = run({"-batch", name, "count=2"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "777777\n777777\n");
    EXPECT_EQ(result.err, "");
}

#ifdef QUILLARC_HAS_WINDOW_PROGRAM
// Every start that is no batch run, help or version opens the window, in the window program.
TEST_F(Front, AWindowStartBecomesTheWindowProgram) {
    const fs::path runtime = root.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const pid_t child = start({}, {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.string()});
    const fs::path exe = fs::path("/proc") / std::to_string(child) / "exe";
    const fs::path window = fs::path(QUILLARC_EXECUTABLE).parent_path() / "quillarc-window";
    // The exec happens at the very start; until then the link names the front.
    std::error_code error;
    fs::path running;
    for (int attempt = 0; attempt < 6000 && running != window; ++attempt) {
        running = fs::read_symlink(exe, error);
        if (running != window)
            usleep(10'000);
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(running, window) << test::readFile(work() / "err");
}
#else
// Built without the window, the command line still answers a window start, with a message
// (on a display: without one the start is refused before the window program is looked for).
TEST_F(Front, AWindowStartWithoutTheWindowProgramSaysSo) {
    const Result result = run({}, {"DISPLAY=:0"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("quillarc: cannot start "), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}
#endif

// The window program takes the front's path over for the entries it writes, and no program it
// starts in turn inherits it.
TEST(ProgramFile, TheWindowProgramTakesTheFrontsPathOutOfTheEnvironment) {
    const test::ScopedEnv passed(kProgramFileVariable, "/opt/quillarc/bin/quillarc");
    adoptProgramFileFromFront();
    EXPECT_EQ(programFileFromFront(), "/opt/quillarc/bin/quillarc");
    EXPECT_EQ(std::getenv(kProgramFileVariable), nullptr);
}

// Large pages asked for by the front stay with the window program: what it starts gets the
// caller's GLIBC_TUNABLES, or none when the caller had none.
TEST(ProgramFile, TheWindowProgramGivesTheCallersTunablesBack) {
    {
        const test::ScopedEnv added(kTunablesVariable, "glibc.malloc.hugetlb=1");
        const test::ScopedEnv caller(kCallerTunablesVariable, "");
        restoreCallerTunables();
        EXPECT_EQ(std::getenv(kTunablesVariable), nullptr);
        EXPECT_EQ(std::getenv(kCallerTunablesVariable), nullptr);
    }
    {
        const test::ScopedEnv added(kTunablesVariable, "glibc.malloc.check=3:glibc.malloc.hugetlb=1");
        const test::ScopedEnv caller(kCallerTunablesVariable, "=glibc.malloc.check=3");
        restoreCallerTunables();
        EXPECT_STREQ(std::getenv(kTunablesVariable), "glibc.malloc.check=3");
        EXPECT_EQ(std::getenv(kCallerTunablesVariable), nullptr);
    }
    // Started without the front, the window leaves the environment alone.
    const test::ScopedEnv own(kTunablesVariable, "glibc.malloc.check=3");
    restoreCallerTunables();
    EXPECT_STREQ(std::getenv(kTunablesVariable), "glibc.malloc.check=3");
}

} // namespace
} // namespace quillarc
