#include "core/generator/EntropyFigure.h"

#include <gtest/gtest.h>
#include <tuple>
#include <utility>

namespace quillarc {
namespace {

TEST(StrengthFigure, HasOneDecimalRoundedDownInTheLanguagesForm) {
    const std::tuple<double, const char*, const char*> cases[] = {
        {65.54, ".", "65.5"}, {65.54, ",", "65,5"}, {40, ".", "40.0"},   {74.99, ".", "74.9"},
        {0, ".", "0.0"},      {-1, ".", "0.0"},     {0.05, ".", "0.0"}, {66438.56, ".", "66438.5"},
        // A figure computed as a hair below a whole number still shows that number.
        {63.99999999999, ".", "64.0"},
    };
    for (const auto& [bits, separator, text] : cases)
        EXPECT_EQ(formatBits(bits, separator), text) << bits;
    // Two decimals, as the command line prints them, round down alike: eight words of the
    // English list are 103.398 bits, 103.3 in the window and 103.39 on the command line.
    const std::pair<double, const char*> two[] = {
        {103.39850002884625, "103.39"}, {63.103974, "63.10"}, {3, "3.00"}, {2.9999999999, "3.00"}, {0.005, "0.00"}};
    for (const auto& [bits, text] : two)
        EXPECT_EQ(formatBits(bits, ".", 2), text) << bits;
}

} // namespace
} // namespace quillarc
