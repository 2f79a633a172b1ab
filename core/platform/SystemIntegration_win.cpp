#include "core/platform/SystemIntegration.h"
#include "core/platform/WideText_win.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <string_view>
#include <windows.h>

namespace quillarc {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr std::wstring_view kStartupEntryExtension = L".lnk";

// An open registry key, closed when it goes out of scope.
class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() {
        if (key_)
            RegCloseKey(key_);
    }

    bool open(HKEY root, const std::wstring& path, REGSAM access) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, access, &key) != ERROR_SUCCESS)
            return false;
        key_ = key;
        return true;
    }
    bool create(HKEY root, const std::wstring& path) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        key_ = key;
        return true;
    }

    // The text of a string value (the default value for an empty name), or none.
    std::optional<std::wstring> readString(const std::wstring& name) const {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        // The value may change between the two calls; ask again while it grows.
        for (;;) {
            std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
            DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
            const LSTATUS status = RegQueryValueExW(key_, name.c_str(), nullptr, &type,
                                                    reinterpret_cast<BYTE*>(value.data()), &bytes);
            if (status == ERROR_MORE_DATA) {
                size = bytes;
                continue;
            }
            if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
                return std::nullopt;
            // Registry strings need not end with a zero; cut at the first one when they do.
            value.resize(bytes / sizeof(wchar_t));
            if (const auto end = value.find(L'\0'); end != std::wstring::npos)
                value.resize(end);
            return value;
        }
    }

    bool writeString(const std::wstring& name, const std::wstring& value) const {
        const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        return RegSetValueExW(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              bytes) == ERROR_SUCCESS;
    }

    bool valueExists(const std::wstring& name) const {
        return RegQueryValueExW(key_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    bool deleteValue(const std::wstring& name) const {
        return RegDeleteValueW(key_, name.c_str()) == ERROR_SUCCESS;
    }

private:
    HKEY key_ = nullptr;
};

std::optional<std::wstring> readDefaultValue(HKEY root, const std::wstring& path) {
    RegistryKey key;
    if (!key.open(root, path, KEY_READ))
        return std::nullopt;
    return key.readString(L"");
}

bool keyExists(HKEY root, const std::wstring& path) {
    RegistryKey key;
    return key.open(root, path, KEY_READ);
}

HKEY runRoot(bool allUsers) {
    return allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// --- Startup entries

// COM for the calling thread for as long as this lives. A thread whose COM is already set up
// in the other apartment model answers RPC_E_CHANGED_MODE; COM is usable there all the same,
// and only an initialisation of our own may be undone.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

template <typename Interface> class ComPointer {
public:
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ~ComPointer() {
        if (pointer_)
            pointer_->Release();
    }
    Interface* operator->() const { return pointer_; }
    void** out() { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_ = nullptr;
};

class HandleScope {
public:
    explicit HandleScope(HANDLE handle) : handle_(handle) {}
    HandleScope(const HandleScope&) = delete;
    HandleScope& operator=(const HandleScope&) = delete;
    ~HandleScope() {
        if (handle_)
            CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// The access token of the desktop shell's process: the logged-on user's, even when this
// process runs elevated under another account. None when there is no shell window or its
// process cannot be opened.
HANDLE openShellToken() {
    const HWND shellWindow = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!shellWindow)
        return nullptr;
    DWORD processId = 0;
    GetWindowThreadProcessId(shellWindow, &processId);
    if (processId == 0)
        return nullptr;
    const HandleScope process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (!process.get())
        return nullptr;
    HANDLE token = nullptr;
    if (!OpenProcessToken(process.get(), TOKEN_QUERY | TOKEN_IMPERSONATE | TOKEN_DUPLICATE, &token))
        return nullptr;
    return token;
}

std::wstring startupFolderWide(bool allUsers) {
    wchar_t path[MAX_PATH] = {};
    HRESULT result = E_FAIL;
    if (allUsers) {
        result = SHGetFolderPathW(nullptr, CSIDL_COMMON_STARTUP, nullptr, SHGFP_TYPE_CURRENT, path);
    } else {
        const HandleScope token(openShellToken());
        result = SHGetFolderPathW(nullptr, CSIDL_STARTUP, token.get(), SHGFP_TYPE_CURRENT, path);
    }
    if (FAILED(result))
        return {};
    std::wstring folder(path);
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

std::wstring startupEntryPathWide(bool allUsers, const std::string& name) {
    const std::wstring folder = startupFolderWide(allUsers);
    if (folder.empty())
        return {};
    return folder + L"\\" + wideFromUtf8(name) + std::wstring(kStartupEntryExtension);
}

bool fileAbsent(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The folder that holds the file; a drive root keeps its separator, because "C:" alone means
// the current folder of that drive.
std::wstring folderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return {};
    if (separator == 2 && path[1] == L':')
        return path.substr(0, 3);
    return path.substr(0, separator);
}

// --- File associations

// The extension's key name: lower case with a leading ".". Empty when there is no extension
// or it is no single key name.
std::wstring extensionKey(const std::string& extension) {
    std::wstring key = wideFromUtf8(extension);
    if (key.empty() || key.find(L'\\') != std::wstring::npos)
        return {};
    if (key.front() != L'.')
        key.insert(key.begin(), L'.');
    if (key.size() == 1)
        return {};
    CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

std::wstring typeIdentifier(const std::string& typeName) {
    std::wstring identifier = wideFromUtf8(typeName);
    std::erase(identifier, L' ');
    return identifier;
}

// The identifier named by the extension key's default value, or none.
std::optional<std::wstring> readTypeIdentifier(const std::wstring& extension) {
    auto identifier = readDefaultValue(HKEY_CLASSES_ROOT, extension);
    if (!identifier || identifier->empty())
        return std::nullopt;
    return identifier;
}

// The program path in an open command such as "C:\Program Files\Quillarc\Quillarc.exe" "%1":
// the first quoted part, or an unquoted command as it is without trailing blanks.
std::wstring programFromCommand(std::wstring command) {
    if (command.size() <= 2)
        return command;
    if (command.front() == L'"')
        command.erase(0, 1);
    if (const auto quote = command.find(L'"'); quote != std::wstring::npos)
        command.resize(quote);
    while (!command.empty() && (command.back() == L' ' || command.back() == L'"'))
        command.pop_back();
    return command;
}

void notifyAssociationsChanged(bool notify) {
    if (notify)
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

} // namespace

std::optional<std::string> readRunEntry(bool allUsers, const std::string& name) {
    RegistryKey key;
    if (!key.open(runRoot(allUsers), kRunKey, KEY_READ))
        return std::nullopt;
    const auto value = key.readString(wideFromUtf8(name));
    if (!value)
        return std::nullopt;
    return utf8FromWide(*value);
}

bool writeRunEntry(bool allUsers, const std::string& name, const std::string& command) {
    {
        RegistryKey key;
        if (!key.create(runRoot(allUsers), kRunKey) ||
            !key.writeString(wideFromUtf8(name), wideFromUtf8(command)))
            return false;
    }
    return readRunEntry(allUsers, name) == command;
}

bool removeRunEntry(bool allUsers, const std::string& name) {
    RegistryKey key;
    if (!key.open(runRoot(allUsers), kRunKey, KEY_READ | KEY_SET_VALUE))
        return false;
    const std::wstring valueName = wideFromUtf8(name);
    if (key.valueExists(valueName))
        key.deleteValue(valueName);
    return !key.valueExists(valueName);
}

std::string startupFolder(bool allUsers) {
    return utf8FromWide(startupFolderWide(allUsers));
}

std::string startupEntryPath(bool allUsers, const std::string& name) {
    return utf8FromWide(startupEntryPathWide(allUsers, name));
}

bool startupEntryExists(bool allUsers, const std::string& name) {
    const std::wstring path = startupEntryPathWide(allUsers, name);
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool createStartupEntry(bool allUsers, const std::string& name, const std::string& programPath,
                        const std::string& arguments) {
    const std::wstring path = startupEntryPathWide(allUsers, name);
    if (path.empty())
        return false;
    const ComScope com;
    if (!com.usable())
        return false;
    ComPointer<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out())))
        return false;
    const std::wstring program = wideFromUtf8(programPath);
    if (FAILED(link->SetPath(program.c_str())) ||
        FAILED(link->SetArguments(wideFromUtf8(arguments).c_str())) ||
        FAILED(link->SetWorkingDirectory(folderOf(program).c_str())))
        return false;
    ComPointer<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.out())))
        return false;
    return SUCCEEDED(file->Save(path.c_str(), TRUE));
}

bool removeStartupEntry(bool allUsers, const std::string& name) {
    const std::wstring path = startupEntryPathWide(allUsers, name);
    if (path.empty())
        return false;
    DeleteFileW(path.c_str());
    return fileAbsent(path);
}

bool canChangeStartupEntries(bool allUsers) {
    return !allUsers || isAdministrator();
}

bool systemIntegrationNeedsAdministrator() {
    return true;
}

bool isAdministrator() {
    // IsUserAnAdmin may be missing from later versions of Windows; look it up at run time so
    // that the program still starts there and falls back to the token test.
    using IsUserAnAdminFunction = BOOL(WINAPI*)();
    if (const HMODULE shell = GetModuleHandleW(L"shell32.dll")) {
        if (const auto function = reinterpret_cast<IsUserAnAdminFunction>(
                reinterpret_cast<void*>(GetProcAddress(shell, "IsUserAnAdmin"))))
            return function() != FALSE;
    }
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                  0, 0, 0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    if (!CheckTokenMembership(nullptr, administrators, &member))
        member = FALSE;
    FreeSid(administrators);
    return member != FALSE;
}

bool restartAsAdministrator(const std::string& programPath, const std::string& parameters,
                            std::uintptr_t parentWindow) {
    const std::wstring file = wideFromUtf8(programPath);
    const std::wstring arguments = wideFromUtf8(parameters);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOASYNC;
    info.hwnd = reinterpret_cast<HWND>(parentWindow);
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

std::optional<std::string> ReadAssociatedProgram(const std::string& extension) {
    const std::wstring extensionName = extensionKey(extension);
    if (extensionName.empty())
        return std::nullopt;
    const auto identifier = readTypeIdentifier(extensionName);
    if (!identifier || !keyExists(HKEY_CLASSES_ROOT, *identifier))
        return std::nullopt;
    const auto command = readDefaultValue(HKEY_CLASSES_ROOT, *identifier + L"\\Shell\\Open\\Command");
    if (!command)
        return std::nullopt;
    const std::wstring program = programFromCommand(*command);
    if (program.empty())
        return std::nullopt;
    return utf8FromWide(program);
}

// The registry's type name has no translations: Explorer shows the one name.
bool AssociateFileType(const std::string& extension, const std::string& typeName,
                       const std::string& programPath, bool notify, const std::vector<TranslatedName>&) {
    const std::wstring extensionName = extensionKey(extension);
    const std::wstring identifier = typeIdentifier(typeName);
    // An empty identifier would name the root of the classes and overwrite its default value.
    if (extensionName.empty() || identifier.empty())
        return false;
    {
        RegistryKey key;
        if (!key.create(HKEY_CLASSES_ROOT, extensionName))
            return false;
        key.writeString(L"", identifier);
    }
    {
        RegistryKey key;
        if (!key.create(HKEY_CLASSES_ROOT, identifier))
            return false;
        key.writeString(L"", wideFromUtf8(typeName));
    }
    const std::wstring program = wideFromUtf8(programPath);
    if (RegistryKey key; key.create(HKEY_CLASSES_ROOT, identifier + L"\\DefaultIcon"))
        key.writeString(L"", program + L",0");
    if (RegistryKey key; key.create(HKEY_CLASSES_ROOT, identifier + L"\\Shell\\Open\\Command"))
        key.writeString(L"", L"\"" + program + L"\" \"%1\"");
    notifyAssociationsChanged(notify);
    return true;
}

bool FileTypeAssociationRemovable(const std::string& extension) {
    // The class keys are written by the program alone, so what is there is its own.
    const std::wstring extensionName = extensionKey(extension);
    if (extensionName.empty())
        return false;
    const auto identifier = readTypeIdentifier(extensionName);
    return identifier && keyExists(HKEY_CLASSES_ROOT, *identifier);
}

bool RemoveFileTypeAssociation(const std::string& extension, bool notify) {
    const std::wstring extensionName = extensionKey(extension);
    if (extensionName.empty())
        return false;
    const auto identifier = readTypeIdentifier(extensionName);
    if (!identifier || !keyExists(HKEY_CLASSES_ROOT, *identifier))
        return false;
    // Innermost keys first: a key that still has subkeys cannot be deleted.
    const std::wstring keys[] = {extensionName,
                                 *identifier + L"\\DefaultIcon",
                                 *identifier + L"\\Shell\\Open\\Command",
                                 *identifier + L"\\Shell\\Open",
                                 *identifier + L"\\Shell",
                                 *identifier};
    // A key that is already gone counts as deleted: an association written without, say, an
    // icon key must still come off completely instead of stopping half removed.
    for (const auto& key : keys) {
        const LSTATUS status = RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            return false;
    }
    notifyAssociationsChanged(notify);
    return true;
}

} // namespace quillarc
