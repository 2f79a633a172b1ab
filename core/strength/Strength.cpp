#include "core/strength/Strength.h"

#include <algorithm>
#include <zxcvbn.h>

namespace quillarc {

StrengthQuality strengthQuality(double bits) {
    if (bits < 40)
        return StrengthQuality::Poor;
    if (bits < 75)
        return StrengthQuality::Weak;
    if (bits < 100)
        return StrengthQuality::Good;
    return StrengthQuality::Excellent;
}

double estimateStrengthBits(std::string_view text) {
    if (text.empty())
        return 0;
    // The estimator takes a C string: a text with a NUL inside is estimated up to it.
    const std::string copy(text);
    return std::max(ZxcvbnMatch(copy.c_str(), nullptr, nullptr), 0.0);
}

} // namespace quillarc
