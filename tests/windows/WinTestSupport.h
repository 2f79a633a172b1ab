#pragma once

// Helpers of the Win32 backend test: UTF-8 and UTF-16 text, direct registry access and shell
// link reading (to check what the backends wrote without going through them), this
// executable's path and child processes of it.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

namespace quillarc::wintest {

std::wstring wide(std::string_view text);
std::string utf8(std::wstring_view text);

// The default value ("" name) or a named string value of a key; none when either is missing.
std::optional<std::string> registryString(HKEY root, const std::wstring& key, const std::wstring& name = L"");
// Creates the key when needed and writes the string value.
bool setRegistryString(HKEY root, const std::wstring& key, const std::wstring& name, std::string_view value);
bool registryKeyExists(HKEY root, const std::wstring& key);
bool createRegistryKey(HKEY root, const std::wstring& key);
// Deletes the key with all its subkeys; true when it is gone.
bool deleteRegistryTree(HKEY root, const std::wstring& key);
bool fileExists(const std::string& path);

// What a shell link holds, read through the shell's own link object.
struct ShellLinkFields {
    std::string target;
    std::string arguments;
    std::string workingFolder;
};
std::optional<ShellLinkFields> readShellLink(const std::string& path);

std::wstring executablePath();

// Starts this executable again with the arguments (already quoted where needed), sharing the
// standard handles, and waits for it while dispatching the calling thread's messages: the
// child talks to a window of this thread. The exit code, or none when it could not be started
// or did not end within the time limit.
std::optional<DWORD> runChildProcess(const std::wstring& arguments);

} // namespace quillarc::wintest
