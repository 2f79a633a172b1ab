/*
 * Asks Windows for two folders and returns each as UTF-8, or empty on failure: the user's local
 * application data folder, trailing separators trimmed, and the running program's folder,
 * separator kept.
 */
#include "core/platform/Folders.h"
#include "core/platform/WideText_win.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <shlobj.h>
#include <string_view>
#include <windows.h>

namespace quillarc {

std::string userConfigBase() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                path)))
        return {};
    std::wstring_view folder(path);
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.remove_suffix(1);
    return utf8FromWide(folder);
}

std::string executableFolder() {
    // Long path names do not fit MAX_PATH; grow until the whole name fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A truncated name returns the buffer size itself, so only a smaller length proves a whole
        // one.
        if (length < buffer.size()) {
            const std::wstring_view path(buffer.data(), length);
            const std::size_t separator = path.find_last_of(L"\\/");
            return separator == std::wstring_view::npos ? std::string()
                                                        : utf8FromWide(path.substr(0, separator + 1));
        }
        // Doubling from 260 reaches 33280 after seven steps, the last size tried.
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace quillarc
