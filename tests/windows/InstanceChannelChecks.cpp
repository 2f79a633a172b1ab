// The single-instance channel between two processes: this one is the first instance with a
// message-only window on its main thread, a second start of this executable is the later one.

#include "core/platform/InstanceChannel.h"
#include "tests/windows/Check.h"
#include "tests/windows/Checks.h"
#include "tests/windows/WinTestSupport.h"

#include <string>
#include <vector>

namespace quillarc::wintest {

namespace {

// The second text has a blank and letters beyond ASCII, so a hand-over that split at blanks or
// damaged the encoding would show up in the comparison.
const std::vector<std::string> kHandedOver = {"-batch", "C:\\Users\\Ölaf\\Passwörter 1.txt"};
// Has to differ from kInstanceParametersIdentifier, or the block sent under it would count as a
// second hand-over.
constexpr ULONG_PTR kForeignIdentifier = 12345;

// Filled by the callbacks that checkFirstInstance gives to the channel; they hold a reference to
// it, so it must outlive the channel.
struct Received {
    int activations = 0;
    std::vector<std::vector<std::string>> parameters;
};

// Makes one comparable, printable text of a list, since describe cannot stream a vector. The text
// starts as "[" with size 1, so the first part gets no comma: {"a", "b c"} becomes ["a", "b c"],
// and an empty list gives [].
std::string joined(const std::vector<std::string>& texts) {
    std::string text = "[";
    for (const auto& part : texts)
        text += (text.size() > 1 ? ", \"" : "\"") + part + "\"";
    return text + "]";
}

// A failed registration is not looked at here: creating the window then fails too, and the caller
// checks for null.
HWND createMessageWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuillarcWineTestWindow";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
}

// SendMessageW returns only after the receiving procedure has answered, so the structure and the
// data may live on the sender's stack. The result is that procedure's answer.
LRESULT sendCopyData(HWND window, ULONG_PTR identifier, const char* data, DWORD size) {
    COPYDATASTRUCT copy = {};
    copy.dwData = identifier;
    copy.cbData = size;
    copy.lpData = const_cast<char*>(data);
    return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

// The channel lives exactly as long as this call, and the caller's checks for released names and
// the restored window procedure depend on that. Being declared before the channel, received is
// destroyed after it.
void checkFirstInstance(HWND window, const std::string& mutexName, const std::string& blockName) {
    Received received;
    InstanceChannel first(mutexName, blockName);
    // claimMutex and openSharedBlock answer true when another instance was there before, so false
    // is the good result for the first one.
    check(!first.claimMutex(), "first instance: mutex claimed");
    check(!first.openSharedBlock(reinterpret_cast<std::uintptr_t>(window),
                                 {[&received] { ++received.activations; },
                                  [&received](std::vector<std::string> parameters) {
                                      received.parameters.push_back(std::move(parameters));
                                  }}),
          "first instance: shared block made");
    check(!first.hasOtherInstance(), "first instance: no other instance");
    checkEqual(first.instanceCount(), 1, "first instance: count 1");

    // Setting and getting the title sends messages through the window procedure. The text comes
    // back only if the channel passes on what it does not handle itself.
    SetWindowTextW(window, L"Quillarc");
    wchar_t title[16] = {};
    GetWindowTextW(window, title, 16);
    checkEqual(utf8(title), "Quillarc", "first instance: other messages reach the window's own procedure");

    // Sent within the process the block is not copied, so reading past its size would find
    // the rest of the buffer.
    const char longer[] = "abcXYZ\0";
    checkEqual(sendCopyData(window, kInstanceParametersIdentifier, longer, 3), 1, "cut block answered 1");
    // The count is tested first, so the index is valid even when nothing arrived.
    const bool withinBlock =
        received.parameters.size() == 1 && joined(received.parameters[0]).find("XYZ") == std::string::npos;
    check(withinBlock, "cut block: nothing read beyond its size");
    // Without this the cut block would be counted together with the hand-over from the second
    // process below.
    received.parameters.clear();

    // The order must match what runLaterInstanceRole reads: mutex, block, window. Both names are
    // free of blanks and need no quotes; the window handle travels as a decimal number.
    const std::wstring arguments = std::wstring(kLaterInstanceRole) + L" " + wide(mutexName) + L" " +
                                   wide(blockName) + L" " +
                                   std::to_wstring(reinterpret_cast<std::uintptr_t>(window));
    // runChildProcess dispatches messages while it waits. A plain wait would leave the child stuck
    // in SendMessageW, as this thread owns the window.
    checkEqual(runChildProcess(arguments), std::optional<DWORD>(0), "later instance: its checks passed");

    checkEqual(received.activations, 1, "first instance: activation received once");
    // The child also sends an empty list and a foreign block; neither may add an entry.
    if (check(received.parameters.size() == 1,
              "first instance: one hand-over received, the foreign one ignored"))
        checkEqual(joined(received.parameters[0]), joined(kHandedOver), "first instance: parameters intact");
    checkEqual(first.instanceCount(), 1, "first instance: count back to 1 after the later one ended");
}

} // namespace

// Must run on the thread that also waits for the child, because the window belongs to the thread
// that made it. The process ID in both names keeps test runs at the same time apart.
void checkInstanceChannel() {
    const std::string suffix = std::to_string(GetCurrentProcessId());
    const std::string mutexName = "QuillarcWineTestMutex" + suffix;
    const std::string blockName = "QuillarcWineTestBlock" + suffix;
    const HWND window = createMessageWindow();
    if (!check(window != nullptr, "message-only window created"))
        return;
    // Read before the channel exists, as the value to compare with once it is gone.
    const LONG_PTR ownProcedure = GetWindowLongPtrW(window, GWLP_WNDPROC);

    checkFirstInstance(window, mutexName, blockName);

    check(GetWindowLongPtrW(window, GWLP_WNDPROC) == ownProcedure, "window procedure put back at the end");
    {
        // A new channel under the same names would see them as taken if the first one still held
        // them.
        InstanceChannel next(mutexName, blockName);
        check(!next.claimMutex(), "mutex released at the end");
        check(!next.openSharedBlock(0, {}), "shared block released at the end");
    }
    DestroyWindow(window);
}

// Failures are counted in this process, not in the parent, which learns of them through the exit
// code alone.
int runLaterInstanceRole(const std::vector<std::wstring>& arguments) {
    checkPrefix() = "[later instance] ";
    if (!check(arguments.size() == 3, "arguments"))
        return 1;
    {
        // The block ends the channel before the process returns, so the parent can expect the
        // instance count to fall from 2 back to 1.
        InstanceChannel later(utf8(arguments[0]), utf8(arguments[1]));
        check(later.claimMutex(), "mutex seen as taken");
        check(later.openSharedBlock(0, {}), "shared block found");
        check(later.hasOtherInstance(), "other instance found");
        checkEqual(later.otherWindow(), static_cast<std::uintptr_t>(std::stoull(arguments[2])),
                   "first instance's window found");
        checkEqual(later.instanceCount(), 2, "count 2");
        check(later.sendActivation(), "activation delivered");
        check(later.sendParameters(kHandedOver), "parameters answered with 1");
        check(later.sendParameters({}), "no parameters: nothing to send");
        // The array is 9 bytes long: seven letters, the written zero and the literal's own
        // terminator.
        const char foreign[] = "foreign\0";
        checkEqual(sendCopyData(reinterpret_cast<HWND>(later.otherWindow()), kForeignIdentifier, foreign,
                                sizeof(foreign)),
                   1, "copy data with another identifier answered 1");
    }
    return checkCounts().failed == 0 ? 0 : 1;
}

} // namespace quillarc::wintest
