/*
 * Pins decodeText, which turns the bytes of a code page into UTF-8 text, and encodeText, which
 * goes the other way and can write a byte order mark. Two small helpers build expected characters
 * without calling the converters. The tests combine round trips, known byte vectors, texts shifted
 * across alignments and block boundaries, marks, and broken input on either side. A final run
 * feeds random bytes through many code pages and the detection. Many results are compared as hex,
 * so that unprintable bytes show in a failure.
 */
#include "core/text/TextFiles.h"
#include "tests/core/text/TextTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quillarc {
namespace {

using namespace std::string_literals;
using testing_text::hex;
using testing_text::isValidUtf8;

// U+FFFD in UTF-8, the character that stands in for a surrogate without its partner or for
// ill-formed UTF-8.
constexpr const char* kReplacement = "\xEF\xBF\xBD";

// Encodes one code point in one to four bytes, the length chosen by the limits 0x80, 0x800 and
// 0x10000. Surrogates and values above 0x10FFFF are not rejected, so callers must not pass them if
// they need valid UTF-8.
std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // The shift binds tighter than the bitwise OR. For U+00E4 the upper bits are 3, giving C3,
        // and the lower six bits are 24 in hex, giving A4.
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC splits into 2, 2 and 2C in hex, which gives E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // U+1F600 splits into 0, 1F, 18 and 0 in hex, which gives F0 9F 98 80.
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// Writes each code point as four bytes, lowest first and without a mark, so U+20AC becomes AC 20
// 00 00.
std::string utf32le(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : text)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>(c >> shift & 0xFF));
    return bytes;
}

// Holds characters of one, two, three and four UTF-8 bytes, and also plus, minus, tilde and
// backslash, which UTF-7 must not confuse with its own syntax. The literal is split before "e"
// because that letter would otherwise be read as part of the hex escape.
const std::string kMixedText = "ASCII, Gr\xC3\xBC\xC3\x9F"
                               "e, \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA"
                               "\xCE\xAC, \xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9, "
                               "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E, emoji \xF0\x9F\x98\x80\xF0\x9F\x8E\x89 "
                               "+plus -minus ~tilde \\ \"quotes\" tab\t CR LF\r\nend";

// These pages can store every Unicode character, so a round trip of valid text must lose nothing.
// The single-byte pages have their own list below.
constexpr int kUnicodeCodePages[] = {kCpUtf16LE,  kCpUtf16BE, kCpUtf32LE, kCpUtf32BE,
                                     kCpUtf7Ansi, kCpUtf7,    kCpUtf8,    kCpUtf8Bom};

TEST(UnicodeCodecs, MixedTextRoundTripsWithAndWithoutMark) {
    for (const int codePage : kUnicodeCodePages) {
        for (const bool mark : {false, true}) {
            const std::string bytes = encodeText(kMixedText, codePage, mark);
            // Decoding has to drop the mark again, otherwise the marked variant would come back
            // with a leading U+FEFF.
            EXPECT_EQ(decodeText(bytes, codePage), kMixedText) << codePage << (mark ? " with mark" : "");
        }
        // With its mark, every one of them is recognised again (UTF-7 ANSI has none).
        if (codePage != kCpUtf7Ansi) {
            const std::string bytes = encodeText(kMixedText, codePage, true);
            // The text is compared and not the page number, because plain UTF-8 written with a
            // mark is detected as 65002. The mark is essential here: UTF-16 text without one would
            // be judged by its content.
            EXPECT_EQ(decodeText(bytes, detectEncodingOfBytes(bytes).codePage), kMixedText)
                << codePage << ", detected";
        }
    }
}

// Random characters from every range of the code space, surrogates excepted, and a sprinkling
// of the characters that UTF-7 treats specially.
TEST(UnicodeCodecs, RandomCharactersRoundTrip) {
    // The fixed seed makes each run produce the same texts, so a failure can be repeated.
    std::mt19937 random(20240613);
    // Both ends are inclusive. The limits follow the UTF-8 lengths, and the gap from 0xD800 to
    // 0xDFFF leaves out the surrogates, which utf8Of would encode without complaint.
    const char32_t ranges[][2] = {
        {0, 0x7F}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF}, {0x10000, 0x10FFFF}};
    // U+FEFF in the middle of a text must survive as a character, and zero must not end the text.
    const char32_t special[] = {'+', '-', '/', '~', '\\', ' ', '.', 0xFEFF, 0xFFFD, 0};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Lengths run from 0 to 39, so empty texts are tried as well.
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            // Values 0 to 4 select one of the five ranges and 5 selects the special characters, so
            // about one character in six is special.
            const auto pick = random() % 6;
            if (pick == 5) {
                text += utf8Of(special[random() % std::size(special)]);
            } else {
                const auto& range = ranges[pick];
                // The added 1 makes the upper end reachable: for 0x80 to 0x7FF the remainder runs
                // from 0 to 0x77F.
                text += utf8Of(range[0] + static_cast<char32_t>(random() % (range[1] - range[0] + 1)));
            }
        }
        // A text that starts with U+FEFF would lose it: readers take it for the mark.
        if (text.starts_with("\xEF\xBB\xBF"))
            text.insert(0, "x");
        for (const int codePage : kUnicodeCodePages)
            ASSERT_EQ(decodeText(encodeText(text, codePage, false), codePage), text)
                << codePage << ": " << hex(text);
    }
}

