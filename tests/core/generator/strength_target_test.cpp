#include "core/generator/StrengthTarget.h"

#include "core/generator/PassphraseGenerator.h"
#include "core/generator/PasswordGenerator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace quillarc {
namespace {

TEST(StrengthTarget, TheSmallestSizeThatReachesTheTarget) {
    // Five bits a step: 5, 10, 15, ...
    const auto fivePerStep = [](std::int32_t size) { return 5.0 * size; };
    struct Case {
        double bits;
        std::int32_t first, last;
        std::optional<std::int32_t> size;
    };
    for (const Case& c : std::vector<Case>{{10, 1, 100, 2},
                                           {10.5, 1, 100, 3},
                                           {0, 1, 100, 1},
                                           {500, 1, 100, 100},
                                           {501, 1, 100, std::nullopt},
                                           {12, 4, 100, 4},
                                           {1, 5, 4, std::nullopt}})
        EXPECT_EQ(smallestSizeReaching(c.bits, c.first, c.last, fivePerStep), c.size) << c.bits;
}

// The real figures: the shortest password of the default classes with at least 80 bits is 13
// characters long (12 give less), six words of the English list give 77.5 bits, seven 90.5.
TEST(StrengthTarget, OnTheGeneratorsFigures) {
    PasswordGenerator generator;
    const auto length = smallestSizeReaching(80, 1, PasswordGenerator::kMaxPasswordLength, [&](std::int32_t size) {
        generator.PasswordLength = size;
        return generator.EntropyBits();
    });
    ASSERT_EQ(length, 13);
    generator.PasswordLength = 12;
    EXPECT_LT(generator.EntropyBits(), 80);
    PassphraseGenerator passphrases;
    EXPECT_EQ(smallestSizeReaching(80, 1, PassphraseGenerator::kMaxWords, [&](std::int32_t size) {
                  passphrases.WordCount = size;
                  return passphrases.EntropyBits();
              }),
              7);
}

} // namespace
} // namespace quillarc
