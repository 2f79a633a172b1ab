#include "core/platform/UserLanguage.h"

#include "core/platform/WideText_win.h"

#include <windows.h>

namespace quillarc {

std::string userInterfaceLocale() {
    // The display language the user chose, which is what menus and messages of the system are
    // in; the regional format (GetUserDefaultLocaleName) may well differ from it.
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) == 0)
        return {};
    std::string identifier = utf8FromWide(name);
    // "zh-Hans-CN" and "de-DE" are written "zh_CN" and "de_DE" where languages are chosen.
    if (const std::size_t script = identifier.find("-Hans"); script != std::string::npos)
        identifier.erase(script, 5);
    for (char& c : identifier) {
        if (c == '-')
            c = '_';
    }
    return identifier;
}

} // namespace quillarc
