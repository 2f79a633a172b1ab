#pragma once

// "At least N bits": the smallest length, or number of words, whose exact figure reaches a
// target under the present settings.

#include <cstdint>
#include <functional>
#include <optional>

namespace quillarc {

// The smallest size from first to last whose figure is at least bits; none when not even the
// last one's is. figure must not decrease as the size grows, as the strength of a password does
// with its length and that of a passphrase with its number of words.
std::optional<std::int32_t> smallestSizeReaching(double bits, std::int32_t first, std::int32_t last,
                                                 const std::function<double(std::int32_t)>& figure);

} // namespace quillarc
