#include "core/platform/InstanceChannel.h"

namespace quillarc {

std::string encodeInstanceParameters(const std::vector<std::string>& parameters) {
    std::string block;
    for (const std::string& parameter : parameters) {
        block += parameter;
        block += '\0';
    }
    block += '\0';
    return block;
}

std::vector<std::string> decodeInstanceParameters(std::string_view block) {
    std::vector<std::string> parameters;
    while (!block.empty()) {
        const std::size_t end = block.find('\0');
        // A text that the block cuts off is dropped: half a file name must not be opened as
        // if it were a whole one.
        if (end == std::string_view::npos || end == 0)
            break;
        parameters.emplace_back(block.substr(0, end));
        block.remove_prefix(end + 1);
    }
    return parameters;
}

} // namespace quillarc
