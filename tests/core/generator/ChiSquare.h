#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace quillarc::testing_support {

// Upper 1e-6 quantile of the chi-square distribution with df degrees of freedom: a correct
// generator fails a test against it once in a million runs, a biased one almost always.
// df = 1 uses the exact quantile (23.928); above that the Wilson-Hilferty cube
// approximation is within a fraction of a percent, far below what any bias we look for adds.
inline double chiSquareCritical(int df) {
    if (df == 1)
        return 23.93;
    constexpr double kNormalQuantile = 4.753424; // upper 1e-6 tail of the standard normal
    const double a = 2.0 / (9.0 * df);
    return df * std::pow(1.0 - a + kNormalQuantile * std::sqrt(a), 3);
}

inline double chiSquare(const std::vector<double>& observed, const std::vector<double>& expected) {
    double sum = 0.0;
    for (std::size_t i = 0; i < observed.size(); ++i) {
        const double difference = observed[i] - expected[i];
        sum += difference * difference / expected[i];
    }
    return sum;
}

inline double chiSquareUniform(const std::vector<double>& observed) {
    double total = 0.0;
    for (const double count : observed)
        total += count;
    return chiSquare(observed,
                     std::vector<double>(observed.size(), total / static_cast<double>(observed.size())));
}

} // namespace quillarc::testing_support
