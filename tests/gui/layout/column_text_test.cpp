/*
 * Checks the path from tab-separated text to column positions. parseColumnCell turns one cell into
 * text, a bold flag and an optional colour; parseColumnText splits text into lines of such cells;
 * columnPositions measures those lines to find where each column starts. FixedMeasurer replaces a
 * real font so that the positions can be worked out by hand.
 */
#include "gui/layout/ColumnText.h"

#include <gmock/gmock.h>

namespace quillarc {
namespace {

using testing::ElementsAre;

TEST(ColumnText, CellFormattingCodes) {
    struct Case {
        const char* cell;
        bool formatting;
        ColumnCell expected;
    };
    // Codes count just at the start of a cell, in either order, and the blank after them is
    // dropped. A malformed or unknown code disappears without effect, but its text stays. With
    // formatting off, the cell is kept literally.
    const Case cases[] = {
        {"\\b\\c007500 Associated", true, {"Associated", true, 0x007500}},
        {"\\c9B0000\\b Not associated", true, {"Not associated", true, 0x9B0000}},
        {"\\c9b0000 lower-case digits", true, {"lower-case digits", false, 0x9B0000}},
        {"\\b", true, {"", true, std::nullopt}},
        {"\\cXYZ123 bad colour is ignored", true, {"bad colour is ignored", false, std::nullopt}},
        {"\\c12345 five digits", true, {"five digits", false, std::nullopt}},
        {"\\x unknown code", true, {"unknown code", false, std::nullopt}},
        {"plain \\b text", true, {"plain \\b text", false, std::nullopt}},
        {"\\b\\c007500 formatting off", false, {"\\b\\c007500 formatting off", false, std::nullopt}},
        {"", true, {"", false, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseColumnCell(c.cell, c.formatting), c.expected) << c.cell;
}

ColumnCell plain(const char* text) {
    return {text, false, std::nullopt};
}

TEST(ColumnText, LinesAndCells) {
    // Covers both line endings. Blanks before a tab belong to the cell, so "Status: " keeps its
    // last one and the third line starts with a cell of one blank.
    const auto lines =
        parseColumnText("File Extension:\tqks\r\nStatus: \t\\b\\c9B0000 Other\n \t/usr/bin/x", true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], ElementsAre(plain("File Extension:"), plain("qks")));
    EXPECT_THAT(lines[1], ElementsAre(plain("Status: "), ColumnCell{"Other", true, 0x9B0000}));
    EXPECT_THAT(lines[2], ElementsAre(plain(" "), plain("/usr/bin/x")));
    EXPECT_TRUE(parseColumnText("", true).empty());
    // Two tabs in a row enclose an empty cell, which still counts, so later cells keep their
    // column.
    EXPECT_EQ(parseColumnText("a\t\tc", false)[0].size(), 3u);
}

// Every code point is 10 pixels wide, 12 in bold.
class FixedMeasurer : public TextMeasurer {
public:
    int width(std::string_view utf8, const TextStyle& style) override {
        return static_cast<int>(utf8.size()) * (style.bold ? 12 : 10);
    }
    int textHeight() override { return 20; }
};

TEST(ColumnText, ColumnsStartAfterTheWidestEarlierCellPlusTheGap) {
    FixedMeasurer measurer;
    // Column 0: widest is "File Extension:" (15 x 10); column 1: the bold "Associated" (10 x 12)
    // is wider than "qks" and than the short third line.
    const auto lines = parseColumnText("File Extension:\tqks\nStatus: \t\\b Associated\tx\n\ty", true);
    // The second line has three cells, so there are three positions, though the other lines have
    // two. The width of "x" in the last column moves nothing.
    EXPECT_THAT(columnPositions(lines, measurer),
                ElementsAre(0, 150 + kColumnGap, 150 + kColumnGap + 120 + kColumnGap));
    EXPECT_TRUE(columnPositions({}, measurer).empty());
}

} // namespace
} // namespace quillarc