// The text is UTF-8 and the bytes are the same content in the code page. Both are std::string
// because zero bytes occur in either.
struct Vector {
    int codePage;
    std::string text;
    std::string bytes;
};

// Expected bytes from Python's codecs (UTF-16/32 and the single-byte pages) and from RFC 2152.
const Vector kVectors[] = {
    {kCpUtf16LE, "A\xC3\xA4\xE2\x82\xAC\xCE\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\r\n",
     "A\x00\xE4\x00\xAC \xA9\x03\xE5"
     "e=\xD8\x00\xDE\x0D\x00\x0A\x00"s},
    {kCpUtf16BE, "A\xC3\xA4\xE2\x82\xAC\xCE\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\r\n",
     "\x00"
     "A\x00\xE4 \xAC\x03\xA9"
     "e\xE5\xD8=\xDE\x00\x00\x0D\x00\x0A"s},
    {kCpUtf32LE, "A\xC3\xA4\xE2\x82\xAC\xCE\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\r\n",
     "A\x00\x00\x00\xE4\x00\x00\x00\xAC \x00\x00\xA9\x03\x00\x00\xE5"
     "e\x00\x00\x00\xF6\x01\x00\x0D\x00\x00\x00\x0A\x00\x00\x00"s},
    {kCpUtf32BE, "A\xC3\xA4\xE2\x82\xAC\xCE\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\r\n",
     "\x00\x00\x00"
     "A\x00\x00\x00\xE4\x00\x00 \xAC\x00\x00\x03\xA9\x00\x00"
     "e\xE5\x00\x01\xF6\x00\x00\x00\x00\x0D\x00\x00\x00\x0A"s},
    {kCpWindows1250,
     "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 \xC3\xBAp\xC4\x9Bl "
     "\xC4\x8F\xC3\xA1"
     "belsk\xC3\xA9 \xC3\xB3"
     "dy \xE2\x82\xAC",
     "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
     "belsk\xE9 \xF3"
     "dy \x80"},
    {kCpWindows1251,
     "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
     "\xD1\x8D\xD1\x82\xD0\xB8"
     "\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 \xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA, "
     "\xD0\x81 "
     "\xD1\x91 \xE2\x84\x96",
     "\xD1\xFA\xE5\xF8\xFC \xE6\xE5 \xE5\xF9\xB8 \xFD\xF2\xE8\xF5 \xEC\xFF\xE3\xEA\xE8\xF5 "
     "\xE1\xF3\xEB\xEE\xEA, \xA8 "
     "\xB8 \xB9"},
    {kCpWindows1252,
     "Gr\xC3\xBC\xC3\x9F"
     "e, Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC"
     "5 \xE2\x80\x9Eok\xE2\x80\x9C \xC5\x93 \xC5\xB8",
     "Gr\xFC\xDF"
     "e, Caf\xE9 \x96 \x80"
     "5 \x84ok\x93 \x9C \x9F"},
    {kCpWindows1253,
     "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89 \xCF\x84\xCE\xB7\xCE\xBD "
     "\xCF\x88\xCF"
     "\x85\xCF\x87\xCE\xBF\xCF\x86\xCE\xB8\xCF\x8C\xCF\x81\xCE\xB1 "
     "\xCE\xB2\xCE\xB4\xCE\xB5\xCE\xBB\xCF\x85\xCE\xB3"
     "\xCE\xBC\xCE\xAF\xCE\xB1 \xCE\x90 \xCE\xB0",
     "\xCE\xE5\xF3\xEA\xE5\xF0\xDC\xE6\xF9 \xF4\xE7\xED \xF8\xF5\xF7\xEF\xF6\xE8\xFC\xF1\xE1 "
     "\xE2\xE4\xE5\xEB\xF5\xE3"
     "\xEC\xDF\xE1 \xC0 \xE0"},
    {kCpLatin2,
     "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84 \xC5\x98 \xC5\x91 "
     "\xC5\xB1",
     "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1 \xD8 \xF5 \xFB"},
    {kCpLatin1,
     "Gr\xC3\xBC\xC3\x9F"
     "e \xC2\xBD \xC3\xBF \xC2\xBF \xC3\x86",
     "Gr\xFC\xDF"
     "e \xBD \xFF \xBF \xC6"},
    {kCpUtf7, "Hi Mom -\xE2\x98\xBA-!", "Hi Mom -+Jjo--!"},
    {kCpUtf7, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "+ZeVnLIqe-"},
    {kCpUtf7, "A\xE2\x89\xA2\xCE\x91.", "A+ImIDkQ."},
    {kCpUtf7,
     "Item 3 is \xC2\xA3"
     "1.",
     "Item 3 is +AKM-1."},
    {kCpUtf7, "1 + 1 = 2", "1 +- 1 = 2"},
    {kCpUtf7, "~\\", "+AH4AXA-"},
    {kCpUtf7, "\xF0\x9F\x98\x80", "+2D3eAA-"},
    {kCpUtf7, "\xE6\x97\xA5+", "+ZeU-+-"},
    {kCpUtf7, "\xE6\x97\xA5 x", "+ZeU x"},
    {kCpUtf7, "\xE6\x97\xA5-x", "+ZeU--x"},
    {kCpUtf7,
     "\xE6\x97\xA5"
     "a",
     "+ZeU-a"},
    {kCpUtf7, "\xE6\x97\xA5/", "+ZeU-/"},
    {kCpUtf7, "\xE6\x97\xA5.", "+ZeU."},
    {kCpUtf7, "!\"#$%&*;<=>@[]^_`{|}", "!\"#$%&*;<=>@[]^_`{|}"},
    {kCpUtf7, "'(),-./:? \t\r\nAZaz09", "'(),-./:? \t\r\nAZaz09"},
    {kCpUtf7, "a\0b"s, "a+AAA-b"},
    {kCpUtf7, "", ""},
    {kCpUtf7Ansi, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "+ZeVnLIqe-"},
};

