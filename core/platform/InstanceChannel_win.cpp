#include "core/platform/InstanceChannel.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace quillarc {

namespace {

constexpr std::size_t kBlockSize = 8;
constexpr std::size_t kWindowOffset = 0;
constexpr std::size_t kCountOffset = 4;

// Kernel object names may not contain a backslash outside the "Global\" and "Local\"
// prefixes, which these names do not use.
std::wstring kernelObjectName(const std::string& name) {
    std::wstring wide;
    if (!name.empty()) {
        const int size =
            MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
        if (size > 0) {
            wide.resize(static_cast<std::size_t>(size));
            MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
        }
    }
    for (auto& character : wide) {
        if (character == L'\\')
            character = L'_';
    }
    return wide;
}

// Window handles have 32 significant bits, also in 64-bit processes, so that 32-bit and
// 64-bit instances can exchange them; widening sign-extends as the system does.
std::uint32_t handleToBlock(HWND window) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

HWND handleFromBlock(std::uint32_t value) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

// The first instance's window procedure is replaced once per process; the replacement
// finds the receivers and the procedure it replaced here.
struct WindowHook {
    HWND window = nullptr;
    WNDPROC previous = nullptr;
    const InstanceChannel::Receivers* receivers = nullptr;
};
WindowHook hook;

void deliverParameters(const COPYDATASTRUCT& data) {
    if (!hook.receivers->parameters)
        return;
    const std::string_view block = data.lpData
                                       ? std::string_view(static_cast<const char*>(data.lpData), data.cbData)
                                       : std::string_view();
    hook.receivers->parameters(decodeInstanceParameters(block));
}

LRESULT CALLBACK instanceWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // An exception must not unwind through the system's message dispatch, which cannot pass it
    // on; a hand-over that fails is lost like one that never came.
    try {
        if (!hook.receivers)
            return CallWindowProcW(hook.previous, window, message, wParam, lParam);
        if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data && data->dwData == kInstanceParametersIdentifier)
                deliverParameters(*data);
            return 1;
        }
        if (message == kInstanceActivationMessage) {
            if (hook.receivers->activate)
                hook.receivers->activate();
            return 0;
        }
    } catch (...) {
        return message == WM_COPYDATA ? 1 : 0;
    }
    return CallWindowProcW(hook.previous, window, message, wParam, lParam);
}

} // namespace

struct InstanceChannel::State {
    std::wstring mutexName;
    std::wstring mappingName;
    HANDLE mutex = nullptr;
    bool ownsMutex = false;
    HANDLE mapping = nullptr;
    char* block = nullptr;
    HWND ownWindow = nullptr;
    HWND otherWindow = nullptr;
    bool hasOther = false;
    bool hooked = false;
    Receivers receivers;

    volatile LONG* count() const { return reinterpret_cast<volatile LONG*>(block + kCountOffset); }
};

InstanceChannel::InstanceChannel(std::string mutexName, std::string mappingName)
    : state_(std::make_unique<State>()) {
    state_->mutexName = kernelObjectName(mutexName);
    state_->mappingName = kernelObjectName(mappingName);
}

InstanceChannel::~InstanceChannel() {
    if (state_->hooked) {
        // Put the window's own procedure back while the receivers still exist. When someone
        // replaced the procedure after us, theirs would be lost by that: ours then stays in the
        // chain and passes every message on.
        const HWND window = state_->ownWindow;
        if (IsWindow(window) &&
            GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&instanceWindowProcedure)) {
            hook.receivers = nullptr;
        } else {
            if (IsWindow(window))
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook.previous));
            hook = {};
        }
    }
    if (state_->block) {
        InterlockedDecrement(state_->count());
        UnmapViewOfFile(state_->block);
    }
    if (state_->mapping)
        CloseHandle(state_->mapping);
    if (state_->mutex) {
        if (state_->ownsMutex)
            ReleaseMutex(state_->mutex);
        CloseHandle(state_->mutex);
    }
}

