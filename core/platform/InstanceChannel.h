#pragma once

// The operating-system side of keeping the program to one running instance: a named mutex
// (is another instance running?), a small named shared block (where is the first instance?)
// and two messages to the first instance: "come to the front" and the hand-over of a later
// start's command line.
//
// Windows (InstanceChannel_win.cpp): a named mutex, an 8-byte named file mapping (offset 0:
// the first instance's main window, offset 4: the signed 32-bit count of running instances),
// the first instance's window procedure replaced to receive message 1134 and WM_COPYDATA with
// identifier 380329.
// Freedesktop (InstanceChannel_unix.cpp): the same names stand for a lock file held with an
// exclusive lock (the mutex) and a local socket (the mapping) in the user's runtime folder;
// the first instance keeps the count and answers the same two messages with the same data
// block over the socket.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

inline constexpr std::uint32_t kInstanceActivationMessage = 1024 + 110;
inline constexpr std::uint32_t kInstanceParametersIdentifier = 380329;

// The data block of the hand-over: every parameter as 8-bit text followed by one zero byte,
// then one more zero byte.
std::string encodeInstanceParameters(const std::vector<std::string>& parameters);
// Reads the texts one after the other until an empty text, never beyond the block.
std::vector<std::string> decodeInstanceParameters(std::string_view block);

class InstanceChannel {
public:
    struct Receivers {
        std::function<void()> activate;
        std::function<void(std::vector<std::string>)> parameters;
    };

    InstanceChannel(std::string mutexName, std::string mappingName);
    // Releases the mutex and the shared block; a later instance decreases the count.
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Creates the named mutex owned by this process. True when another instance holds it or it
    // cannot be made (then another instance is assumed to run). On freedesktop systems without
    // a folder that only this user can reach there is no channel at all: false, and this start
    // goes on alone.
    bool claimMutex();

    // Creates the shared block. When it already existed: increases the count, remembers the
    // other instance and returns true. When it is new: the first instance's side is set up for
    // ownWindow (Windows: the main window's handle; elsewhere ignored), the count is 1, the
    // receivers get the messages of later starts, and it returns false. False as well when the
    // block cannot be made at all.
    bool openSharedBlock(std::uintptr_t ownWindow, Receivers receivers);

    // Later instance only: whether the first instance was found.
    bool hasOtherInstance() const;
    // Later instance only: the first instance's main window (Windows), 0 elsewhere.
    std::uintptr_t otherWindow() const;
    // Sends the activation message; true when it was delivered.
    bool sendActivation();
    // Hands the parameters over synchronously; true when the answer was 1. No parameters: true
    // without sending anything.
    bool sendParameters(const std::vector<std::string>& parameters);
    // The count of running instances in the shared block, 0 when unknown.
    std::int32_t instanceCount() const;

    // First instance on freedesktop systems: a descriptor that becomes readable when a later
    // instance's message has arrived whole (a thread of the channel reads the callers); then
    // call serviceIncoming() on the user-interface thread, which delivers it to the receivers
    // and answers. -1 on Windows, where the window procedure receives the messages.
    int incomingDescriptor() const;
    void serviceIncoming();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Restores, raises and activates a window (Windows); elsewhere the caller does it.
void bringWindowToFront(std::uintptr_t window);

} // namespace quillarc
