// Whatever a local program sends over the instance channel is read as at most one message,
// never beyond the bytes that arrived, and the parameters of a hand-over are whole texts from
// within its block. The same holds for a block that arrives as it is (the Windows message).
#include "core/platform/InstanceChannel.h"
#include "core/platform/InstanceChannelFrame.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillarc;

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkParameters(std::string_view block) {
    const std::vector<std::string> parameters = decodeInstanceParameters(block);
    std::string_view rest = block;
    for (const std::string& parameter : parameters) {
        // Each text is the next one in the block, whole, with its zero byte inside the block.
        check(!parameter.empty() && parameter.find('\0') == std::string::npos);
        check(rest.size() > parameter.size() && rest.substr(0, parameter.size()) == parameter &&
              rest[parameter.size()] == '\0');
        rest.remove_prefix(parameter.size() + 1);
    }
    check(decodeInstanceParameters(encodeInstanceParameters(parameters)) == parameters);
}

InstanceFrame checkedFrame(std::string_view received) {
    const InstanceFrame frame = readInstanceFrame(received);
    switch (frame.status) {
    case InstanceFrame::Status::Incomplete:
        check(frame.needed > received.size() &&
              frame.needed <= kInstanceFrameHeaderSize + kInstanceMaxBlockSize);
        check(frame.data.empty());
        break;
    case InstanceFrame::Status::Complete:
        check(frame.needed <= received.size() &&
              frame.needed == kInstanceFrameHeaderSize + frame.data.size());
        check(frame.data.data() == received.data() + kInstanceFrameHeaderSize);
        check(frame.message == kInstanceCopyDataMessage || frame.data.empty());
        check(frame.message == kInstanceCopyDataMessage || frame.message == kInstanceJoinMessage ||
              frame.message == kInstanceActivationMessage);
        break;
    case InstanceFrame::Status::Invalid:
        check(received.size() >= kInstanceFrameHeaderSize);
        break;
    }
    return frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const InstanceFrame frame = checkedFrame(input);
    if (frame.status == InstanceFrame::Status::Complete) {
        // The same message, one byte short, is still waited for; what follows it is not part
        // of it.
        check(checkedFrame(input.substr(0, frame.needed - 1)).status == InstanceFrame::Status::Incomplete);
        const InstanceFrame alone = checkedFrame(input.substr(0, frame.needed));
        check(alone.status == InstanceFrame::Status::Complete && alone.data == frame.data);
        if (frame.message == kInstanceCopyDataMessage && frame.identifier == kInstanceParametersIdentifier)
            checkParameters(frame.data);
        check(writeInstanceFrame(frame.message, frame.identifier, frame.data) ==
              input.substr(0, frame.needed));
    }
    checkParameters(input);
    return 0;
}
