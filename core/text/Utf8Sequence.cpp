/*
 * Validates UTF-8 without decoding it: the lead byte fixes the length of a sequence and the range
 * of its second byte, and later bytes need only be continuations. The check of a whole text steps
 * from one sequence to the next by the length just found, and stops at the first 0.
 */
#include "core/text/Utf8Sequence.h"

namespace quillarc {

namespace {

bool isContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

} // namespace

// The ranges of the second byte are what exclude overlong forms, surrogates and values above
// U+10FFFF; a sequence cut short by the end of the text is not well-formed.
std::size_t wellFormedUtf8Length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        // E0 80 80 would be an overlong form; starting at A0, the smallest sequence, E0 A0 80, is
        // U+0800.
        length = 3;
        secondLow = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        length = 3;
    } else if (lead == 0xED) {
        length = 3;
        secondHigh = 0x9F;
    } else if (lead == 0xF0) {
        length = 4;
        secondLow = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        secondHigh = 0x8F;
    } else {
        return 0;
    }
    // Subtracting cannot wrap because at < text.size(), and it guards the reads of text[at + 1]
    // and beyond.
    if (text.size() - at < length) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < secondLow || second > secondHigh) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[at + i]))) {
            return 0;
        }
    }
    return length;
}

bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = wellFormedUtf8Length(text, at);
        // A length of 0 must end the loop, since at would never advance.
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace quillarc
