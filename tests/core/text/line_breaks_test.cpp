/*
 * Covers the functions that detect, produce, split at and name line breaks, all of which share one
 * set of numeric kinds. LineBreakOf chooses by a fixed ranking and not by which break comes first
 * in the text, and SplitLines then cuts at that one kind, leaving other breaks inside the lines.
 * Two tests walk the extended list to check that the functions agree: the sequence of a kind must
 * be detected as that kind, and joining the split lines with it must restore the text.
 */
#include "core/text/TextFiles.h"
#include "tests/core/text/TextTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillarc {
namespace {

using testing_text::hex;

// Read in both directions: as a text with the kind to be found in it, and as a kind with the
// sequence it should produce.
struct KindCase {
    const char* text;
    int kind;
};

TEST(LineBreakOf, TakesTheFirstKindInTheFixedOrder) {
    // Many cases put a lower ranked break before a higher one to prove that position does not
    // count: "a\nb\r\nc" gives 1310 although LF comes first. LF followed by CR is no CRLF and
    // gives 10. NEL counts only in its UTF-8 form C2 85, so a bare 85 gives 0.
    const KindCase cases[] = {
        {"", 0},
        {"no break at all", 0},
        {"a\r\nb", 1310},
        {"a\nb\r\nc", 1310},
        {"a\rb\nc\r\n", 1310},
        {"a\nb", 10},
        {"a\rb\nc", 10},
        {"a\n\rb", 10},
        {"a\rb", 13},
        {"a\x15"
         "b\rc",
         13},
        {"a\x15"
         "b",
         21},
        {"a\x0C"
         "b\x15",
         21},
        {"a\x0C"
         "b",
         10000},
        {"a\xC2\x85"
         "b\x0C",
         10000},
        {"a\xC2\x85"
         "b",
         10085},
        {"a\xE2\x80\xA8"
         "b\xC2\x85",
         10085},
        {"a\xE2\x80\xA8"
         "b",
         12028},
        {"a\xE2\x80\xA9"
         "b\xE2\x80\xA8",
         12028},
        {"a\xE2\x80\xA9"
         "b",
         12029},
        {"a\x0B"
         "b\xE2\x80\xA9",
         12029},
        {"a\x0B"
         "b",
         11},
        {"a\x85"
         "b",
         0},
        {"\xE2\x80"
         "b",
         0},
    };
    for (const KindCase& test : cases)
        EXPECT_EQ(LineBreakOf(test.text), test.kind) << hex(test.text);
}

TEST(LineBreakText, GivesTheSequenceOfEachKind) {
    // Numbers that stand for no particular break, such as 0, 2 or 1311, fall back to CRLF. Kind 4
    // is missing because its sequence depends on the platform; the next test covers that.
    const KindCase cases[] = {
        {"\r\n", 1310},
        {"\n", 10},
        {"\r", 13},
        {"\x15", 21},
        {"\x0C", 10000},
        {"\xC2\x85", 10085},
        {"\xE2\x80\xA8", 12028},
        {"\xE2\x80\xA9", 12029},
        {"\x0B", 11},
        {"\r\n", 0},
        {"\r\n", 5},
        {"\r\n", 2},
        {"\r\n", 3},
        {"\r\n", -1},
        {"\r\n", 1311},
        {"\r\n", 100000},
    };
    for (const KindCase& test : cases)
        EXPECT_EQ(LineBreakText(test.kind), test.text) << test.kind;
}

TEST(LineBreakText, SystemIsTheLineBreakOfThePlatform) {
#ifdef _WIN32
    EXPECT_EQ(LineBreakText(kLbSystem), "\r\n");
#else
    EXPECT_EQ(LineBreakText(kLbSystem), "\n");
#endif
}

TEST(LineBreakText, EveryListedKindIsDetectedFromItsOwnSequence) {
    // CRLF contains both LF and CR, so this holds for 1310 only as long as the pair ranks above
    // its parts.
    for (const int kind : LineBreakList(true))
        EXPECT_EQ(LineBreakOf("one" + LineBreakText(kind) + "two"), kind);
}

struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
};

