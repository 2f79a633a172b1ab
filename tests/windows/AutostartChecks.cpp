// The shared autostart algorithm over the Win32 backend: Run values and Startup links.

#include "core/platform/Autostart.h"
#include "core/platform/SystemIntegration.h"
#include "tests/windows/Check.h"
#include "tests/windows/Checks.h"
#include "tests/windows/WinTestSupport.h"

#include <array>
#include <ostream>

namespace quillarc {

// Drives ReadAutostartState and ChangeAutostart in both storage modes, picked by their bool
// argument: false works on Run values, true on Startup links. The checks plant a state with raw
// registry text or createStartupEntry, let the algorithm read or change it, then look at the
// registry and the links directly. Both modes share the same entry names in the user's and the
// all-users places, which outlive the process, so each check clears them before it starts and
// checkAutostart clears them at the end. The stream operator makes a state readable as text.
std::ostream& operator<<(std::ostream& stream, const AutostartState& state) {
    return stream << "mode " << static_cast<int>(state.mode) << (state.allUsers ? " all users" : " user");
}

namespace wintest {

namespace {

const std::wstring kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kEntry[] = "QuillarcWineTest";
// Only links use this second name; a Run value tells tray from normal by its -tray parameter.
// ChangeAutostart is given kEntry alone, yet its tray link is looked up here, so this must stay
// kEntry with "Tray" appended.
constexpr char kTrayEntry[] = "QuillarcWineTestTray";
constexpr char kProgram[] = "C:\\path\\Quillarc.exe";

std::optional<std::string> rawRunValue(bool allUsers) {
    return registryString(allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, kRunKey, wide(kEntry));
}

// Writing for all users goes to HKEY_LOCAL_MACHINE, which needs elevated rights on Windows.
void setRawRunValue(bool allUsers, const std::string& command) {
    setRegistryString(allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, kRunKey, wide(kEntry), command);
}

// Ranges from 0 to 4, two names in two places, so a link left behind anywhere shows up in the
// total.
int startupEntryCount() {
    int count = 0;
    for (const bool allUsers : {false, true}) {
        for (const char* name : {kEntry, kTrayEntry})
            count += startupEntryExists(allUsers, name) ? 1 : 0;
    }
    return count;
}

void removeEverything() {
    removeRunEntry(false, kEntry);
    removeRunEntry(true, kEntry);
    for (const bool allUsers : {false, true}) {
        removeStartupEntry(allUsers, kEntry);
        removeStartupEntry(allUsers, kTrayEntry);
    }
}

struct RunValueCase {
    const char* label;
    bool allUsers;
    const char* command;
    // The state expected from reading the command; {} stands for no autostart.
    AutostartState state;
};

void checkRunMode() {
    const std::array<RunValueCase, 4> cases = {{
        {"tray variant, user", false, "\"C:\\path\\Quillarc.exe\" -tray", {AutostartMode::Tray, false}},
        {"normal, all users", true, "\"C:\\path\\Quillarc.exe\"", {AutostartMode::Normal, true}},
        {"other parameters read as normal",
         false,
         "C:\\path\\Quillarc.exe -minimized",
         {AutostartMode::Normal, false}},
        {"another program path is not ours", true, "\"C:\\Other\\Quillarc.exe\" -tray", {}},
    }};
    for (const auto& testCase : cases) {
        removeEverything();
        setRawRunValue(testCase.allUsers, testCase.command);
        const std::string label = std::string("Run value, ") + testCase.label + ": ";
        checkEqual(ReadAutostartState(kEntry, kProgram, false), testCase.state, label + "state read");
        // Removal goes by the value's name, not its command: in the last case the value holds
        // another program's path and reads as none, yet choosing none still deletes it.
        check(ChangeAutostart(kEntry, kProgram, false, {}), label + "choosing none succeeds");
        check(!rawRunValue(false) && !rawRunValue(true), label + "value removed");
    }

    setRawRunValue(false, "\"C:\\path\\Quillarc.exe\" -tray");
    setRawRunValue(true, "\"C:\\path\\Quillarc.exe\"");
    checkEqual(ReadAutostartState(kEntry, kProgram, false), AutostartState{AutostartMode::Normal, true},
               "Run values in both hives: the all-users one counts");

    // Starts from the two values planted above without clearing, so the change has to write one
    // hive and empty the other. The next change goes the opposite way.
    check(ChangeAutostart(kEntry, kProgram, false, {AutostartMode::Tray, false}),
          "Run mode: choose tray for the user");
    checkEqual(rawRunValue(false), "\"C:\\path\\Quillarc.exe\" -tray", "Run mode: exact tray command");
    checkEqual(rawRunValue(true), std::nullopt, "Run mode: all-users value removed");
    check(ChangeAutostart(kEntry, kProgram, false, {AutostartMode::Normal, true}),
          "Run mode: choose normal for all users");
    checkEqual(rawRunValue(true), "\"C:\\path\\Quillarc.exe\"", "Run mode: exact normal command");
    checkEqual(rawRunValue(false), std::nullopt, "Run mode: user value removed");
    checkEqual(ReadAutostartState(kEntry, kProgram, false), AutostartState{AutostartMode::Normal, true},
               "Run mode: state read back");
}

void checkShortcutMode() {
    // Links are made to the running test's own executable, a file that exists, instead of the
    // made-up kProgram.
    const std::string program = utf8(executablePath());
    removeEverything();
    // A Run value left beside a link would start the program twice at logon, so both hives are
    // filled to see them emptied.
    setRawRunValue(false, "\"" + program + "\"");
    setRawRunValue(true, "\"" + program + "\" -tray");
    check(ChangeAutostart(kEntry, program, true, {AutostartMode::Normal, false}),
          "shortcut mode: choose normal for the user");
    check(startupEntryExists(false, kEntry), "shortcut mode: user link created");
    check(!rawRunValue(false) && !rawRunValue(true), "shortcut mode: Run values of the same name removed");
    checkEqual(startupEntryCount(), 1, "shortcut mode: no other link");
    checkEqual(ReadAutostartState(kEntry, program, true), AutostartState{AutostartMode::Normal, false},
               "shortcut mode: state read back");

    // An all-users tray link left from an earlier choice gives way to whatever is chosen now.
    const std::array<AutostartState, 4> choices = {{{AutostartMode::None, false},
                                                    {AutostartMode::Normal, false},
                                                    {AutostartMode::Normal, true},
                                                    {AutostartMode::Tray, false}}};
    // Rounds build on each other, as nothing is cleared between them. The third starts with the
    // user's normal link from the second, the fourth with the all-users normal link from the
    // third; with the common tray link added, both must still read as tray for all users.
    for (const auto& choice : choices) {
        const std::string label = "shortcut mode, common tray link, then " + describe(choice) + ": ";
        createStartupEntry(true, kTrayEntry, program, "-tray");
        checkEqual(ReadAutostartState(kEntry, program, true), AutostartState{AutostartMode::Tray, true},
                   label + "read as tray for all users");
        check(ChangeAutostart(kEntry, program, true, choice), label + "change succeeds");
        check(!startupEntryExists(true, kTrayEntry), label + "common tray link deleted");
        checkEqual(ReadAutostartState(kEntry, program, true), choice, label + "state read back");
        // Counting also catches the previous round's link: after the fourth change the all-users
        // normal link must be gone and only the user's tray link left.
        checkEqual(startupEntryCount(), choice.mode == AutostartMode::None ? 0 : 1, label + "links left");
    }
    // Relies on the user's tray state being the last of the choices; with another order there
    // would be no link to read here.
    const auto trayLink = readShellLink(startupEntryPath(false, kTrayEntry));
    check(trayLink && trayLink->arguments == "-tray", "shortcut mode: the tray link passes -tray");
}

} // namespace

void checkAutostart() {
    checkRunMode();
    checkShortcutMode();
    // Without this last clearing, the tray link of the final round would stay in the user's
    // Startup folder and start the test executable at the next logon.
    removeEverything();
}

} // namespace wintest

} // namespace quillarc
