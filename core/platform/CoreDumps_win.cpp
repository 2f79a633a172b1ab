#include "core/platform/CoreDumps.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Declared here: MinGW's werapi.h does not compile on its own (it uses HREPORT before any header
// defines it). The function is kernel32's since Windows Vista.
extern "C" HRESULT WINAPI WerSetFlags(DWORD flags);

namespace quillarc {

namespace {

// WER_FAULT_REPORTING_FLAG_NOHEAP.
constexpr DWORD kReportWithoutHeap = 1;

// The last handler a crash meets in the process. The system's own one, which would run next,
// hands the process to Windows Error Reporting, which keeps a dump of its memory (a full one
// where an administrator asked for local dumps) or starts the debugger registered for all
// programs. Ended here, the process leaves with the exception's code as its exit status, as a
// crash does, and nobody reads its memory.
LONG WINAPI endWithoutReport(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void disableCoreDumps() {
    // Per process only: WerAddExcludedApplication would keep the program out of the reports for
    // good, but as a registry value that outlives it and that an uninstaller must find.
    SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
    WerSetFlags(kReportWithoutHeap);
    SetUnhandledExceptionFilter(endWithoutReport);
}

} // namespace quillarc