TEST(TextCodecs, EncodeAndDecodeKnownVectors) {
    for (const Vector& test : kVectors) {
        // No mark is requested, so the vectors hold content alone. The UTF-7 rows fix when a run
        // needs its closing hyphen: "+ZeU x" does without one because a blank ends the run, while
        // "+ZeU-a" and "+ZeU-/" need it because the next character belongs to the Base64 alphabet.
        // A literal hyphen after a run gives two, as in "+ZeU--x".
        EXPECT_EQ(hex(encodeText(test.text, test.codePage, false)), hex(test.bytes)) << test.codePage;
        // The surrogate pair D83D DE00 shows how a run is read: its 32 bits fill six Base64
        // characters, "2D3eAA", and the last four bits are zero padding that must not produce
        // another unit.
        EXPECT_EQ(hex(decodeText(test.bytes, test.codePage)), hex(test.text)) << test.codePage;
    }
}

// Hand-built UTF-16 with one non-ASCII unit at every position of texts of many lengths: the
// ASCII fast paths of both directions must hand over correctly at every alignment.
TEST(TextCodecs, Utf16AtEveryAlignment) {
    for (std::size_t length = 1; length <= 40; ++length) {
        // With each length from 1 to 40 and each position in it, this makes 820 texts.
        for (std::size_t position = 0; position < length; ++position) {
            std::string text;
            std::string little;
            std::string big;
            for (std::size_t i = 0; i < length; ++i) {
                // The euro sign takes three bytes in UTF-8 but one unit in UTF-16, so all that
                // follows it is shifted by two bytes against plain ASCII. The changing letters
                // reveal a unit that was dropped, repeated or swapped.
                const char32_t unit = i == position ? 0x20AC : static_cast<char32_t>('a' + i % 26);
                text += utf8Of(unit);
                // Two bytes per unit are enough because no value here exceeds 0xFFFF. The euro
                // sign gives AC 20 here and 20 AC in the big-endian string.
                little += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
                big += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
            }
            ASSERT_EQ(decodeText(little, kCpUtf16LE), text) << length << " at " << position;
            ASSERT_EQ(decodeText(big, kCpUtf16BE), text) << length << " at " << position;
            ASSERT_EQ(encodeText(text, kCpUtf16LE, false), little) << length << " at " << position;
            ASSERT_EQ(encodeText(text, kCpUtf16BE, false), big) << length << " at " << position;
        }
    }
}

