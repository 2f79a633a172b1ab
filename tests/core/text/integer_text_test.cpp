// The integer reading shared by settings values and inputs.

#include "core/text/IntegerText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quillarc {
namespace {

TEST(IntegerText, ReadsTrimmedSignedNumbersInEveryBaseForm) {
    const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
        // Plain decimals and the 32-bit bounds.
        {"42", 42},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"-17", -17},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        // White space around the number, at either end or both.
        {"1 ", 1},
        {" 7 ", 7},
        {"\t7\t", 7},
        {" \t-3 \t", -3},
        {"12\r\n", 12},
        {"\v\f8", 8},
        // Base prefixes, after a sign.
        {"$1F", 31},
        {"x1f", 31},
        {"X10", 16},
        {"0x10", 16},
        {"0XfF", 255},
        {"-$10", -16},
        {"+0x7FFFFFFF", 2147483647},
        {"-0x80000000", INT32_MIN},
        {"0x80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
        {"%101", 5},
        {"-%11", -3},
        {"&17", 15},
        {" $a ", 10},
        // Nothing to read, or something besides the number.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"%", std::nullopt},
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {"5 5", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"%102", std::nullopt},
        {"&8", std::nullopt},
        {"$G", std::nullopt},
        {"$-5", std::nullopt},
        {"0b101", std::nullopt},
        {"yes", std::nullopt},
        {"\xC2\xA0"
         "5",
         std::nullopt},             // NO-BREAK SPACE is not white space here
        {"\xD9\xA3", std::nullopt}, // ARABIC-INDIC DIGIT THREE
        {std::string("5\0", 2), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        std::int32_t value = 99;
        EXPECT_EQ(readIntegerText(text, value), expected.has_value()) << '"' << text << '"';
        EXPECT_EQ(value, expected.value_or(0)) << '"' << text << '"';
    }
}

} // namespace
} // namespace quillarc
