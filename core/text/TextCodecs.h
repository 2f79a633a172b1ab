#pragma once

// The converters behind decodeText and encodeText. Each one takes any bytes (or any text
// that claims to be UTF-8) and appends its result to out; none of them fails, throws on bad
// input or reads past the end of what it was given.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillarc::codecs {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

inline const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Runs a converter over the input in blocks whose output fits a buffer on the stack, appending
// each block's output to out. The buffer stays in the cache, the converter needs no capacity
// checks, and out only ever touches the memory it fills: sizing a string for the worst case and
// cutting it back would make the system fault in and zero every page of the unused rest.
// convert(src, blockEnd, end, dst) converts from src up to blockEnd, advancing src, and returns
// the end of what it wrote at dst: at most kMaxOutputPerByte bytes for each byte of the block
// and kSlack more. It may read on up to end to finish a character that starts in the block.
template <std::size_t kMaxOutputPerByte, typename Convert>
void convertInBlocks(std::string_view input, std::size_t expectedSize, std::string& out, Convert convert) {
    constexpr std::size_t kBlockInput = 4096;
    constexpr std::size_t kSlack = 8;
    char block[kBlockInput * kMaxOutputPerByte + kSlack];
    out.reserve(out.size() + expectedSize);
    const unsigned char* src = bytesOf(input);
    const unsigned char* const end = src + input.size();
    while (src != end) {
        const auto left = static_cast<std::size_t>(end - src);
        const unsigned char* const blockEnd = left > kBlockInput ? src + kBlockInput : end;
        const char* const blockOut = convert(src, blockEnd, end, block);
        out.append(block, static_cast<std::size_t>(blockOut - block));
    }
}

// The code point that starts at p, advancing p past it. Ill-formed UTF-8 (stray continuation
// bytes, overlong forms, surrogates, values above U+10FFFF, sequences cut short) gives one
// U+FFFD for each maximal ill-formed part, as the Unicode standard recommends, so that a
// broken byte never swallows the valid characters after it. p must be before end.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end);

// Writes the UTF-8 form of a code point (at most four bytes) at dst and returns the end.
char* putUtf8(char* dst, char32_t codePoint);

void decodeUtf16(std::string_view bytes, bool bigEndian, std::string& out);
void encodeUtf16(std::string_view utf8, bool bigEndian, std::string& out);

void decodeUtf32(std::string_view bytes, bool bigEndian, std::string& out);
void encodeUtf32(std::string_view utf8, bool bigEndian, std::string& out);

void decodeUtf7(std::string_view bytes, std::string& out);
// withMark puts U+FEFF before the text, inside the first base-64 run.
void encodeUtf7(std::string_view utf8, bool withMark, std::string& out);

void decodeLatin1(std::string_view bytes, std::string& out);
// Every character outside 7-bit ASCII becomes one "?".
void encodeAscii(std::string_view utf8, std::string& out);

// Windows-1250 to 1253 and ISO 8859-1 and 8859-2; false for any other identifier.
bool decodeSingleByte(std::string_view bytes, int codePage, std::string& out);
bool encodeSingleByte(std::string_view utf8, int codePage, std::string& out);

// The system's ANSI code page.
void decodeAnsi(std::string_view bytes, std::string& out);
void encodeAnsi(std::string_view utf8, std::string& out);

} // namespace quillarc::codecs