// The converters work through long texts in blocks of a few kilobytes; characters, surrogate
// pairs and UTF-7 runs that straddle a block boundary must come out whole.
TEST(TextCodecs, CharactersAcrossBlockBoundaries) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    // The padding runs from 2040 to 2052 and then jumps to 4084 up to 4100, so the characters
    // behind it cross 2048 and 4096 at each offset. In UTF-16 a padding of 2048 letters is already
    // 4096 bytes.
    for (std::size_t pad = 2040; pad <= 4100; pad = pad == 2052 ? 4084 : pad + 1) {
        const std::string a(pad, 'a');
        std::string a16;
        for (std::size_t i = 0; i < pad; ++i)
            a16 += "a\x00"s;

        // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00,
        // written with the low byte first. A block that ends between the two halves must not turn
        // them into two replacement characters.
        EXPECT_EQ(decodeText(a16 + "\x3D\xD8\x00\xDE"
                                   "b\x00"s,
                             kCpUtf16LE),
                  a + emoji + "b")
            << pad;
        EXPECT_EQ(encodeText(a + emoji + "b", kCpUtf16LE, false), a16 + "\x3D\xD8\x00\xDE"
                                                                        "b\x00"s)
            << pad;
        // The run is eight characters long, so a boundary can fall on the plus, between any two
        // Base64 characters or before the closing hyphen. The bits collected so far have to be
        // carried into the next block.
        EXPECT_EQ(decodeText(a + "+2D3eAA-b", kCpUtf7), a + emoji + "b") << pad;
        EXPECT_EQ(decodeText(a + "+-b", kCpUtf7), a + "+b") << pad;
        // A plus that starts no run is kept as an ordinary character, so the reader must see the
        // next byte before it decides, even if that byte lies in the next block.
        EXPECT_EQ(decodeText(a + "+!", kCpUtf7), a + "+!") << pad;
        EXPECT_EQ(decodeText(a + "+", kCpUtf7), a + "+") << pad;
        // Three Base64 characters carry 18 bits: D83D and two spare bits. The input ends before
        // the second half of the pair, so one replacement character comes out.
        EXPECT_EQ(decodeText(a + "+2D0", kCpUtf7), a + kReplacement) << pad;
        EXPECT_EQ(decodeText(a + "\xE4", kCpWindows1252), a + "\xC3\xA4") << pad;

        // The second emoji lands at a different offset in each encoding, since the characters
        // before it vary in size.
        const std::string text = a + emoji + "\xE6\x97\xA5+-~" + emoji;
        for (const int codePage : kUnicodeCodePages)
            EXPECT_EQ(decodeText(encodeText(text, codePage, false), codePage), text)
                << codePage << ", " << pad;
    }
}

// Pages that use one byte per character and have no mark of their own.
constexpr int kSingleBytePages[] = {kCpWindows1250, kCpWindows1251, kCpWindows1252,
                                    kCpWindows1253, kCpLatin1,      kCpLatin2};

// Undefined bytes of the Windows tables included: reading and writing a file loses nothing.
TEST(SingleByteCodePages, EveryByteRoundTrips) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes.push_back(static_cast<char>(b));
    for (const int codePage : kSingleBytePages) {
        const std::string text = decodeText(allBytes, codePage);
        EXPECT_TRUE(isValidUtf8(text)) << codePage;
        // The first 128 characters take one byte each in UTF-8, so the first 128 bytes of the text
        // are exactly the lower half of the page.
        EXPECT_EQ(text.substr(0, 128), allBytes.substr(0, 128)) << codePage << ": the lower half is ASCII";
        // A mark is requested on purpose: these pages have none, so the output must still be the
        // same 256 bytes.
        EXPECT_EQ(hex(encodeText(text, codePage, true)), hex(allBytes)) << codePage;
    }
}

