// Stands in for quillarc-window.exe beside quillarc.exe: writes the arguments it received, as
// the C runtime split its command line, to the file that QUILLARC_STAND_IN_RECORD names (UTF-8,
// each ended by a NUL byte), and ends with the status that QUILLARC_STAND_IN_STATUS gives.

#include "core/platform/WideText_win.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t* argv[]) {
    const wchar_t* record = _wgetenv(L"QUILLARC_STAND_IN_RECORD");
    const wchar_t* status = _wgetenv(L"QUILLARC_STAND_IN_STATUS");
    if (record == nullptr)
        return 100;
    std::string text;
    for (int i = 1; i < argc; ++i) {
        text += quillarc::utf8FromWide(argv[i]);
        text += '\0';
    }
    std::FILE* file = _wfopen(record, L"wb");
    if (file == nullptr)
        return 101;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written)
        return 102;
    return status != nullptr ? _wtoi(status) : 0;
}
