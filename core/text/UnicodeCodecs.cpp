#include "core/text/TextCodecs.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace quillarc::codecs {

namespace {

// Eight bytes in memory order as one word, whatever the byte order of the machine.
constexpr std::uint64_t wordOf(std::array<unsigned char, 8> bytes) {
    return std::bit_cast<std::uint64_t>(bytes);
}

inline std::uint64_t loadWord(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

constexpr std::uint64_t kHighBits = wordOf({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});

constexpr bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Most text in UTF-16 files is ASCII, so runs of it are moved four units at a time; the rest
// goes unit by unit. The result is reserved for the worst case of three bytes per unit, which
// costs address space only: convertInBlocks touches just the memory it fills.
template <bool kBigEndian> void decodeUtf16Units(std::string_view bytes, std::string& out) {
    constexpr std::size_t kLow = kBigEndian ? 1 : 0;
    constexpr std::uint64_t kNonAscii = kBigEndian ? wordOf({0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80})
                                                   : wordOf({0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF});
    const auto unitAt = [](const unsigned char* p) -> char32_t {
        return kBigEndian ? char32_t(p[0]) << 8 | p[1] : char32_t(p[1]) << 8 | p[0];
    };
    // Three bytes of UTF-8 at most for each unit of two bytes; a pair that straddles the end of
    // a block gives four bytes for the two units.
    const auto convert = [&](const unsigned char*& src, const unsigned char* blockEnd,
                             const unsigned char* end, char* dst) {
        while (src < blockEnd) {
            while (blockEnd - src >= 8 && (loadWord(src) & kNonAscii) == 0) {
                dst[0] = static_cast<char>(src[kLow]);
                dst[1] = static_cast<char>(src[2 + kLow]);
                dst[2] = static_cast<char>(src[4 + kLow]);
                dst[3] = static_cast<char>(src[6 + kLow]);
                dst += 4;
                src += 8;
            }
            if (src >= blockEnd)
                break;
            const char32_t unit = unitAt(src);
            src += 2;
            if (unit < 0x80) {
                *dst++ = static_cast<char>(unit);
            } else if (isHighSurrogate(unit) && end - src >= 2 && isLowSurrogate(unitAt(src))) {
                const char32_t low = unitAt(src);
                src += 2;
                dst = putUtf8(dst, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
                dst = putUtf8(dst, kReplacementCharacter);
            } else {
                dst = putUtf8(dst, unit);
            }
        }
        return dst;
    };
    convertInBlocks<2>(bytes, bytes.size() / 2 * 3, out, convert);
}

template <bool kBigEndian> char* putUnit16(char* dst, char32_t unit) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    dst[0] = kBigEndian ? high : low;
    dst[1] = kBigEndian ? low : high;
    return dst + 2;
}

inline char* putUnit32(char* dst, char32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        dst[i] = static_cast<char>((value >> shift) & 0xFF);
    }
    return dst + 4;
}

template <bool kBigEndian> void encodeUtf16Units(std::string_view utf8, std::string& out) {
    // Two bytes for every UTF-8 byte at most: one unit for one to three bytes, two for four.
    const auto convert = [](const unsigned char*& src, const unsigned char* blockEnd,
                            const unsigned char* end, char* dst) {
        while (src < blockEnd) {
            while (blockEnd - src >= 8 && (loadWord(src) & kHighBits) == 0) {
                for (int i = 0; i < 8; ++i)
                    dst = putUnit16<kBigEndian>(dst, src[i]);
                src += 8;
            }
            if (src >= blockEnd)
                break;
            const char32_t codePoint = nextCodePoint(src, end);
            if (codePoint >= 0x10000) {
                dst = putUnit16<kBigEndian>(dst, 0xD7C0 + (codePoint >> 10));
                dst = putUnit16<kBigEndian>(dst, 0xDC00 + (codePoint & 0x3FF));
            } else {
                dst = putUnit16<kBigEndian>(dst, codePoint);
            }
        }
        return dst;
    };
    convertInBlocks<2>(utf8, utf8.size() * 2, out, convert);
}

} // namespace

char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    // The allowed range of the second byte depends on the lead byte; that is what rules out
    // overlong forms, surrogates and values above U+10FFFF.
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return kReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        if (p == end || *p < low || *p > high)
            return kReplacementCharacter;
        codePoint = codePoint << 6 | (*p++ & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return codePoint;
}

char* putUtf8(char* dst, char32_t codePoint) {
    if (codePoint < 0x80) {
        *dst++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *dst++ = static_cast<char>(0xC0 | codePoint >> 6);
        *dst++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *dst++ = static_cast<char>(0xE0 | codePoint >> 12);
        *dst++ = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        *dst++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *dst++ = static_cast<char>(0xF0 | codePoint >> 18);
        *dst++ = static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        *dst++ = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        *dst++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return dst;
}

void decodeUtf16(std::string_view bytes, bool bigEndian, std::string& out) {
    // An odd byte at the end is half a unit and is dropped.
    bytes.remove_suffix(bytes.size() % 2);
    if (bigEndian)
        decodeUtf16Units<true>(bytes, out);
    else
        decodeUtf16Units<false>(bytes, out);
}

void encodeUtf16(std::string_view utf8, bool bigEndian, std::string& out) {
    if (bigEndian)
        encodeUtf16Units<true>(utf8, out);
    else
        encodeUtf16Units<false>(utf8, out);
}

void decodeUtf32(std::string_view bytes, bool bigEndian, std::string& out) {
    // Up to three bytes of an incomplete unit at the end are ignored.
    bytes.remove_suffix(bytes.size() % 4);
    const auto convert = [bigEndian](const unsigned char*& src, const unsigned char* blockEnd,
                                     const unsigned char*, char* dst) {
        for (; src < blockEnd; src += 4) {
            const char32_t value =
                bigEndian ? char32_t(src[0]) << 24 | char32_t(src[1]) << 16 | char32_t(src[2]) << 8 | src[3]
                          : char32_t(src[3]) << 24 | char32_t(src[2]) << 16 | char32_t(src[1]) << 8 | src[0];
            if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                *dst++ = '?';
            else
                dst = putUtf8(dst, value);
        }
        return dst;
    };
    convertInBlocks<1>(bytes, bytes.size(), out, convert);
}

void encodeUtf32(std::string_view utf8, bool bigEndian, std::string& out) {
    const auto convert = [bigEndian](const unsigned char*& src, const unsigned char* blockEnd,
                                     const unsigned char* end, char* dst) {
        while (src < blockEnd)
            dst = putUnit32(dst, nextCodePoint(src, end), bigEndian);
        return dst;
    };
    convertInBlocks<4>(utf8, utf8.size() * 4, out, convert);
}

} // namespace quillarc::codecs