TEST(SingleByteCodePages, UndefinedBytesAndSystemPages) {
    struct Case {
        int codePage;
        std::string bytes;
        std::string text;
    };
    // Undefined bytes need a character of their own so that they can be written back. In most
    // tables that is the control character of the same number, 81 becoming U+0081, but
    // Windows-1253 maps AA, D2 and FF to U+F8F9, U+F8FA and U+F8FB. ASCII input with high bytes is
    // read as if it were Latin-1. The ANSI row applies outside Windows only, where 80 reads as the
    // euro sign, as in Windows-1252.
    const Case cases[] = {
        {kCpWindows1252, "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {kCpWindows1250, "\x81\x83\x88\x90\x98", "\xC2\x81\xC2\x83\xC2\x88\xC2\x90\xC2\x98"},
        {kCpWindows1251, "\x98", "\xC2\x98"},
        {kCpWindows1253, "\x81\xAA\xD2\xFF", "\xC2\x81\xEF\xA3\xB9\xEF\xA3\xBA\xEF\xA3\xBB"},
        {kCpLatin2, "\x80\x9F\xA1", "\xC2\x80\xC2\x9F\xC4\x84"},
        {kCpAscii, "K\xE4se\x80", "K\xC3\xA4se\xC2\x80"},
#ifndef _WIN32
        {kCpAnsi, "K\xE4se \x80\x81", "K\xC3\xA4se \xE2\x82\xAC\xC2\x81"},
#endif
    };
    for (const Case& test : cases)
        EXPECT_EQ(hex(decodeText(test.bytes, test.codePage)), hex(test.text)) << test.codePage;
}

TEST(SingleByteCodePages, CharactersOutsideThePageBecomeOneQuestionMarkEach) {
    struct Case {
        int codePage;
        std::string text;
        std::string bytes;
    };
    // The count follows characters and not bytes: a four-byte emoji gives one question mark, and
    // so does the cut-off sequence E2 82. U+F8F9, which Windows-1253 uses for an undefined byte,
    // has no place in Windows-1252 and is lost there, so such text survives only in the page it
    // was read with.
    const Case cases[] = {
        {kCpAscii,
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr??e"},
        {kCpAscii, "\xC3\xBC", "?"},
        {kCpAscii,
         "a\xF0\x9F\x98\x80"
         "b\xE6\x97\xA5",
         "a?b?"},
        {kCpAscii, "plain\r\n\x7F", "plain\r\n\x7F"},
        {kCpAscii, "bad \xFF \xE2\x82", "bad ? ?"},
        {kCpWindows1252, "\xCE\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", "???"},
        {kCpWindows1251,
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr??e"},
        {kCpWindows1253, "\xC3\xA4\xCE\xB1", "?\xE1"},
        {kCpWindows1250, "\xC5\x82\xE6\x97\xA5", "\xB3?"},
        {kCpLatin1, "\xE2\x82\xAC\xC3\xA4", "?\xE4"},
        {kCpLatin2, "\xC3\xA4\xE2\x82\xAC", "\xE4?"},
        {kCpWindows1252,
         "a\xFF"
         "b",
         "a?b"},
        {kCpWindows1252, "\xEF\xA3\xB9", "?"},
#ifndef _WIN32
        {kCpAnsi, "\xE2\x82\xAC\xCE\xA9", "\x80?"},
#endif
    };
    for (const Case& test : cases)
        EXPECT_EQ(hex(encodeText(test.text, test.codePage, false)), hex(test.bytes)) << test.codePage;
}

// Shared by three tests of decodeText; the bytes are the input and the text is the expected UTF-8.
struct MarkCase {
    int codePage;
    std::string bytes;
    std::string text;
};

TEST(DecodeText, SkipsOnlyTheMarkOfTheCodePage) {
    // One mark at the very start is dropped; a second one stays as U+FEFF. The mark of the other
    // byte order is content, so FE FF read as UTF-16 LE gives U+FFFE. In UTF-7 the mark can share
    // a Base64 character with the text: in "+/v9l5Q-" the 9 holds its last four bits and the first
    // two of the next character, so skipping whole bytes would not work. Pages without a
    // converter, such as 100 or an unknown number, return their bytes unchanged, mark included.
    const MarkCase cases[] = {
        {kCpUtf16LE,
         "\xFF\xFE"
         "A\x00"s,
         "A"},
        {kCpUtf16LE, "A\x00"s, "A"},
        {kCpUtf16LE, "\xFF\xFE", ""},
        {kCpUtf16LE,
         "\xFF\xFE"
         "A",
         ""},
        {kCpUtf16LE,
         "\xFE\xFF"
         "A\x00"s,
         "\xEF\xBF\xBE"
         "A"},
        {kCpUtf16BE,
         "\xFE\xFF\x00"
         "A"s,
         "A"},
        {kCpUtf16BE,
         "\x00"
         "A"s,
         "A"},
        {kCpUtf32LE,
         "\xFF\xFE\x00\x00"
         "A\x00\x00\x00"s,
         "A"},
        {kCpUtf32LE, "\xFF\xFE\x00\x00\x00\xF6\x01\x00"s, "\xF0\x9F\x98\x80"},
        {kCpUtf32LE, "\xFF\xFE\x00\x00"s, ""},
        {kCpUtf32LE, "A\x00\x00\x00"s, "A"},
        {kCpUtf32BE,
         "\x00\x00\xFE\xFF\x00\x00\x00"
         "A"s,
         "A"},
        {kCpUtf8,
         "\xEF\xBB\xBF"
         "abc",
         "abc"},
        {kCpUtf8Bom,
         "\xEF\xBB\xBF"
         "abc",
         "abc"},
        {kCpUtf8, "abc", "abc"},
        {kCpUtf8, "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},
        {kCpUtf8, "\xFF\xFE\xC3", "\xFF\xFE\xC3"},
        {kCpUtf7, "+/v8-Hi", "Hi"},
        {kCpUtf7Ansi, "+/v8-Hi", "Hi"},
        {kCpUtf7, "+/v8 Hi", " Hi"},
        {kCpUtf7, "+/v9l5Q-", "\xE6\x97\xA5"},
        {kCpUtf7, "+/v8", ""},
        {kCpUtf7, "+/v8-+/v8-", "\xEF\xBB\xBF"},
        {kCpUtf7, "x+/v8-", "x\xEF\xBB\xBF"},
        {kCpWindows1252,
         "\xEF\xBB\xBF"
         "abc",
         "\xC3\xAF\xC2\xBB\xC2\xBF"
         "abc"},
        {kCpAscii,
         "\xEF\xBB\xBF"
         "abc",
         "\xC3\xAF\xC2\xBB\xC2\xBF"
         "abc"},
        {kCpLatin1, "\xFF\xFE", "\xC3\xBF\xC3\xBE"},
        {kCpBinary, "\xFF\xFE\x00\x80"s, "\xFF\xFE\x00\x80"s},
        {kCpUtf1,
         "\xF7\x64\x4C"
         "abc",
         "\xF7\x64\x4C"
         "abc"},
        {kCpScsu, "\x0E\xFE\xFF", "\x0E\xFE\xFF"},
        {kCpBocu1, "\xFB\xEE\x28", "\xFB\xEE\x28"},
        {kCpUtfEbcdic, "\xDD\x73\x66\x73", "\xDD\x73\x66\x73"},
        {kCpGb18030,
         "\x84\x31\x95\x33"
         "x",
         "\x84\x31\x95\x33"
         "x"},
        {kCpAutoDetect,
         "\xEF\xBB\xBF"
         "x",
         "\xEF\xBB\xBF"
         "x"},
        {-7,
         "\xFF\xFE"
         "A\x00"s,
         "\xFF\xFE"
         "A\x00"s},
    };
    for (const MarkCase& test : cases)
        EXPECT_EQ(hex(decodeText(test.bytes, test.codePage)), hex(test.text))
            << test.codePage << ": " << hex(test.bytes);
}

// The flag is a request; the expected bytes show whether the code page honours it.
struct WriteMarkCase {
    int codePage;
    bool writeBom;
    std::string text;
    std::string bytes;
};

TEST(EncodeText, WritesTheMarkWhereTheCodePageHasOne) {
    // Two pages ignore the flag in opposite ways: kCpUtf8Bom writes its mark even when told not
    // to, and kCpUtf7Ansi writes none even when asked. In UTF-7 the mark opens a run that the text
    // may continue, so a Japanese character follows without a new plus, "A" needs a closing hyphen
    // and a blank does not. An empty text still gets its mark. An unknown number such as 12345
    // passes the text through.
    const WriteMarkCase cases[] = {
        {kCpAscii, true, "A", "A"},
        {kCpAnsi, true, "A", "A"},
        {kCpUtf16LE, true, "A",
         "\xFF\xFE"
         "A\x00"s},
        {kCpUtf16LE, false, "A", "A\x00"s},
        {kCpUtf16LE, true, "", "\xFF\xFE"},
        {kCpUtf16BE, true, "A",
         "\xFE\xFF\x00"
         "A"s},
        {kCpUtf16BE, false, "A",
         "\x00"
         "A"s},
        {kCpUtf32LE, true, "A",
         "\xFF\xFE\x00\x00"
         "A\x00\x00\x00"s},
        {kCpUtf32LE, false, "A", "A\x00\x00\x00"s},
        {kCpUtf32BE, true, "A",
         "\x00\x00\xFE\xFF\x00\x00\x00"
         "A"s},
        {kCpUtf32BE, false, "A",
         "\x00\x00\x00"
         "A"s},
        {kCpWindows1250, true, "A", "A"},
        {kCpWindows1251, true, "A", "A"},
        {kCpWindows1252, true, "A", "A"},
        {kCpWindows1253, true, "A", "A"},
        {kCpUtf7Ansi, true, "A", "A"},
        {kCpUtf7, true, "A", "+/v8-A"},
        {kCpUtf7, true, " x", "+/v8 x"},
        {kCpUtf7, true, "\xE6\x97\xA5", "+/v9l5Q-"},
        {kCpUtf7, true, "", "+/v8-"},
        {kCpUtf7, false, "A", "A"},
        {kCpUtf8, true, "A",
         "\xEF\xBB\xBF"
         "A"},
        {kCpUtf8, false, "A", "A"},
        {kCpUtf8Bom, false, "A",
         "\xEF\xBB\xBF"
         "A"},
        {kCpUtf8Bom, true, "A",
         "\xEF\xBB\xBF"
         "A"},
        {kCpUtf8Bom, false, "", "\xEF\xBB\xBF"},
        {kCpLatin1, true, "A", "A"},
        {kCpLatin2, true, "A", "A"},
        {kCpBinary, true, "\xFF\x00"s, "\xFF\x00"s},
        {kCpUtf1, true, "A", "A"},
        {kCpGb18030, true, "A", "A"},
        {kCpAutoDetect, true, "A", "A"},
        {12345, true, "\xC3\xA4", "\xC3\xA4"},
    };
    for (const WriteMarkCase& test : cases)
        EXPECT_EQ(hex(encodeText(test.text, test.codePage, test.writeBom)), hex(test.bytes))
            << test.codePage << (test.writeBom ? " with mark" : "");
}

TEST(DecodeText, BrokenUnicodeUnits) {
    // The two families differ in their substitute: an impossible UTF-32 value becomes a question
    // mark, a lone UTF-16 surrogate becomes U+FFFD. The limits are tested from both sides, with
    // 0x10FFFF, 0xD7FF and 0xE000 accepted and 0x110000, 0xD800 and 0xDFFF refused. After a high
    // surrogate without a partner the next unit is examined afresh, so D83D D83D DE00 gives one
    // replacement character and then the emoji.
    const MarkCase cases[] = {
        // UTF-32 values that are no characters.
        {kCpUtf32LE, "\x00\x00\x11\x00"s, "?"},
        {kCpUtf32LE, "\x00\xD8\x00\x00"s, "?"},
        {kCpUtf32LE, "\xFF\xDF\x00\x00"s, "?"},
        {kCpUtf32LE,
         "\xFF\xFF\xFF\xFF"
         "A\x00\x00\x00"s,
         "?A"},
        {kCpUtf32LE, "\xFF\xFF\x10\x00"s, "\xF4\x8F\xBF\xBF"},
        {kCpUtf32LE, "\xFF\xD7\x00\x00\x00\xE0\x00\x00"s, "\xED\x9F\xBF\xEE\x80\x80"},
        {kCpUtf32LE, "\x00\x00\x00\x00"s, "\x00"s},
        {kCpUtf32BE, "\x00\x11\x00\x00\x00\x00\xDC\x00"s, "??"},
        // Incomplete units at the end are dropped.
        {kCpUtf16LE,
         "A\x00"
         "B"s,
         "A"},
        {kCpUtf16LE, "A", ""},
        {kCpUtf16BE,
         "\x00"
         "A\x00"s,
         "A"},
        {kCpUtf32LE,
         "A\x00\x00\x00"
         "B\x00\x00"s,
         "A"},
        {kCpUtf32BE,
         "\x00\x00\x00"
         "A\x00"s,
         "A"},
        {kCpUtf32LE, "AB", ""},
        // Surrogates without their partner.
        {kCpUtf16LE, "\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
        {kCpUtf16BE, "\xD8\x3D\xDE\x00"s, "\xF0\x9F\x98\x80"},
        {kCpUtf16LE,
         "\x3D\xD8"
         "A\x00"s,
         "\xEF\xBF\xBD"
         "A"},
        {kCpUtf16LE, "\x3D\xD8", kReplacement},
        {kCpUtf16LE, "\x3D\xD8\x00"s, kReplacement},
        {kCpUtf16LE, "\x00\xDE"s, kReplacement},
        {kCpUtf16LE, "\x00\xDE\x3D\xD8"s, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {kCpUtf16LE, "\x3D\xD8\x3D\xD8\x00\xDE"s, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const MarkCase& test : cases)
        EXPECT_EQ(hex(decodeText(test.bytes, test.codePage)), hex(test.text))
            << test.codePage << ": " << hex(test.bytes);
}

// What UTF-7 reading does with input that no UTF-7 writer produces.
TEST(DecodeText, Utf7OddInput) {
    // A run may end with the input and needs no hyphen. "+A-" carries just six bits, too few for a
    // unit, and gives nothing. The halves of a surrogate pair do not join across two runs, so
    // "+2D0-+3gA-" gives two replacement characters. Bytes above 7F are copied as they are, which
    // means that the result need not be valid UTF-8: "K\xE4se" keeps its E4.
    const MarkCase cases[] = {
        {kCpUtf7, "+ZeVnLIqe", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {kCpUtf7, "+ZeUAKw-", "\xE6\x97\xA5+"},
        {kCpUtf7, "+", "+"},
        {kCpUtf7, "a+", "a+"},
        {kCpUtf7, "+!", "+!"},
        {kCpUtf7, "+ x", "+ x"},
        {kCpUtf7, "+-+-", "++"},
        {kCpUtf7, "+A-", ""},
        {kCpUtf7, "+AAA-x", "\x00x"s},
        {kCpUtf7, "+2D0-", kReplacement},
        {kCpUtf7, "+3gA-", kReplacement},
        {kCpUtf7, "+2D0-+3gA-", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {kCpUtf7, "+2D3YPd4A-", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {kCpUtf7, "+ZeU\xC3\xA4", "\xE6\x97\xA5\xC3\xA4"},
        {kCpUtf7, "K\xE4se~\\", "K\xE4se~\\"},
        {kCpUtf7, "+ZeU--", "\xE6\x97\xA5-"},
    };
    for (const MarkCase& test : cases)
        EXPECT_EQ(hex(decodeText(test.bytes, test.codePage)), hex(test.text)) << hex(test.bytes);
}

// Ill-formed UTF-8 in the text becomes one U+FFFD per maximal ill-formed part, as Python's
// "replace" error handler does it, in every Unicode encoding we write.
TEST(EncodeText, InvalidUtf8BecomesReplacementCharacters) {
    // The expected text is given as code points, so the number of replacement characters can be
    // read off directly.
    struct Case {
        std::string text;
        std::u32string written;
    };
    // A part is as long as the bytes could still begin a valid sequence. E2 82 could, so it counts
    // once. ED A0 could not, because only 80 to 9F may follow ED, so each byte of ED A0 80 counts
    // by itself. For the same reason F4 90 80 80, which would lie above 0x10FFFF, gives four.
    const Case cases[] = {
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xE2\x82", U"\uFFFD"},
        {"\xE2\x82\xACx\x80", U"\u20ACx\uFFFD"},
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x9F\x98", U"\uFFFD"},
        {"\xF0\x9F\x98"
         "A",
         U"\uFFFDA"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xC3", U"\uFFFD"},
    };
    for (const Case& test : cases) {
        const std::string expected = utf32le(test.written);
        EXPECT_EQ(hex(encodeText(test.text, kCpUtf32LE, false)), hex(expected)) << hex(test.text);
        // UTF-32 LE is checked byte by byte first; its decoded form then serves as the expected
        // UTF-8 for the other encodings, which are tested by writing and reading back.
        const std::string replaced = decodeText(expected, kCpUtf32LE);
        for (const int codePage : {kCpUtf16LE, kCpUtf16BE, kCpUtf32BE, kCpUtf7})
            EXPECT_EQ(hex(decodeText(encodeText(test.text, codePage, false), codePage)), hex(replaced))
                << codePage << ": " << hex(test.text);
    }
}

// Any bytes at all, read as any code page and written back: nothing may crash or read out of
// bounds (the sanitizer builds watch for that), and the Unicode readers give valid UTF-8.
TEST(TextCodecs, ArbitraryBytesInEveryCodePage) {
    // Besides the 24 named pages, the list holds three unknown numbers: -1, 4 and 65003.
    const int codePages[] = {0,     1,     2,     3,     5,     100,   101,   102,   103,
                             1200,  1201,  1250,  1251,  1252,  1253,  12000, 12001, 54936,
                             64999, 65000, 65001, 65002, 88591, 88592, -1,    4,     65003};
    // Plus, hyphen and slash appear twice so that runs start and end often; the blank, dot, tilde
    // and backslash lie outside the Base64 alphabet and break runs off.
    const std::string utf7Heavy = "++--//AZaz09 .~\\";
    std::mt19937 random(7);
    for (int round = 0; round < 1500; ++round) {
        std::string bytes(random() % 48, '\0');
        // Odd rounds use the UTF-7 alphabet and even rounds any byte values, since purely random
        // bytes would rarely form a run.
        const bool fromUtf7Alphabet = round % 2 == 1;
        for (char& b : bytes)
            b = fromUtf7Alphabet ? utf7Heavy[random() % utf7Heavy.size()] : static_cast<char>(random());
        for (const int codePage : codePages) {
            const std::string text = decodeText(bytes, codePage);
            // UTF-8 and the pages without a converter are not checked for valid output, because
            // they hand ill-formed bytes back as they came.
            const bool unicodeReader =
                codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001;
            const bool singleByteReader = codePage == 0 || (codePage >= 1250 && codePage <= 1253) ||
                                          codePage == 88591 || codePage == 88592;
            // UTF-7 reading keeps bytes that are no UTF-7; from ASCII alone it makes valid UTF-8.
            const bool utf7Reader = codePage == 64999 || codePage == 65000;
            if (unicodeReader || singleByteReader || (utf7Reader && fromUtf7Alphabet)) {
                ASSERT_TRUE(isValidUtf8(text)) << codePage << ": " << hex(bytes);
            }

            // The random bytes now play the part of the text, so encodeText receives ill-formed
            // UTF-8. A mark is requested in every third round, which meets both odd and even
            // rounds.
            const std::string written = encodeText(bytes, codePage, round % 3 == 0);
            if (unicodeReader || utf7Reader) {
                // UTF-7 needs no condition on the alphabet here, because the bytes being read were
                // produced by the writer and not drawn at random.
                ASSERT_TRUE(isValidUtf8(decodeText(written, codePage))) << codePage << ": " << hex(bytes);
            }
        }
        const int detected = detectEncodingOfBytes(bytes).codePage;
        // Pages such as 1252, 88591 or 64999 are absent because detection cannot tell them apart:
        // unmarked content that has high bytes and is not UTF-8 is reported as 1.
        const int detectable[] = {0,    1,     100,   101,   102,   103,   1200,
                                  1201, 12000, 12001, 54936, 65000, 65001, 65002};
        ASSERT_NE(std::find(std::begin(detectable), std::end(detectable), detected), std::end(detectable))
            << detected << ": " << hex(bytes);
    }
}

} // namespace
} // namespace quillarc
