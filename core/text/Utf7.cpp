// UTF-7 as RFC 2152 describes it: the characters that mail gateways pass unchanged are written
// as themselves, "+" as "+-", and everything else as runs of base-64 UTF-16 units after a "+".

#include "core/text/TextCodecs.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quillarc::codecs {

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a base-64 character, -1 for every other byte.
constexpr std::array<signed char, 256> kBase64Value = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i)
        values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
    return values;
}();

// The characters written as themselves: RFC 2152's directly encoded set with space, tab,
// CR and LF, and its optional direct characters. Backslash and tilde are in neither.
constexpr std::array<bool, 128> kWrittenDirectly = [] {
    std::array<bool, 128> direct{};
    constexpr std::string_view kDirect =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:? \t\r\n";
    constexpr std::string_view kOptional = "!\"#$%&*;<=>@[]^_`{|}";
    for (const char c : kDirect)
        direct[static_cast<unsigned char>(c)] = true;
    for (const char c : kOptional)
        direct[static_cast<unsigned char>(c)] = true;
    return direct;
}();

constexpr bool isBase64(char32_t c) {
    return c < 0x80 && kBase64Value[c] >= 0;
}

} // namespace

// A state machine over the bytes, so that it can be fed block by block (convertInBlocks) with
// a run or a "+" spanning two blocks. Every base-64 character carries six bits and every unit
// of sixteen bits gives at most three bytes (a surrogate pair four for two units), so a block
// never gives more than about 1.2 bytes for each of its bytes.
void decodeUtf7(std::string_view bytes, std::string& out) {
    enum class State { Direct, AfterPlus, InRun };
    State state = State::Direct;
    std::uint32_t bits = 0;
    int bitCount = 0;
    char32_t pendingHigh = 0;

    // A surrogate without its partner becomes U+FFFD.
    const auto putUnit = [&](char* dst, char32_t unit) {
        if (pendingHigh != 0) {
            const char32_t high = pendingHigh;
            pendingHigh = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                return putUtf8(dst, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            dst = putUtf8(dst, kReplacementCharacter);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            pendingHigh = unit;
            return dst;
        }
        return putUtf8(dst, unit >= 0xDC00 && unit <= 0xDFFF ? kReplacementCharacter : unit);
    };
    // Left-over bits are padding; a high surrogate still waiting has lost its partner.
    const auto endRun = [&](char* dst) {
        if (pendingHigh != 0)
            dst = putUtf8(dst, kReplacementCharacter);
        pendingHigh = 0;
        bits = 0;
        bitCount = 0;
        state = State::Direct;
        return dst;
    };

    const auto convert = [&](const unsigned char*& src, const unsigned char* blockEnd, const unsigned char*,
                             char* dst) {
        while (src < blockEnd) {
            if (state == State::Direct) {
                // Bytes that UTF-7 does not allow here (eight-bit bytes, for one) are kept as
                // they are rather than dropped: a mislabelled UTF-8 file then still reads right.
                const auto length = static_cast<std::size_t>(blockEnd - src);
                const void* plus = std::memchr(src, '+', length);
                const std::size_t direct =
                    plus != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(plus) - src)
                                    : length;
                std::memcpy(dst, src, direct);
                dst += direct;
                src += direct;
                if (plus != nullptr) {
                    ++src;
                    state = State::AfterPlus;
                }
                continue;
            }
            if (state == State::AfterPlus) {
                const unsigned char byte = *src;
                if (kBase64Value[byte] >= 0) {
                    state = State::InRun;
                    continue;
                }
                // "+-" is the plus sign. A "+" that starts no run is not valid UTF-7; keeping
                // it and what follows loses nothing.
                ++src;
                *dst++ = '+';
                if (byte != '-')
                    *dst++ = static_cast<char>(byte);
                state = State::Direct;
                continue;
            }
            std::uint32_t runBits = bits;
            int runBitCount = bitCount;
            while (src < blockEnd && kBase64Value[*src] >= 0) {
                runBits = runBits << 6 | static_cast<std::uint32_t>(kBase64Value[*src++]);
                runBitCount += 6;
                if (runBitCount >= 16) {
                    runBitCount -= 16;
                    dst = putUnit(dst, runBits >> runBitCount & 0xFFFF);
                    runBits &= (1u << runBitCount) - 1;
                }
            }
            bits = runBits;
            bitCount = runBitCount;
            if (src < blockEnd) {
                // A "-" right after a run belongs to the run; any other byte ends it and stays.
                const unsigned char byte = *src++;
                dst = endRun(dst);
                if (byte != '-')
                    *dst++ = static_cast<char>(byte);
            }
        }
        return dst;
    };
    convertInBlocks<2>(bytes, bytes.size() + bytes.size() / 4, out, convert);

    if (state == State::AfterPlus) {
        out.push_back('+');
    } else if (state == State::InRun && pendingHigh != 0) {
        char tail[4];
        out.append(tail, static_cast<std::size_t>(endRun(tail) - tail));
    }
}

void encodeUtf7(std::string_view utf8, bool withMark, std::string& out) {
    out.reserve(out.size() + utf8.size() + utf8.size() / 2 + 8);
    bool inRun = false;
    std::uint32_t bits = 0;
    int bitCount = 0;

    const auto putUnit = [&](char32_t unit) {
        bits = bits << 16 | unit;
        bitCount += 16;
        while (bitCount >= 6) {
            bitCount -= 6;
            out.push_back(kBase64Alphabet[bits >> bitCount & 0x3F]);
        }
        bits &= (1u << bitCount) - 1;
    };
    // The "-" is needed only where the next character would otherwise be read as part of the
    // run. The end of the text gets one as well, so that text appended to the file later
    // cannot run into an open run.
    const auto endRun = [&](bool closeWithMinus) {
        if (bitCount > 0)
            out.push_back(kBase64Alphabet[bits << (6 - bitCount) & 0x3F]);
        bits = 0;
        bitCount = 0;
        if (closeWithMinus)
            out.push_back('-');
        inRun = false;
    };
    const auto put = [&](char32_t c) {
        if (c < 0x80 && kWrittenDirectly[c]) {
            if (inRun)
                endRun(isBase64(c) || c == '-');
            out.push_back(static_cast<char>(c));
        } else if (c == '+') {
            if (inRun)
                endRun(true);
            out += "+-";
        } else {
            if (!inRun) {
                out.push_back('+');
                inRun = true;
            }
            if (c >= 0x10000) {
                putUnit(0xD7C0 + (c >> 10));
                putUnit(0xDC00 + (c & 0x3FF));
            } else {
                putUnit(c);
            }
        }
    };

    if (withMark)
        put(0xFEFF);
    const unsigned char* src = bytesOf(utf8);
    const unsigned char* const end = src + utf8.size();
    while (src != end)
        put(nextCodePoint(src, end));
    if (inRun)
        endRun(true);
}

} // namespace quillarc::codecs
