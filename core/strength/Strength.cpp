#include "core/strength/Strength.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

std::string formatBits(double bits, std::string_view decimalSeparator) {
    // Rounded down to one decimal, so that a figure just below a step of the quality words
    // never reads as the step itself ("74.99" shows as 74.9 beside "Weak", not 75.0).
    const double tenths = std::floor(std::max(bits, 0.0) * 10.0 + 1e-9);
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", std::floor(tenths / 10.0));
    std::string text = digits;
    text += decimalSeparator;
    text += static_cast<char>('0' + static_cast<int>(std::fmod(tenths, 10.0)));
    return text;
}

double estimateStrengthBits(std::string_view text) {
    if (text.empty())
        return 0;
    // The estimator takes a C string: a text with a NUL inside is estimated up to it.
    const std::string copy(text);
    return std::max(ZxcvbnMatch(copy.c_str(), nullptr, nullptr), 0.0);
}

} // namespace quillarc
