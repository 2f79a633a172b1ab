// Startup folder shell links, administrator rights and the elevated restart.

#include "core/platform/SystemIntegration.h"
#include "tests/windows/Check.h"
#include "tests/windows/Checks.h"
#include "tests/windows/WinTestSupport.h"

#include <objbase.h>
#include <string>

namespace quillarc::wintest {

namespace {

constexpr char kEntryName[] = "QuillarcWineTestLink";
// Only a guard against a start that never comes; the check waits for the signal itself.
constexpr DWORD kElevatedStartTimeLimitMs = 120000;

std::string folderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('\\'));
}

// Creates, reads back and removes an entry. COM is in the given state on this thread while
// the backend runs, and must be in the same state afterwards.
void checkEntryRoundTrip(bool allUsers, const std::string& arguments, const char* comState) {
    const std::string label =
        std::string(allUsers ? "common" : "user") + " Startup entry (" + comState + "): ";
    const std::string program = utf8(executablePath());
    const std::string path = startupEntryPath(allUsers, kEntryName);
    removeStartupEntry(allUsers, kEntryName);

    check(createStartupEntry(allUsers, kEntryName, program, arguments), label + "created");
    check(fileExists(path) && startupEntryExists(allUsers, kEntryName), label + "file exists");
    const auto fields = readShellLink(path);
    if (check(fields.has_value(), label + "readable as a shell link")) {
        checkEqual(fields->target, program, label + "target");
        checkEqual(fields->arguments, arguments, label + "arguments");
        checkEqual(fields->workingFolder, folderOf(program), label + "working folder");
    }
    check(removeStartupEntry(allUsers, kEntryName), label + "removed");
    check(!fileExists(path) && !startupEntryExists(allUsers, kEntryName), label + "file gone");
    check(removeStartupEntry(allUsers, kEntryName), label + "removing an absent entry succeeds");
}

} // namespace

void checkStartupEntries() {
    const std::string userFolder = startupFolder(false);
    const std::string commonFolder = startupFolder(true);
    check(!userFolder.empty() && !commonFolder.empty() && userFolder != commonFolder,
          "Startup folders: user and common found and distinct");
    check(userFolder.back() != '\\', "Startup folders: no trailing separator");
    checkEqual(startupEntryPath(false, "Quillarc"), userFolder + "\\Quillarc.lnk", "Startup entry path");

    // Without COM on the thread, the backend sets it up and takes it down again.
    checkEntryRoundTrip(false, "-tray", "no COM before");
    const HRESULT fresh = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    check(fresh == S_OK, "COM: the backend left no initialisation of its own behind");
    if (SUCCEEDED(fresh))
        CoUninitialize();

    // With COM in the other apartment model, the backend works in it and leaves it alone.
    if (check(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)), "COM: multithreaded set up")) {
        checkEntryRoundTrip(true, "", "multithreaded COM");
        const HRESULT again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        check(again == S_FALSE, "COM: the thread's own initialisation survived the backend");
        if (SUCCEEDED(again))
            CoUninitialize();
        CoUninitialize();
    }
}

void checkAdministrator() {
    // Wine's account is an administrator, like the account of a default Windows installation.
    check(isAdministrator(), "isAdministrator under Wine");
    check(canChangeStartupEntries(false), "user Startup entries can always be changed");
    checkEqual(canChangeStartupEntries(true), isAdministrator(),
               "common Startup entries need an administrator");

    const std::wstring eventName = L"QuillarcWineTestElevated" + std::to_wstring(GetCurrentProcessId());
    const HANDLE started = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    const std::string parameters = utf8(std::wstring(kElevatedRole) + L" " + eventName) + " \"two words\" Ü";
    check(restartAsAdministrator(utf8(executablePath()), parameters, 0), "restart as administrator accepted");
    check(WaitForSingleObject(started, kElevatedStartTimeLimitMs) == WAIT_OBJECT_0,
          "restart as administrator: program started with its parameters");
    CloseHandle(started);
    check(!restartAsAdministrator("C:\\no such folder\\Quillarc.exe", "", 0),
          "restart as administrator of a missing program fails");
}

int runElevatedRole(const std::vector<std::wstring>& arguments) {
    if (arguments.size() != 3 || arguments[1] != L"two words" || arguments[2] != L"\u00dc")
        return 1;
    const HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, arguments[0].c_str());
    if (!started)
        return 1;
    SetEvent(started);
    CloseHandle(started);
    return 0;
}

} // namespace quillarc::wintest
