#include "core/text/IntegerText.h"

namespace quillarc {

namespace {

// Blank, tab and the line-end characters: what a text editor leaves around a value.
bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes a base prefix off the front of the digits; decimal when there is none.
int takeBase(std::string_view& digits) {
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        return 16;
    }
    if (digits.empty())
        return 10;
    switch (digits.front()) {
    case '$':
    case 'x':
    case 'X':
        digits.remove_prefix(1);
        return 16;
    case '%':
        digits.remove_prefix(1);
        return 2;
    case '&':
        digits.remove_prefix(1);
        return 8;
    default:
        return 10;
    }
}

} // namespace

bool readIntegerText(std::string_view text, std::int32_t& value) {
    value = 0;
    while (!text.empty() && isWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isWhiteSpace(text.back()))
        text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const int base = takeBase(text);
    if (text.empty())
        return false;

    // The negative side reaches one further, so "-2147483648" is a number and "2147483648" is not.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        const int digit = digitValue(c);
        if (digit < 0 || digit >= base)
            return false;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit)
            return false;
    }
    const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? -signedMagnitude : signedMagnitude);
    return true;
}

} // namespace quillarc
