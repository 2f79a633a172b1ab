#pragma once

// A home folder and XDG folders of their own for each test, and the freedesktop tools
// (xdg-utils, shared-mime-info, desktop-file-utils) run as peers against them.

#include "core/platform/SystemIntegration.h"
#include "tests/support/TestFiles.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quillarc::test {

// What can stand where the association code expects a file of a few kilobytes.
enum class Hostile { Fifo, DeviceLink, Oversize, Folder };

inline const char* hostileName(Hostile kind) {
    switch (kind) {
    case Hostile::Fifo:
        return "pipe";
    case Hostile::DeviceLink:
        return "link to /dev/zero";
    case Hostile::Oversize:
        return "oversize file";
    case Hostile::Folder:
        return "folder";
    }
    return "?";
}

constexpr Hostile kHostileKinds[] = {Hostile::Fifo, Hostile::DeviceLink, Hostile::Oversize, Hostile::Folder};

// Puts the thing at the place. An oversize file starts with the head, so that reading it would
// give a usable answer, and is one byte longer than the size (a sparse file, cheap to make).
inline void plantHostile(const fs::path& at, Hostile kind, std::string_view head, std::uintmax_t size) {
    std::error_code ignored;
    fs::remove_all(at, ignored);
    fs::create_directories(at.parent_path());
    switch (kind) {
    case Hostile::Fifo:
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << at;
        break;
    case Hostile::DeviceLink:
        fs::create_symlink("/dev/zero", at);
        break;
    case Hostile::Oversize:
        writeFile(at, head);
        fs::resize_file(at, size + 1);
        break;
    case Hostile::Folder:
        fs::create_directories(at / "inside");
        break;
    }
}

// What a planted thing is, to tell whether it was touched: its type, a link's target, a
// file's size and first bytes.
inline std::string hostileState(const fs::path& at) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(at, error);
    std::string state = std::to_string(static_cast<int>(status.type()));
    if (fs::is_symlink(status))
        state += " -> " + fs::read_symlink(at, error).string();
    if (fs::is_regular_file(status)) {
        std::ifstream in(at, std::ios::binary);
        std::string head(64, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(in.gcount()));
        state += " size " + std::to_string(fs::file_size(at, error)) + " " + head;
    }
    if (fs::is_directory(status))
        state += fs::exists(at / "inside") ? " with content" : " emptied";
    return state;
}

struct ToolResult {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

class FreedesktopTest : public ::testing::Test {
protected:
    TempFolder temp;
    ScopedEnv home{"HOME", temp.file("home")};
    ScopedEnv configHome{"XDG_CONFIG_HOME", temp.file("home/.config")};
    ScopedEnv dataHome{"XDG_DATA_HOME", temp.file("home/.local/share")};
    ScopedEnv stateHome{"XDG_STATE_HOME", temp.file("home/.local/state")};
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", temp.file("etc/xdg")};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", temp.file("usr/share")};
    // The all-users autostart folder is then temp/etc/xdg/autostart.
    ScopedEnv systemRoot{kSystemRootVariable, pathUtf8(temp.path())};
    ScopedEnv currentDesktop{"XDG_CURRENT_DESKTOP", std::nullopt};

    fs::path path(std::string_view relative) const { return temp.path() / utf8Path(relative); }

    // An executable file, so that tools that look the program up find it.
    std::string makeProgram(std::string_view relative) const {
        writeFile(path(relative), "#!/bin/sh\n");
        fs::permissions(path(relative), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
        return temp.file(relative);
    }

    static bool hasTool(const std::string& name) {
        for (const std::string& folder : splitPath(std::getenv("PATH") ? std::getenv("PATH") : "")) {
            if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
                return true;
        }
        return false;
    }

    // The first of the tools that is not installed, or empty.
    static std::string missingTool(std::initializer_list<std::string> names) {
        for (const std::string& name : names) {
            if (!hasTool(name))
                return name;
        }
        return {};
    }

    // Runs a tool with nothing of this process's environment but PATH and the test's own
    // folders, so that the desktop the tests happen to run in cannot change its answers.
    static ToolResult runTool(const std::vector<std::string>& arguments) {
        std::vector<std::string> environment;
        for (const char* name : {"PATH", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS",
                                 "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"}) {
            if (const char* value = std::getenv(name))
                environment.push_back(std::string(name) + "=" + value);
        }
        std::vector<char*> argv;
        std::vector<char*> envp;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        for (const std::string& variable : environment)
            envp.push_back(const_cast<char*>(variable.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);

        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        pid_t child = 0;
        const int started = posix_spawnp(&child, argv.front(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        ToolResult result;
        char buffer[4096];
        for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            result.output.append(buffer, static_cast<std::size_t>(got));
        ::close(pipeEnds[0]);
        if (started != 0)
            return result;
        int status = 0;
        ::waitpid(child, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    // desktop-file-validate's verdict: empty when the file is a valid desktop entry.
    static std::string validationErrors(const std::string& file) {
        const ToolResult result = runTool({"desktop-file-validate", file});
        return result.exitCode == 0 && result.output.empty()
                   ? std::string()
                   : result.output + "(exit code " + std::to_string(result.exitCode) + ")";
    }

private:
    static std::vector<std::string> splitPath(const std::string& text) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
            parts.push_back(text.substr(start, colon - start));
        parts.push_back(text.substr(start));
        return parts;
    }
};

} // namespace quillarc::test
