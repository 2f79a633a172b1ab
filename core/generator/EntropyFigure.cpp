#include "core/generator/EntropyFigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quillarc {

std::string formatBits(double bits, std::string_view decimalSeparator, int decimals) {
    // Rounded down, so that a figure just below a step of the quality words never reads as the
    // step itself ("74.99" shows as 74.9 beside "Weak", not 75.0), and so that every place that
    // shows a figure agrees with every other in the digits they share.
    decimals = std::clamp(decimals, 0, 6);
    const double scale = std::pow(10.0, decimals);
    const double units = std::floor(std::max(bits, 0.0) * scale + 1e-9 * scale);
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", std::floor(units / scale));
    std::string text = digits;
    if (decimals == 0)
        return text;
    std::snprintf(digits, sizeof digits, "%0*.0f", decimals, std::fmod(units, scale));
    text += decimalSeparator;
    text += digits;
    return text;
}

} // namespace quillarc
