#include "core/generator/StrengthTarget.h"

namespace quillarc {

std::optional<std::int32_t> smallestSizeReaching(double bits, std::int32_t first, std::int32_t last,
                                                 const std::function<double(std::int32_t)>& figure) {
    if (first > last || figure(last) < bits)
        return std::nullopt;
    // figure(last) reaches the target: find the first size that does.
    while (first < last) {
        const std::int32_t middle = first + (last - first) / 2;
        if (figure(middle) >= bits)
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

} // namespace quillarc