TEST(SplitLines, CutsOnlyAtTheDetectedSequence) {
    // A text with n breaks of the detected kind gives n + 1 lines, so "a\n" ends with an empty
    // line and an empty text gives one empty line. The last case passes its length explicitly
    // because the text contains a zero byte.
    const SplitCase cases[] = {
        {"a\r\nb\nc", {"a", "b\nc"}},
        {"", {""}},
        {"single line", {"single line"}},
        {"a\n", {"a", ""}},
        {"\n", {"", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb\r", {"a", "", "b\r"}},
        {"\r\na\r\n", {"", "a", ""}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\nb\rc", {"a", "b\rc"}},
        {"x\x15y", {"x", "y"}},
        {"x\x0Cy\x0C", {"x", "y", ""}},
        {"x\xC2\x85y", {"x", "y"}},
        {"x\xE2\x80\xA8y\xE2\x80\xA9z", {"x", "y\xE2\x80\xA9z"}},
        {"x\xE2\x80\xA9y", {"x", "y"}},
        {"x\x0By", {"x", "y"}},
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const SplitCase& test : cases) {
        std::vector<std::string> lines;
        SplitLines(test.text, lines);
        EXPECT_EQ(lines, test.lines) << hex(test.text);
    }
}

TEST(SplitLines, AppendsToTheList) {
    std::vector<std::string> lines{"kept"};
    SplitLines("one\r\ntwo", lines);
    SplitLines("", lines);
    // The empty text of the second call adds the final empty entry, and "kept" shows that the list
    // is not cleared.
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "one", "two", ""}));
}

TEST(SplitLines, JoiningTheLinesGivesTheTextBack) {
    for (const int kind : LineBreakList(true)) {
        const std::string separator = LineBreakText(kind);
        // Three separators make four lines: "first", an empty one, "third" and an empty one at the
        // end.
        const std::string text = "first" + separator + separator + "third" + separator;
        std::vector<std::string> lines;
        SplitLines(text, lines);
        // This must stop the test on failure, because lines[0] is read next.
        ASSERT_EQ(lines.size(), 4u) << kind;
        std::string joined = lines[0];
        // Starting at 1 puts separators between lines only; the empty last line brings back the
        // one at the end of the text.
        for (std::size_t i = 1; i < lines.size(); ++i)
            joined += separator + lines[i];
        EXPECT_EQ(joined, text) << kind;
    }
}

struct LineBreakNameCase {
    int kind;
    const char* longName;
    const char* shortName;
    const char* abbreviation;
};

TEST(LineBreakNames, GiveDisplayNamesShortNamesAndAbbreviations) {
    // For the real breaks the long and short names are the same text, and the abbreviation is its
    // part before the dash. For the other kinds the abbreviation equals the short name, so 2 gives
    // AUTO for both.
    const LineBreakNameCase cases[] = {
        {1310, "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)",
         "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)", "CRLF"},
        {10, "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)",
         "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)", "LF"},
        {13, "CR - Classic Mac OS, Apple II, Commodore (U+000D)",
         "CR - Classic Mac OS, Apple II, Commodore (U+000D)", "CR"},
        {21, "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)",
         "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)", "NL"},
        {10000, "FF - Unicode Form Feed (U+000C)", "FF - Unicode Form Feed (U+000C)", "FF"},
        {10085, "NEL - Unicode New Line (U+0085)", "NEL - Unicode New Line (U+0085)", "NEL"},
        {12028, "LS - Unicode Line Seperator (U+2028)", "LS - Unicode Line Seperator (U+2028)", "LS"},
        {12029, "PS - Unicode Paragraph Separator (U+2029)", "PS - Unicode Paragraph Separator (U+2029)",
         "PS"},
        {11, "VT - Vertical Tab (U+000B)", "VT - Vertical Tab (U+000B)", "VT"},
        {2, "Auto Detect", "AUTO", "AUTO"},
        {3, "Keep", "KEEP", "KEEP"},
        {4, "System", "SYSTEM", "SYSTEM"},
        {5, "BINARY", "BINARY", "BINARY"},
        {0, "Unknown", "UNKOWN", "UNKOWN"},
        {1, "Unknown", "UNKOWN", "UNKOWN"},
        {-10, "Unknown", "UNKOWN", "UNKOWN"},
        {1311, "Unknown", "UNKOWN", "UNKOWN"},
    };
    for (const LineBreakNameCase& test : cases) {
        EXPECT_EQ(LineBreakName(test.kind, true), test.longName) << test.kind;
        EXPECT_EQ(LineBreakName(test.kind, false), test.shortName) << test.kind;
        EXPECT_EQ(LineBreakAbbreviation(test.kind), test.abbreviation) << test.kind;
    }
}

TEST(LineBreakList, ShortAndExtendedLists) {
    EXPECT_EQ(LineBreakList(false), (std::vector<int>{1310, 10, 13}));
    // The extended list starts with the short one and follows the same ranking that LineBreakOf
    // uses.
    EXPECT_EQ(LineBreakList(true), (std::vector<int>{1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11}));
}

} // namespace
} // namespace quillarc
