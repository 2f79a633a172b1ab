// Runs the checks of the Win32 backends: registry, shell links, administrator rights and the
// single-instance channel. It changes the registry and the Startup folders of the account it
// runs under, so it runs only under Wine, in the throw-away prefix of run-under-wine.sh.

#include "tests/windows/Check.h"
#include "tests/windows/Checks.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

bool runningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace quillarc::wintest;
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments.front() == kElevatedRole)
        return runElevatedRole({arguments.begin() + 1, arguments.end()});
    if (!arguments.empty() && arguments.front() == kLaterInstanceRole)
        return runLaterInstanceRole({arguments.begin() + 1, arguments.end()});

    if (!runningUnderWine()) {
        std::fprintf(stderr,
                     "This test rewrites registry keys and Startup folders of the account that runs it; "
                     "run it through run-under-wine.sh.\n");
        return 2;
    }

    checkRunEntries();
    checkFileAssociations();
    checkStartupEntries();
    checkAutostart();
    checkAdministrator();
    checkInstanceChannel();
    checkTextFiles();

    const auto& counts = checkCounts();
    std::printf("%d passed, %d failed\n", counts.passed, counts.failed);
    return counts.failed == 0 && counts.passed > 0 ? 0 : 1;
}
