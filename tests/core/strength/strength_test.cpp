/*
 * Checks the bit limits between the quality grades and how the estimator ranks guessable against
 * random text, using bounds, not exact figures, except for the empty text.
 */
#include "core/strength/Strength.h"

#include <gtest/gtest.h>

namespace quillarc {
namespace {

TEST(StrengthQuality, StepsAtFortySeventyFiveAndAHundredBits) {
    // A limit belongs to the higher grade: 39.99 is still Poor, 40 already Weak.
    const std::pair<double, StrengthQuality> cases[] = {
        {0, StrengthQuality::Poor},       {39.99, StrengthQuality::Poor},
        {40, StrengthQuality::Weak},      {74.99, StrengthQuality::Weak},
        {75, StrengthQuality::Good},      {99.99, StrengthQuality::Good},
        {100, StrengthQuality::Excellent}, {66438.6, StrengthQuality::Excellent},
    };
    for (const auto& [bits, quality] : cases)
        EXPECT_EQ(strengthQuality(bits), quality) << bits;
}

TEST(StrengthEstimate, RanksGuessableTextBelowRandomText) {
    EXPECT_EQ(estimateStrengthBits(""), 0);
    // Words, keyboard rows, repeats and dates are what guessing tries first.
    for (const char* weak : {"password", "qwertyuiop", "aaaaaaaaaaaa", "1234567890", "19.07.1985"})
        EXPECT_LT(estimateStrengthBits(weak), 40) << weak;
    EXPECT_GT(estimateStrengthBits("Xq7#vL2!pR9@mZ4$"), 75);
    // Compares the two estimates only, so retuning the estimator is fine while this order holds.
    EXPECT_LT(estimateStrengthBits("password"), estimateStrengthBits("pa55w0rd!Trombone"));
}

} // namespace
} // namespace quillarc
