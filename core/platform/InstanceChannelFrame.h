#pragma once

// The messages of the freedesktop instance channel on the wire: a frame of three native 32-bit
// values (message number, identifier, size of the data) followed by the data; the answer is
// one native 32-bit value, as the result of a window message would be. Kept apart from the
// sockets so that what a caller sends can be read and checked without one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillarc {

// A later start announces itself; the answer is the count of running instances.
inline constexpr std::uint32_t kInstanceJoinMessage = 0;
// The number of WM_COPYDATA, so that both platforms speak of the same messages.
inline constexpr std::uint32_t kInstanceCopyDataMessage = 0x004A;
inline constexpr std::size_t kInstanceFrameHeaderSize = 12;
// Command lines are far smaller; anything beyond is no caller of ours.
inline constexpr std::uint32_t kInstanceMaxBlockSize = 1024 * 1024;

struct InstanceFrame {
    enum class Status {
        // More bytes are needed; needed says how many the frame has in all, as far as known.
        Incomplete,
        Complete,
        // No caller of ours: dropped without an answer.
        Invalid,
    };
    Status status = Status::Incomplete;
    std::size_t needed = kInstanceFrameHeaderSize;
    std::uint32_t message = 0;
    std::uint32_t identifier = 0;
    // Within the bytes that were read; valid while they are.
    std::string_view data;
};

// Reads the frame at the start of the bytes received so far. Bytes after a complete frame
// are not part of it.
InstanceFrame readInstanceFrame(std::string_view received);

std::string writeInstanceFrame(std::uint32_t message, std::uint32_t identifier, std::string_view data);

} // namespace quillarc