bool InstanceChannel::claimMutex() {
    if (state_->mutex)
        return !state_->ownsMutex;
    state_->mutex = CreateMutexW(nullptr, TRUE, state_->mutexName.c_str());
    if (!state_->mutex)
        return true;
    state_->ownsMutex = GetLastError() != ERROR_ALREADY_EXISTS;
    return !state_->ownsMutex;
}

bool InstanceChannel::openSharedBlock(std::uintptr_t ownWindow, Receivers receivers) {
    if (state_->block)
        return state_->hasOther;
    state_->ownWindow = reinterpret_cast<HWND>(ownWindow);
    state_->mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBlockSize,
                                         state_->mappingName.c_str());
    if (!state_->mapping)
        return false;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    state_->block = static_cast<char*>(MapViewOfFile(state_->mapping, FILE_MAP_ALL_ACCESS, 0, 0, kBlockSize));
    if (!state_->block) {
        CloseHandle(state_->mapping);
        state_->mapping = nullptr;
        return false;
    }

    if (existed) {
        InterlockedIncrement(state_->count());
        std::uint32_t window = 0;
        CopyMemory(&window, state_->block + kWindowOffset, sizeof(window));
        state_->otherWindow = handleFromBlock(window);
        state_->hasOther = true;
        return true;
    }

    // The window is hooked before it is published, so that a later instance that finds it
    // is heard.
    state_->receivers = std::move(receivers);
    if (state_->ownWindow && !hook.window) {
        const LONG_PTR previous = SetWindowLongPtrW(state_->ownWindow, GWLP_WNDPROC,
                                                    reinterpret_cast<LONG_PTR>(&instanceWindowProcedure));
        if (previous) {
            hook = {state_->ownWindow, reinterpret_cast<WNDPROC>(previous), &state_->receivers};
            state_->hooked = true;
        }
    }
    const std::uint32_t window = handleToBlock(state_->ownWindow);
    CopyMemory(state_->block + kWindowOffset, &window, sizeof(window));
    InterlockedExchange(state_->count(), 1);
    return false;
}

bool InstanceChannel::hasOtherInstance() const {
    return state_->hasOther;
}

std::uintptr_t InstanceChannel::otherWindow() const {
    return reinterpret_cast<std::uintptr_t>(state_->otherWindow);
}

bool InstanceChannel::sendActivation() {
    if (!state_->hasOther || !IsWindow(state_->otherWindow))
        return false;
    // SendMessageW answers 0 both for a handled message and for one that never arrived; only
    // the error code tells them apart (a window that went away, or one of higher integrity).
    SetLastError(ERROR_SUCCESS);
    SendMessageW(state_->otherWindow, kInstanceActivationMessage, 0, 0);
    const DWORD error = GetLastError();
    return error != ERROR_INVALID_WINDOW_HANDLE && error != ERROR_ACCESS_DENIED;
}

bool InstanceChannel::sendParameters(const std::vector<std::string>& parameters) {
    if (parameters.empty())
        return true;
    if (!state_->hasOther)
        return false;
    std::string block = encodeInstanceParameters(parameters);
    COPYDATASTRUCT data = {};
    data.dwData = kInstanceParametersIdentifier;
    data.cbData = static_cast<DWORD>(block.size());
    data.lpData = block.data();
    return SendMessageW(state_->otherWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(state_->ownWindow),
                        reinterpret_cast<LPARAM>(&data)) == 1;
}

std::int32_t InstanceChannel::instanceCount() const {
    if (!state_->block)
        return 0;
    return static_cast<std::int32_t>(*state_->count());
}

int InstanceChannel::incomingDescriptor() const {
    return -1;
}

void InstanceChannel::serviceIncoming() {}

void bringWindowToFront(std::uintptr_t window) {
    const auto handle = reinterpret_cast<HWND>(window);
    if (!handle)
        return;
    ShowWindow(handle, SW_RESTORE);
    SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(handle);
}

} // namespace quillarc
