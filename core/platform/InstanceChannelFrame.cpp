#include "core/platform/InstanceChannelFrame.h"

#include "core/platform/InstanceChannel.h"

#include <cstring>

namespace quillarc {

InstanceFrame readInstanceFrame(std::string_view received) {
    InstanceFrame frame;
    if (received.size() < kInstanceFrameHeaderSize)
        return frame;
    std::uint32_t header[3] = {};
    std::memcpy(header, received.data(), sizeof header);
    const auto [message, identifier, size] = header;
    frame.message = message;
    frame.identifier = identifier;

    // The size is checked before anything waits for the data, so that a caller cannot make
    // the first instance hold a large buffer for a message that carries none.
    const bool known =
        ((message == kInstanceJoinMessage || message == kInstanceActivationMessage) && size == 0) ||
        (message == kInstanceCopyDataMessage && size <= kInstanceMaxBlockSize);
    if (!known) {
        frame.status = InstanceFrame::Status::Invalid;
        return frame;
    }
    frame.needed = kInstanceFrameHeaderSize + size;
    if (received.size() < frame.needed)
        return frame;
    frame.status = InstanceFrame::Status::Complete;
    frame.data = received.substr(kInstanceFrameHeaderSize, size);
    return frame;
}

std::string writeInstanceFrame(std::uint32_t message, std::uint32_t identifier, std::string_view data) {
    const std::uint32_t header[] = {message, identifier, static_cast<std::uint32_t>(data.size())};
    std::string frame(kInstanceFrameHeaderSize, '\0');
    std::memcpy(frame.data(), header, kInstanceFrameHeaderSize);
    frame += data;
    return frame;
}

} // namespace quillarc
