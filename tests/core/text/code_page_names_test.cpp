/*
 * Checks the mapping between numeric code page identifiers and their names in both directions. One
 * table feeds two tests: CodePageName must give the long and short name of each row, and
 * CodePageFromName must turn either name back into the same number. Parameterised cases then pin
 * the looser spellings the parser takes and the near misses that come back as 65001. The last test
 * pins which identifiers are offered for selection, and in what order.
 */
#include "core/text/TextFiles.h"

#include <gtest/gtest.h>
#include <string>

namespace quillarc {
namespace {

struct NamedCodePage {
    int codePage;
    const char* longName;
    const char* shortName;
};

// Each name may stand for one identifier only, because the parsing test expects both names of a
// row to lead back to it. Where the two forms do not differ, as for SCSU, the same text is given
// twice.
constexpr NamedCodePage kNamedCodePages[] = {
    {0, "ASCII (7 BIT)", "ASCII"},
    {1, "WINDOWS CODEPAGE (ANSI)", "WINDOWS ANSI"},
    {2, "Auto Detect", "AUTO"},
    {3, "Keep", "KEEP"},
    {5, "BINARY", "BINARY"},
    {100, "UTF-1", "UTF-1"},
    {101, "SCSU", "SCSU"},
    {102, "BOCU-1", "BOCU-1"},
    {103, "UTF-EBCDIC", "UTF-EBCDIC"},
    {1200, "UTF-16 Little Endian", "UTF-16 LE"},
    {1201, "UTF-16 Big Endian", "UTF-16 BE"},
    {1250, "WINDOWS-1250 (Central European)", "WINDOWS-1250"},
    {1251, "WINDOWS-1251 (Cyrillic)", "WINDOWS-1251"},
    {1252, "WINDOWS-1252 (Western European)", "WINDOWS-1252"},
    {1253, "WINDOWS-1253 (Greek)", "WINDOWS-1253"},
    {12000, "UTF-32 Little Endian", "UTF-32 LE"},
    {12001, "UTF-32 Big Endian", "UTF-32 BE"},
    {54936, "GB-18030", "GB-18030"},
    {64999, "UTF-7 ANSI", "UTF-7 ANSI"},
    {65000, "UTF-7", "UTF-7"},
    {65001, "UTF-8", "UTF-8"},
    {65002, "UTF-8 BOM", "UTF-8 BOM"},
    {88591, "LATIN-1 (ISO 8859-1)", "LATIN-1"},
    {88592, "LATIN-2 (ISO 8859-2)", "LATIN-2"},
};

TEST(CodePageNames, EveryIdentifierHasItsLongAndShortName) {
    for (const NamedCodePage& entry : kNamedCodePages) {
        EXPECT_EQ(CodePageName(entry.codePage, true), entry.longName) << entry.codePage;
        EXPECT_EQ(CodePageName(entry.codePage, false), entry.shortName) << entry.codePage;
    }
}

TEST(CodePageNames, UnknownIdentifiersHaveTheUnknownNames) {
    // Most values sit right beside a known identifier: 4 lies in the gap between 3 and 5, and 1254
    // follows 1253. The sum 101200 is the form DetectEncoding returns for a marked UTF-16 LE file,
    // so the offset must be removed before a name is looked up.
    for (const int codePage : {-1, 4, 99, 1199, 1254, 65003, 88593, 100000 + 1200}) {
        EXPECT_EQ(CodePageName(codePage, true), "Unknown") << codePage;
        EXPECT_EQ(CodePageName(codePage, false), "UNKOWN") << codePage;
    }
}

TEST(CodePageNames, EveryNameParsesBackToItsIdentifier) {
    for (const NamedCodePage& entry : kNamedCodePages) {
        EXPECT_EQ(CodePageFromName(entry.longName), entry.codePage) << entry.longName;
        EXPECT_EQ(CodePageFromName(entry.shortName), entry.codePage) << entry.shortName;
    }
}

struct ParsedName {
    const char* text;
    int codePage;
};

// The fixture holds no state; it ties the parameter type to the one test body that both
// instantiations below run.
class CodePageFromNameTest : public testing::TestWithParam<ParsedName> {};

TEST_P(CodePageFromNameTest, ParsesTheName) {
    EXPECT_EQ(CodePageFromName(GetParam().text), GetParam().codePage);
}

// Letter case, blanks, hyphens, underscores, parentheses and the control characters used here make
// no difference to a match: "(UTF)-(1)" gives 100 just as "UTF-1" does. Other punctuation counts,
// so "Latin 1." is among the unmatched names further down.
INSTANTIATE_TEST_SUITE_P(
    Forms, CodePageFromNameTest,
    testing::Values(ParsedName{"UTF8BOM", 65002}, ParsedName{"UTF-8 BOM", 65002},
                    ParsedName{"utf8bom", 65002}, ParsedName{"utf-8 bom", 65002},
                    ParsedName{"Latin-1 (Iso 8859-1)", 88591}, ParsedName{"  \tlatin-2\r\n\x01", 88592},
                    ParsedName{"ISO_8859-2", 88592}, ParsedName{"iso 8859 1", 88591},
                    ParsedName{"US-ASCII", 0}, ParsedName{"ascii 7-bit", 0}, ParsedName{"win-1252", 1252},
                    ParsedName{"Windows-1253 (greek)", 1253}, ParsedName{"windows_1250", 1250},
                    ParsedName{"Win Codepage", 1}, ParsedName{"winansi", 1}, ParsedName{"utf-7", 65000},
                    ParsedName{"UTF 7 ANSI", 64999}, ParsedName{"utf-32-le", 12000},
                    ParsedName{"UTF-32 big endian", 12001}, ParsedName{"UTF16-LE", 1200},
                    ParsedName{"utf-16be", 1201}, ParsedName{"(UTF)-(1)", 100}, ParsedName{"gb 18030", 54936},
                    ParsedName{"auto", 2}, ParsedName{"Auto-Detect", 2}, ParsedName{"keep", 3},
                    ParsedName{"binary", 5}, ParsedName{"bocu-1", 102}, ParsedName{"scsu", 101},
                    ParsedName{"utf-ebcdic", 103}),
    [](const testing::TestParamInfo<ParsedName>& param) { return "Case" + std::to_string(param.index); });

// Names that match no form, including near misses, fall back to UTF-8.
INSTANTIATE_TEST_SUITE_P(Unmatched, CodePageFromNameTest,
                         testing::Values(ParsedName{"", 65001}, ParsedName{"   ", 65001},
                                         ParsedName{"Unknown", 65001}, ParsedName{"UNKOWN", 65001},
                                         ParsedName{"UTF-16", 65001}, ParsedName{"UTF-32", 65001},
                                         ParsedName{"UTF-8 BOM X", 65001}, ParsedName{"Windows-1254", 65001},
                                         ParsedName{"Latin 1.", 65001}, ParsedName{"AUTO DETECT!", 65001},
                                         ParsedName{"Klingon", 65001}),
                         [](const testing::TestParamInfo<ParsedName>& param) {
                             // Test names in GoogleTest may not contain blanks or hyphens, so the
                             // index is used in place of the parsed text.
                             return "Case" + std::to_string(param.index);
                         });

TEST(CodePageList, OffersTheSixteenEncodingsInOrder) {
    // Vector equality compares the order as well. Eight identifiers of the name table are absent
    // here: 2, 3, 5, 100 to 103 and 54936.
    EXPECT_EQ(CodePageList(), (std::vector<int>{0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001,
                                                1200, 1201, 12000, 12001, 64999, 65002}));
}

} // namespace
} // namespace quillarc
