// Looks at quillarc.exe from outside, for run-command-line-under-wine.sh:
//   program_file_check resources PROGRAM  prints what Explorer reads of the program: its first
//                                         icon ("<program>,0", as the file association names it),
//                                         the sizes of its first icon group, and its version
//                                         information, one "name=value" line each
//   program_file_check crash guarded|unguarded
//                                         ends with an access violation, after the program's
//                                         crash-dump guard (disableCoreDumps) or without it

#include "core/platform/CoreDumps.h"
#include "core/platform/WideText_win.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace {

void print(std::string_view name, const std::string& value) {
    std::printf("%.*s=%s\n", static_cast<int>(name.size()), name.data(), value.c_str());
}

#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto* first = reinterpret_cast<std::wstring*>(found);
    *first = IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : name;
    return FALSE;
}

// The sizes of the icon group that Windows takes for "<program>,0": the first one it lists.
void printIconGroup(const std::wstring& program) {
    const HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr)
        return print("icon-group", "none");
    std::wstring first;
    EnumResourceNamesW(module, RT_GROUP_ICON, firstName, reinterpret_cast<LONG_PTR>(&first));
    print("icon-group", quillarc::utf8FromWide(first));
    const HRSRC found =
        first.empty() ? nullptr
        : first[0] == L'#'
            ? FindResourceW(module, MAKEINTRESOURCEW(std::stoi(first.substr(1))), RT_GROUP_ICON)
            : FindResourceW(module, first.c_str(), RT_GROUP_ICON);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* header = loaded ? static_cast<const IconGroupHeader*>(LockResource(loaded)) : nullptr;
    std::string sizes;
    if (header != nullptr && SizeofResource(module, found) >= sizeof(IconGroupHeader)) {
        const auto* entries = reinterpret_cast<const IconGroupEntry*>(header + 1);
        for (WORD i = 0; i < header->count; ++i) {
            if (!sizes.empty())
                sizes += ',';
            // A width of 0 stands for 256.
            sizes += std::to_string(entries[i].width == 0 ? 256 : entries[i].width);
        }
    }
    print("icon-sizes", sizes);
    FreeLibrary(module);
}

void printVersion(const std::wstring& program) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    std::vector<unsigned char> data(size);
    if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, data.data()))
        return print("version-info", "none");
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        print("fixed-file-version", std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                        std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                        std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                        std::to_string(LOWORD(fixed->dwFileVersionLS)));
        print("file-type", fixed->dwFileType == VFT_APP ? "application" : std::to_string(fixed->dwFileType));
    }
    for (const wchar_t* name : {L"CompanyName", L"ProductName", L"FileDescription", L"FileVersion",
                                L"ProductVersion", L"OriginalFilename", L"LegalCopyright"}) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (VerQueryValueW(data.data(), path.c_str(), &value, &length) && length > 0)
            print(quillarc::utf8FromWide(name), quillarc::utf8FromWide(static_cast<const wchar_t*>(value)));
    }
}

int printResources(const std::wstring& program) {
    // As Explorer and the file association's DefaultIcon "<program>,0" get the icon.
    HICON large = nullptr;
    const UINT icons = ExtractIconExW(program.c_str(), -1, nullptr, nullptr, 0);
    print("icons", std::to_string(icons));
    if (ExtractIconExW(program.c_str(), 0, &large, nullptr, 1) == 1 && large != nullptr) {
        ICONINFO info{};
        BITMAP bitmap{};
        if (GetIconInfo(large, &info) &&
            GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap) != 0)
            print("icon-0", std::to_string(bitmap.bmWidth) + "x" + std::to_string(bitmap.bmHeight));
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        DestroyIcon(large);
    }
    printIconGroup(program);
    printVersion(program);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && arguments[0] == L"resources")
        return printResources(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == L"crash" &&
        (arguments[1] == L"guarded" || arguments[1] == L"unguarded")) {
        if (arguments[1] == L"guarded")
            quillarc::disableCoreDumps();
        RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
        return 0;
    }
    std::fprintf(stderr, "usage: program_file_check resources PROGRAM | crash guarded|unguarded\n");
    return 2;
}
