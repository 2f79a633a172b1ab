/*
 * Gives the checks their own way to the registry, to files and shell links and to a second
 * process, straight through Win32 and COM instead of the backend under test. Narrow text is UTF-8
 * throughout and is converted to UTF-16 just before a system call and back right after it.
 * Failures come back as false or nullopt, so the calling check decides what they mean. Waiting for
 * a child process also dispatches window messages, so it belongs on the thread whose window the
 * child talks to.
 */
#include "tests/windows/WinTestSupport.h"

#include <cstdio>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace quillarc::wintest {

namespace {

// Only a guard against a hanging child: the checks wait for an exit, never for a duration.
constexpr DWORD kChildTimeLimitMs = 120000;

} // namespace

// The first call only measures, the second converts. "Ü" is two bytes in UTF-8 and gives a size of
// 1. Empty text returns early because the API treats a length of 0 as an error.
std::wstring wide(std::string_view text) {
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

// The reverse of wide, with the same two calls: one wide "Ü" gives a size of 2.
std::string utf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

// A missing key, a missing value and a value that is not text all give nullopt, while an empty
// text gives an empty string. The checks tell these apart.
std::optional<std::string> registryString(HKEY root, const std::wstring& key, const std::wstring& name) {
    DWORD bytes = 0;
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // Sizes are in bytes here. "abc" is stored with its terminator as 8 bytes, so the buffer gets
    // 8 / 2 + 1 = 5 characters and 10 bytes are offered to the second call.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // Cuts the text at its terminator, in the example from 5 characters to 3; left-over zeros
    // would make every comparison fail.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return utf8(value);
}

// The size includes the terminator, as REG_SZ expects: "abc" is written as (3 + 1) * 2 = 8 bytes.
// A missing key is made on the way.
bool setRegistryString(HKEY root, const std::wstring& key, const std::wstring& name, std::string_view value) {
    const std::wstring text = wide(value);
    return RegSetKeyValueW(root, key.c_str(), name.c_str(), REG_SZ, text.c_str(),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool registryKeyExists(HKEY root, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// Also succeeds when the key is already there, and makes missing parent keys.
bool createRegistryKey(HKEY root, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// The subkeys must go first, as RegDeleteKeyW refuses a key that still has some. Success is judged
// by the outcome, so an absent key counts as deleted.
bool deleteRegistryTree(HKEY root, const std::wstring& key) {
    RegDeleteTreeW(root, key.c_str());
    RegDeleteKeyW(root, key.c_str());
    return !registryKeyExists(root, key);
}

// True for a folder as well.
bool fileExists(const std::string& path) {
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// On a thread already set up as multithreaded, CoInitializeEx fails but COM can still be used.
// Only a successful call, S_FALSE included, is paired with CoUninitialize, so the thread's COM
// state is the same afterwards; checkStartupEntries depends on that.
std::optional<ShellLinkFields> readShellLink(const std::string& path) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<ShellLinkFields> fields;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    // Each step runs only if the one before succeeded, and the pointers stay null until then,
    // which the releases below rely on.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(wide(path).c_str(), STGM_READ))) {
        wchar_t target[MAX_PATH] = {};
        wchar_t arguments[1024] = {};
        wchar_t folder[MAX_PATH] = {};
        if (SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
            SUCCEEDED(link->GetArguments(arguments, 1024)) &&
            SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH)))
            fields = ShellLinkFields{utf8(target), utf8(arguments), utf8(folder)};
    }
    // Both interfaces have to be released before COM is taken down.
    if (file)
        file->Release();
    if (link)
        link->Release();
    if (SUCCEEDED(com))
        CoUninitialize();
    return fields;
}

// A path that does not fit is cut and reported with the full buffer size, so a length equal to the
// size means another try with twice the room: 260, then 520.
std::wstring executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Returns the child's exit code, or nullopt if it could not be started, did not end in time or
// could not be waited for.
std::optional<DWORD> runChildProcess(const std::wstring& arguments) {
    const std::wstring program = executablePath();
    // Not const, because CreateProcessW may write into the command line it is given.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // Together with the inherited handles, this sends the child's check lines to the same output
    // as the parent's.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    std::fflush(stdout);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return std::nullopt;
    CloseHandle(process.hThread);

    // A fixed end time, because each message wakes the wait below: a fresh limit for every round
    // could go on forever.
    const ULONGLONG deadline = GetTickCount64() + kChildTimeLimitMs;
    std::optional<DWORD> exitCode;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            break;
        // WAIT_OBJECT_0 means the child has ended, the next value that messages have arrived,
        // including those sent from another process.
        const DWORD wait = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE,
                                                     static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0) {
            DWORD code = 0;
            if (GetExitCodeProcess(process.hProcess, &code))
                exitCode = code;
            break;
        }
        if (wait != WAIT_OBJECT_0 + 1)
            break;
        MSG message;
        // Empties the queue, since the wait does not wake again for messages that were already
        // there. PeekMessageW also delivers sent messages, such as the child's WM_COPYDATA, to the
        // window procedure.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Ends a child that is still running, so it cannot outlive the test; the result stays nullopt.
    if (!exitCode)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return exitCode;
}

} // namespace quillarc::wintest
