/*
 * Pins how the leading bytes and the content of a file lead to a code page and a flag for a byte
 * order mark. One case table drives two routes: detectEncodingOfBytes takes the bytes directly,
 * while the fixture writes them to a temporary file and asks DetectEncoding and
 * DetectEncodingAndBom, so the routes must agree. A mark at the start decides first; without one
 * the content counts as ASCII, UTF-8 or ANSI. Other tests move one foreign byte through longer
 * texts and cover paths that cannot be read.
 */
#include "core/text/TextFiles.h"
#include "tests/core/text/TextTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace quillarc {
namespace {

using namespace std::string_literals;
using testing_text::hex;
using testing_text::TempFolder;
using testing_text::writeRaw;

// The bytes are held in a std::string because several cases contain zero bytes, which would end a
// C string early.
struct DetectionCase {
    const char* what;
    std::string bytes;
    int codePage;
    bool hasBom;
};

// The UTF-32 LE mark begins with the UTF-16 LE mark, so the longer one has to be tried first: FF
// FE 00 00 gives 12000, but FF FE 00 gives 1200. Literals are split where a hex digit follows an
// escape, since the escape would otherwise swallow it. Those with zero bytes need the s suffix to
// keep their full length.
const DetectionCase kDetectionCases[] = {
    {"empty", "", 0, false},
    {"one ASCII byte", "A", 0, false},
    {"one high byte is still too short", "\xE4", 0, false},
    {"UTF-8 mark", "\xEF\xBB\xBFK\xC3\xA4se", 65002, true},
    {"UTF-8 mark alone", "\xEF\xBB\xBF", 65002, true},
    {"UTF-7 mark with minus", "+/v8-Hello", 65000, true},
    {"UTF-7 mark before 9", "+/v9l5Q-", 65000, true},
    {"UTF-7 mark before plus", "+/v+", 65000, true},
    {"UTF-7 mark before slash", "+/v/ab", 65000, true},
    {"plus slash v X is no mark", "+/vX-Hello", 0, false},
    {"plus slash v alone is no mark", "+/v", 0, false},
    {"FF FE is UTF-16 LE", "\xFF\xFE", 1200, true},
    {"FF FE 00 00 is UTF-32 LE", "\xFF\xFE\x00\x00"s, 12000, true},
    {"FF FE 00 is UTF-16 LE", "\xFF\xFE\x00"s, 1200, true},
    {"FF FE with text",
     "\xFF\xFE"
     "A\x00"s,
     1200, true},
    {"UTF-32 LE with text",
     "\xFF\xFE\x00\x00"
     "A\x00\x00\x00"s,
     12000, true},
    {"UTF-16 BE",
     "\xFE\xFF\x00"
     "A"s,
     1201, true},
    {"UTF-32 BE", "\x00\x00\xFE\xFF"s, 12001, true},
    {"UTF-1",
     "\xF7\x64\x4C"
     "abc",
     100, true},
    {"SCSU", "\x0E\xFE\xFF", 101, true},
    {"BOCU-1", "\xFB\xEE\x28xyz", 102, true},
    {"UTF-EBCDIC", "\xDD\x73\x66\x73", 103, true},
    {"GB 18030", "\x84\x31\x95\x33", 54936, true},
    {"ASCII letters", "Plain ASCII letters\r\n", 0, false},
    {"UTF-16 text without a mark is ASCII",
     "A\x00"
     "B\x00"s,
     0, false},
    {"a-umlaut in UTF-8", "K\xC3\xA4se", 65001, false},
    {"a-umlaut as one byte", "K\xE4se", 1, false},
    {"lone lead byte at the end", "Kase\xE4", 1, false},
    {"three-byte sequence", "5 \xE2\x82\xAC", 65001, false},
    {"three-byte sequence cut short", "5 \xE2\x82", 1, false},
    {"four-byte sequence", "\xF0\x9F\x98\x80!", 65001, false},
    {"four-byte sequence cut short", "ab\xF0\x9F\x98", 1, false},
    {"continuation byte without lead",
     "ab\x80"
     "cd",
     1, false},
    {"five-byte lead", "ab\xF8\x88\x80\x80\x80", 1, false},
    {"lead followed by ASCII",
     "\xC3"
     "A",
     1, false},
    {"valid then invalid", "\xC3\xA4 and \xE4", 1, false},
    {"overlong forms pass, values are not checked", "\xC0\x80\xED\xA0\x80", 65001, false},
    {"zero bytes are passed over", "a\x00\xC3\xA4\x00"s, 65001, false},
    {"ASCII with zero bytes",
     "a\x00"
     "b"s,
     0, false},
    {"a mark after the start is not one", "x\xEF\xBB\xBF", 65001, false},
    {"a mark after the fifth byte is content", "Hello\xFF\xFE", 1, false},
};

TEST(DetectEncodingOfBytes, FollowsTheMarksThenTheContent) {
    for (const DetectionCase& test : kDetectionCases) {
        const EncodingAndBom found = detectEncodingOfBytes(test.bytes);
        EXPECT_EQ(found.codePage, test.codePage) << test.what << ": " << hex(test.bytes);
        EXPECT_EQ(found.hasBom, test.hasBom) << test.what << ": " << hex(test.bytes);
    }
}

// The content walk skips ASCII in large steps; a single foreign byte must be seen wherever it
// sits, also in the last few bytes.
TEST(DetectEncodingOfBytes, FindsOneForeignByteAtAnyPosition) {
    for (std::size_t length : {9u, 16u, 17u, 64u, 1000u}) {
        for (std::size_t position = 0; position < length; ++position) {
            std::string utf8(length, 'a');
            utf8.replace(position, 1, "\xC3\xA4");
            // The prefix keeps the foreign bytes away from the start even at position 0. The
            // two-byte character replaces one letter, so length 9 makes a text of 12 bytes.
            EXPECT_EQ(detectEncodingOfBytes("xy" + utf8).codePage, 65001) << length << " at " << position;

            std::string ansi(length, 'a');
            // E4 announces a three-byte sequence, but a letter or the end of the text follows, so
            // the content cannot pass as UTF-8 and must be reported as 1.
            ansi[position] = '\xE4';
            EXPECT_EQ(detectEncodingOfBytes("xy" + ansi).codePage, 1) << length << " at " << position;
        }
    }
}

class DetectEncodingFileTest : public testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(DetectEncodingFileTest, ReadsTheFileAndReportsMarksOnRequest) {
    for (const DetectionCase& test : kDetectionCases) {
        // The same path is reused for each case, so writeRaw has to replace the earlier content;
        // leftover bytes would change the next result.
        const std::string file = folder_.file("sample.txt");
        writeRaw(file, test.bytes);
        EXPECT_EQ(DetectEncoding(file, false), test.codePage) << test.what;
        // With marks requested, the flag is folded into the number by adding 100000: a marked
        // UTF-8 file gives 165002, an unmarked one still 65001.
        EXPECT_EQ(DetectEncoding(file, true), test.hasBom ? test.codePage + 100000 : test.codePage)
            << test.what;
        const EncodingAndBom found = DetectEncodingAndBom(file);
        EXPECT_EQ(found.codePage, test.codePage) << test.what;
        EXPECT_EQ(found.hasBom, test.hasBom) << test.what;
    }
}

TEST_F(DetectEncodingFileTest, MissingOrUnreadableFilesAreAscii) {
    // A result of 0 does not prove that a file exists, because an empty file gives 0 as well.
    EXPECT_EQ(DetectEncoding(folder_.file("missing.txt"), true), 0);
    EXPECT_EQ(DetectEncoding(folder_.file("missing/inside.txt"), true), 0);
    EXPECT_EQ(DetectEncoding(folder_.file(""), true), 0) << "a folder";
    EXPECT_EQ(DetectEncoding("", true), 0);
    const EncodingAndBom found = DetectEncodingAndBom(folder_.file("missing.txt"));
    EXPECT_EQ(found.codePage, 0);
    EXPECT_FALSE(found.hasBom);
}

TEST_F(DetectEncodingFileTest, FileNamesAreUtf8) {
    const std::string file = folder_.file("K\xC3\xA4se \xE6\x97\xA5\xE6\x9C\xAC.txt");
    writeRaw(file, "\xFF\xFE"
                   "A\x00"s);
    // A file that could not be opened would give 0, so 101200 also proves that the non-ASCII name
    // reached the right file.
    EXPECT_EQ(DetectEncoding(file, true), 101200);
}

} // namespace
} // namespace quillarc
