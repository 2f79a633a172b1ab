/*
 * Feeds small markup strings through the layout, the number parser, the markup rewriter, the link
 * completion and the plain reading, and compares the results with values worked out by hand. The
 * layout tests go through the lay() helpers, which pair a measurer with fixed character widths
 * with a canvas that records its calls, so expected positions are simple multiples of 10, 12 and
 * 20. Most of them run as a table of markup, width, drawn runs and content height; cases needing
 * margins, colours, areas or a pen kept between passes have tests of their own. The reading tests
 * lay out the same markup a second time, so that both ways of finding links are held to one
 * answer.
 */
#include "gui/layout/MarkupLayout.h"
#include "gui/layout/MarkupLinks.h"
#include "gui/layout/MarkupReading.h"

#include <gmock/gmock.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace quillarc {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Every code point is 10 pixels wide, 12 in bold; a line is 20 pixels high.
class FixedMeasurer : public TextMeasurer {
public:
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes C3 A9
    // count once and measure 10 pixels, or 12 in bold. The input is not checked for being
    // well-formed.
    int width(std::string_view utf8, const TextStyle& style) override {
        int codePoints = 0;
        for (const char c : utf8)
            codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return codePoints * (style.bold ? 12 : 10);
    }
    int textHeight() override { return 20; }
};

// One call to the canvas, in the order made. Positions are the ones the layout passed, with y as
// the top of the run.
struct Drawn {
    int x;
    int y;
    std::string text; // a picture as "[name]"
    bool bold = false;
    MarkupColor color = kColorDefault;

    // Compares position and text only, so the tables can leave out style and colour. A test that
    // cares about bold or colour has to read those fields itself.
    friend bool operator==(const Drawn& a, const Drawn& b) {
        return a.x == b.x && a.y == b.y && a.text == b.text;
    }
    // Gives failure messages a readable form such as (10,20,"cd"); GoogleTest picks this operator
    // up for printing.
    friend std::ostream& operator<<(std::ostream& out, const Drawn& d) {
        return out << "(" << d.x << "," << d.y << ",\"" << d.text << "\")";
    }
};

// Records what is drawn; knows two pictures.
class RecordingCanvas : public MarkupCanvas {
public:
    // The text arrives as a view, so it is copied into a string that still exists when the test
    // looks at it after the pass.
    void drawText(int x, int y, std::string_view utf8, const TextStyle& style, MarkupColor color) override {
        drawn.push_back({x, y, std::string(utf8), style.bold, color});
    }
    // An unknown name records nothing and returns no size, which lets the tests check that the pen
    // then stays where it was. For a known name the returned size is what the layout moves the pen
    // by.
    std::optional<PictureSize> drawPicture(int x, int y, std::string_view name) override {
        // The transparent std::less<> lets find() take the string_view directly, without building
        // a std::string for each lookup.
        static const std::map<std::string, PictureSize, std::less<>> kPictures = {{"pic", {30, 40}},
                                                                                  {"icon32", {32, 32}}};
        const auto found = kPictures.find(name);
        if (found == kPictures.end())
            return std::nullopt;
        drawn.push_back({x, y, "[" + std::string(name) + "]"});
        return found->second;
    }

    std::vector<Drawn> drawn;
};

// Owns everything a pass produced, because the canvas and the measurer are gone once lay()
// returns.
struct Laid {
    std::vector<Drawn> drawn;
    MarkupLayoutResult result;
};

MarkupGeometry geometryOfWidth(int width) {
    MarkupGeometry geometry;
    geometry.width = width;
    return geometry;
}

// The other two overloads end up here. The remembered pen belongs to the caller and is both read
// and written, so passing the same object twice carries positions from one pass into the next.
Laid lay(std::string_view markup, const MarkupGeometry& geometry, RememberedPen& remembered) {
    FixedMeasurer measurer;
    RecordingCanvas canvas;
    MarkupLayoutResult result = layoutMarkup(markup, geometry, remembered, measurer, canvas);
    return {std::move(canvas.drawn), std::move(result)};
}

// Starts from a fresh remembered pen, so no call made through this overload can influence another.
Laid lay(std::string_view markup, const MarkupGeometry& geometry) {
    RememberedPen remembered;
    return lay(markup, geometry, remembered);
}

Laid lay(std::string_view markup, int width = 100) {
    return lay(markup, geometryOfWidth(width));
}

// One row of the table: markup and width go in, the runs and the height must come out. The name
// becomes part of the test's name, so it has to be unique and made of letters and digits.
struct LayoutCase {
    const char* name;
    const char* markup;
    int width;
    std::vector<Drawn> drawn;
    int contentHeight;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class MarkupLayoutTable : public testing::TestWithParam<LayoutCase> {};

// The runs must match in number and order as well as in position. For "ab cdef ghij" at width 100,
// the whole text would need 120 pixels; the last blank that fits comes after "ab cdef", so "ghij"
// goes to y = 20 and the height is 20 + 20 = 40.
TEST_P(MarkupLayoutTable, DrawsRunsAtTheirPositions) {
    const LayoutCase& c = GetParam();
    const Laid laid = lay(c.markup, c.width);
    EXPECT_THAT(laid.drawn, ElementsAreArray(c.drawn));
    EXPECT_EQ(laid.result.contentHeight, c.contentHeight);
}

// Width 100 holds nine plain code points: a line must end before x = 100.
INSTANTIATE_TEST_SUITE_P(
    Runs, MarkupLayoutTable,
    testing::Values(
        LayoutCase{"EmptyTextIsOneLine", "", 100, {}, 20},
        LayoutCase{"BlankOnlyRunBetweenTagsIsDropped",
                   "<b>bold</b> <b>next</b>",
                   100,
                   {{0, 0, "bold"}, {48, 0, "next"}},
                   20},
        LayoutCase{
            "BlankInsideALongerRunStays", "x<b>y</b> z", 100, {{0, 0, "x"}, {10, 0, "y"}, {22, 0, " z"}}, 20},
        LayoutCase{"CapitalAndUnknownTagsAreText",
                   "a<B>b<foo>",
                   100,
                   {{0, 0, "a"}, {10, 0, "<B>"}, {40, 0, "b"}, {50, 0, "<foo>"}},
                   20},
        LayoutCase{"UnknownTagIsNotWrapped",
                   "abcdefgh<unknown>",
                   100,
                   {{0, 0, "abcdefgh"}, {80, 0, "<unknown>"}},
                   20},
        LayoutCase{
            "UnmatchedClosingTagsAreText", "</a></hint>", 100, {{0, 0, "</a>"}, {40, 0, "</hint>"}}, 20},
        LayoutCase{"TooShortValuesAreText",
                   "<a=x><hint=><img=>",
                   100,
                   {{0, 0, "<a=x>"}, {50, 0, "<hint=>"}, {120, 0, "<img=>"}},
                   20},
        LayoutCase{
            "ColourTagOfOtherLengthIsText", "<col=1234>a", 200, {{0, 0, "<col=1234>"}, {100, 0, "a"}}, 20},
        LayoutCase{"ColourTagWithoutHexDigitsVanishes",
                   "<col=zzzzzz>a<col=xyz>b",
                   100,
                   {{0, 0, "a"}, {10, 0, "b"}},
                   20},
        LayoutCase{"ClosingBracketInTextIsText", "a>b", 100, {{0, 0, "a>b"}}, 20},
        LayoutCase{"OpenBracketWithoutCloseIsText", "a<b>c<d e", 100, {{0, 0, "a"}, {10, 0, "c<d e"}}, 20},
        LayoutCase{"LongWordBreaksBetweenCodePoints",
                   "abcdefghijklmnopqrstuvwxyz",
                   100,
                   {{0, 0, "abcdefghi"}, {0, 20, "jklmnopqr"}, {0, 40, "stuvwxyz"}},
                   60},
        LayoutCase{
            "WrapsAtTheLastBlankThatFits", "ab cdef ghij", 100, {{0, 0, "ab cdef"}, {0, 20, "ghij"}}, 40},
        LayoutCase{"WordThatExactlyFillsTheLineEndsBeforeTheBlank",
                   "abcdefghi jk",
                   100,
                   {{0, 0, "abcdefghi"}, {0, 20, "jk"}},
                   40},
        LayoutCase{"IdeographsBreakAnywhere",
                   "abcdef \xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B",
                   100,
                   {{0, 0, "abcdef \xE4\xB8\x80\xE4\xBA\x8C"}, {0, 20, "\xE4\xB8\x89\xE5\x9B\x9B"}},
                   40},
        LayoutCase{
            "LatinWordsBreakOnlyAtBlanks", "abcdef ghijkl", 100, {{0, 0, "abcdef"}, {0, 20, "ghijkl"}}, 40},
        LayoutCase{"NeverSplitsAUtf8Sequence",
                   "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                   40,
                   {{0, 0, "\xC3\xA9\xC3\xA9\xC3\xA9"}, {0, 20, "\xC3\xA9\xC3\xA9\xC3\xA9"}},
                   40},
        LayoutCase{"RestOfWhichNothingFitsStaysOnTheLine",
                   "<column=5>abc</column>def",
                   100,
                   {{0, 0, "abc"}, {0, 20, "def"}},
                   40},
        LayoutCase{"FirstWordThatDoesNotFitStartsANewLine",
                   "abcdef<b></b> ghijk",
                   100,
                   {{0, 0, "abcdef"}, {0, 20, "ghijk"}},
                   40},
        LayoutCase{
            "FirstWordThatFitsStaysWithItsBlank", "abc<b></b> de", 100, {{0, 0, "abc"}, {30, 0, " de"}}, 20},
        LayoutCase{"LineBreaks",
                   "a<p>b<p2>c<br>d",
                   100,
                   {{0, 0, "a"}, {0, 30, "b"}, {0, 60, "c"}, {0, 80, "d"}},
                   100},
        LayoutCase{
            "ColumnNarrowsTheLine", "<column=50>aaaa bbbb", 100, {{0, 0, "aaaa"}, {0, 20, "bbbb"}}, 40},
        LayoutCase{
            "EndXFromTheRightLimit", "<setendx=50>aaaa bbbb", 100, {{0, 0, "aaaa"}, {0, 20, "bbbb"}}, 40},
        LayoutCase{
            "ColumnEndsAtTheRightLimit", "<column=50></column>aaaa bbbb", 100, {{0, 0, "aaaa bbbb"}}, 20},
        LayoutCase{"PenMovesAndHexValues",
                   "<setx=$10>a<movex=-6>b<movey=5>c<sety=1>d",
                   100,
                   {{16, 0, "a"}, {20, 0, "b"}, {30, 5, "c"}, {40, 1, "d"}},
                   25},
        LayoutCase{"InvalidNumbersChangeNothing",
                   "<setx=1x>a<movex=>b<sety=99999999999>c",
                   100,
                   {{0, 0, "a"}, {10, 0, "b"}, {20, 0, "c"}},
                   20},
        LayoutCase{
            "LowestYCountsForTheHeight", "<sety=100>a<sety=0>b", 100, {{0, 100, "a"}, {10, 0, "b"}}, 120},
        LayoutCase{
            "PictureMovesThePen", "a<img=pic>b", 100, {{0, 0, "a"}, {10, 0, "[pic]"}, {40, 20, "b"}}, 40},
        LayoutCase{"UnknownPictureLeavesThePen", "a<img=nothing>b", 100, {{0, 0, "a"}, {10, 0, "b"}}, 20}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

// Six runs come from one line of markup, and style and colour change independently: "</b>" ends
// bold at "e" but leaves the colour alone.
TEST(MarkupLayout, StyleAndColourCarryOverRuns) {
    const Laid laid = lay("a<col=102030>b<b>c<col=f80>d</b>e</col>f");
    // Stops the test on a wrong count, since the loop below indexes two arrays of six with the
    // position of the run.
    ASSERT_EQ(laid.drawn.size(), 6u);
    // Markup gives red first, the stored value has red in the lowest byte: 102030 becomes
    // 0x302010. Three digits are doubled, so f80 means ff8800 and becomes 0x0088FF. The "</col>"
    // goes straight to the default colour, not back to the first of the two nested colours.
    const MarkupColor expected[] = {kColorDefault, 0x302010, 0x302010, 0x0088FF, 0x0088FF, kColorDefault};
    const bool bold[] = {false, false, true, true, false, false};
    for (std::size_t i = 0; i < laid.drawn.size(); ++i) {
        EXPECT_EQ(laid.drawn[i].color, expected[i]) << laid.drawn[i];
        EXPECT_EQ(laid.drawn[i].bold, bold[i]) << laid.drawn[i];
    }
}

// Unlike "</col>", the end of a link restores the colour that was set before it: "c" is red again,
// as "a" was.
TEST(MarkupLayout, LinkTakesTheLinkColourAndGivesTheOldOneBack) {
    MarkupGeometry geometry = geometryOfWidth(200);
    geometry.linkColor = 0x123456;
    const Laid laid = lay("<col=ff0000>a<a=tevrano.com/x>link</a>c", geometry);
    ASSERT_EQ(laid.drawn.size(), 3u);
    EXPECT_EQ(laid.drawn[0].color, 0x0000FFu);
    EXPECT_EQ(laid.drawn[1].color, 0x123456u);
    EXPECT_EQ(laid.drawn[2].color, 0x0000FFu);
    // The area is left, top, right, bottom. "a" takes 10 pixels and "link" 40, so it spans x from
    // 10 to 50 on the first line.
    EXPECT_THAT(laid.result.links, ElementsAre(MarkupArea{"tevrano.com/x", 10, 0, 50, 20}));
}

// The 14 code points need 140 pixels, so the link breaks after "aaaa bbbb". Its one area covers
// just "cccc", from (0,20) to (40,40); the three lookups probe the first line, the inside of that
// area and a point right of it.
TEST(MarkupLayout, WrappedLinkIsClickableOnlyOnItsLastLine) {
    const Laid laid = lay("<a=tevrano.com/x>aaaa bbbb cccc</a>");
    EXPECT_THAT(laid.drawn, ElementsAre(Drawn{0, 0, "aaaa bbbb"}, Drawn{0, 20, "cccc"}));
    EXPECT_THAT(laid.result.links, ElementsAre(MarkupArea{"tevrano.com/x", 0, 20, 40, 40}));
    EXPECT_EQ(linkAreaAt(laid.result.links, 5, 5), nullptr);
    EXPECT_NE(linkAreaAt(laid.result.links, 5, 25), nullptr);
    EXPECT_EQ(linkAreaAt(laid.result.links, 45, 25), nullptr);
}

// An area comes into being at the closing tag. The second hint and the link are still open when
// the text ends and leave nothing behind, and a hint that is never closed does not set hintsUsed
// either.
TEST(MarkupLayout, HintAreasAndOpenAreasAtTheEnd) {
    const Laid laid = lay("<hint=tip>ab</hint><hint=open>c<a=xy>d");
    EXPECT_THAT(laid.result.hints, ElementsAre(MarkupArea{"tip", 0, 0, 20, 20}));
    EXPECT_TRUE(laid.result.links.empty());
    EXPECT_TRUE(laid.result.hintsUsed);
    EXPECT_FALSE(lay("<hint=open>c").result.hintsUsed);
}

// The two areas overlap between 5 and 10, so the point (6,6) lies in both and shows which one
// wins. At (15,15) only the second one is left.
TEST(MarkupLayout, AreaLookupTakesTheFirstLinkAndTheLastHint) {
    const std::vector<MarkupArea> areas = {{"first", 0, 0, 10, 10}, {"second", 5, 5, 20, 20}};
    EXPECT_EQ(linkAreaAt(areas, 6, 6)->text, "first");
    EXPECT_EQ(linkAreaAt(areas, 15, 15)->text, "second");
    EXPECT_EQ(linkAreaAt(areas, 10, 0), nullptr); // right and bottom are outside
    EXPECT_EQ(hintTextAt(areas, 6, 6), "second");
    EXPECT_EQ(hintTextAt(areas, 30, 30), "");
}

TEST(MarkupLayout, MarginsSetXAndSetStartX) {
    MarkupGeometry geometry = geometryOfWidth(200);
    geometry.padding = 10;
    geometry.paddingLeft = 5;
    geometry.paddingTop = 2;
    geometry.paddingBottom = 3;
    geometry.startX = 4;
    geometry.startY = 1;
    // S = 10 + 5 + 4; the first line at 10 + 2 + 1; "<setx=>" is absolute.
    EXPECT_THAT(lay("ab<setx=5>cd", geometry).drawn, ElementsAre(Drawn{19, 13, "ab"}, Drawn{5, 13, "cd"}));
    // Empty markup still counts as one line of 20 pixels: 13 above it, then the padding of 10 and
    // the bottom padding of 3 below, 46 in all.
    EXPECT_EQ(lay("", geometry).result.contentHeight, 13 + 20 + 10 + 3);
    // "<setstartx=>" adds the margins but not StartX; an invalid value still returns the pen.
    EXPECT_THAT(lay("<setstartx=30>ab<br>cd", geometry).drawn,
                ElementsAre(Drawn{45, 13, "ab"}, Drawn{45, 33, "cd"}));
    // The invalid value moves the pen back to the start of the line at x = 19, so "cd" is drawn
    // over "ab".
    EXPECT_THAT(lay("ab<setstartx=zz>cd", geometry).drawn,
                ElementsAre(Drawn{19, 13, "ab"}, Drawn{19, 13, "cd"}));
}

// The whole text is 120 pixels wide and only 100 are available. "aaaa bbbb" ends at x = 10 + 90 =
// 100, before the limit, and "cc" starts the next line at the left margin again.
TEST(MarkupLayout, RightMarginsAndEndXNarrowTheLine) {
    MarkupGeometry geometry = geometryOfWidth(140);
    geometry.padding = 10;
    geometry.paddingRight = 10;
    geometry.endX = 10;
    // Lines run from x = 10 to 140 - 10 - 10 - 10 = 110.
    EXPECT_THAT(lay("aaaa bbbb cc", geometry).drawn,
                ElementsAre(Drawn{10, 10, "aaaa bbbb"}, Drawn{10, 30, "cc"}));
}

// After "ab" the pen is at x = 20, which "<remx>" stores; "<remy>" stores y = 20 after the break.
// "<setremx>" then puts "ef" at x = 20, and "gh" follows at 40 because "<setremy>" changes y
// alone.
TEST(MarkupLayout, RememberedPenOutlivesThePass) {
    RememberedPen remembered;
    const MarkupGeometry geometry = geometryOfWidth(200);
    EXPECT_THAT(lay("ab<remx><br><remy>cd<setremx>ef<setremy>gh", geometry, remembered).drawn,
                ElementsAre(Drawn{0, 0, "ab"}, Drawn{0, 20, "cd"}, Drawn{20, 20, "ef"}, Drawn{40, 20, "gh"}));
    EXPECT_EQ(remembered.x, 20);
    EXPECT_EQ(remembered.y, 20);
    // The second pass is given the same object, so it can use positions that were stored by the
    // first one. A new object here would lose them.
    EXPECT_THAT(lay("<setremx><setremy>x", geometry, remembered).drawn, ElementsAre(Drawn{20, 20, "x"}));
}

// A list of icons with a title and description beside each, made from nothing but pen moves. Each
// entry stores its top y, draws the icon 3 pixels lower in column 0, returns to the stored y and
// continues in a column starting at x = 55.
TEST(MarkupLayout, IconListEntries) {
    const std::string entry =
        "<setstartx=0><remy><movey=3><hint=tevrano.com/a><a=tevrano.com/a><img=icon32></a>"
        "</hint><setremy><setstartx=55><b>Title</b><br>";
    // Two entries in a row show that positions do not leak from one to the next. The first ends on
    // the line at y = 40, and "<p>" moves down 30 pixels, one and a half lines, so the second
    // begins at y = 70 and its icon at 73.
    const Laid laid = lay(entry + "one two three four five<p>" + entry + "x<p>", 200);
    // The text column is 145 pixels wide: the description wraps inside it.
    EXPECT_THAT(laid.drawn,
                ElementsAre(Drawn{0, 3, "[icon32]"}, Drawn{55, 0, "Title"}, Drawn{55, 20, "one two three"},
                            Drawn{55, 40, "four five"}, Drawn{0, 73, "[icon32]"}, Drawn{55, 70, "Title"},
                            Drawn{55, 90, "x"}));
    EXPECT_THAT(laid.result.links, ElementsAre(MarkupArea{"tevrano.com/a", 0, 3, 32, 35},
                                               MarkupArea{"tevrano.com/a", 0, 73, 32, 105}));
    // The hint and the link carry the same text and enclose the same picture, so their areas must
    // be equal.
    EXPECT_EQ(laid.result.hints, laid.result.links);
    // The last "<p>" moves the pen from y = 90 to 120, and the line begun there counts with its 20
    // pixels although nothing is drawn on it.
    EXPECT_EQ(laid.result.contentHeight, 140);
}

// The values lie close to the limits of a 32-bit int, where adding two of them would be signed
// overflow, which is undefined in C++. The checks ask for a bounded range and not for exact
// positions, so the clamping limits may change within it.
TEST(MarkupLayout, AbsurdNumbersAreClamped) {
    MarkupGeometry geometry = geometryOfWidth(100);
    geometry.lineHeight = 2147483600;
    geometry.paddingBottom = 2147483600;
    const Laid laid =
        lay("<movex=2147483647><movex=2147483647>a<sety=-2147483648><movey=-2147483648>b<p><p>", geometry);
    ASSERT_EQ(laid.drawn.size(), 2u);
    EXPECT_LT(laid.drawn[0].x, 1'000'000'000);
    EXPECT_GT(laid.drawn[1].y, -1'000'000'000);
    // The height adds line heights and bottom padding of about 2^31 each; a sum that wrapped round
    // would show up as a negative number.
    EXPECT_GT(laid.result.contentHeight, 0);
}

// A number is an optional sign, then decimal digits or "$" with hexadecimal digits, and nothing
// before or after. Anything else gives no value, which is different from zero: the layout leaves
// the pen alone for it.
TEST(ParseMarkupNumber, DecimalAndDollarHexadecimal) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // Hexadecimal values may use all 32 bits, so $FFFFFFFF is read as -1, while the decimal
    // 2147483648 is already too large. The smallest value is written as -2147483647 - 1 because
    // the literal 2147483648 does not fit in an int.
    const Case cases[] = {{"12", 12},
                          {"-5", -5},
                          {"+7", 7},
                          {"$ff", 255},
                          {"$FF", 255},
                          {"$FFFFFFFF", -1},
                          {"-$10", -16},
                          {"2147483647", 2147483647},
                          {"-2147483648", -2147483647 - 1},
                          {"2147483648", std::nullopt},
                          {"$100000000", std::nullopt},
                          {"", std::nullopt},
                          {"-", std::nullopt},
                          {"$", std::nullopt},
                          {"1x", std::nullopt},
                          {" 1", std::nullopt},
                          {"ff", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(parseMarkupNumber(c.text), c.expected) << '"' << c.text << '"';
}

// The first flag turns on the replacement of line breaks, the second the search for addresses.
// Only the pair CR LF counts as a break; a lone CR or LF passes through unchanged.
TEST(RewriteMarkup, LineBreaksBecomeParagraphs) {
    EXPECT_EQ(rewriteMarkup("a\r\nb\rc\nd\r\n", true, false), "a<p>b\rc\nd<p>");
    EXPECT_EQ(rewriteMarkup("a\r\nb", false, false), "a\r\nb");
}

// An address needs a blank before it, and after it a blank, the end of the text or a single full
// stop, which stays outside the link. With two full stops the first one therefore belongs to the
// address. Addresses already inside a link tag follow "=" or ">" instead of a blank, so they are
// not wrapped twice.
TEST(RewriteMarkup, BareAddressesBecomeLinks) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"see tevrano.com/x here", "see <a=tevrano.com/x>tevrano.com/x</a> here"},
        {"see tevrano.com/x. Next", "see <a=tevrano.com/x>tevrano.com/x</a>. Next"},
        {"see tevrano.com/x.", "see <a=tevrano.com/x>tevrano.com/x</a>."},
        {"see tevrano.com/x", "see <a=tevrano.com/x>tevrano.com/x</a>"},
        {"see www.tevrano.info/a.b-c.html more",
         "see <a=www.tevrano.info/a.b-c.html>www.tevrano.info/a.b-c.html</a> more"},
        {"see tevrano.com/x.. more", "see <a=tevrano.com/x.>tevrano.com/x.</a>. more"},
        // Without a path, with a capital letter, at the very start, with a long top-level part,
        // followed by a comma: plain.
        {"see tevrano.com here", "see tevrano.com here"},
        {"see tevrano.com/ here", "see tevrano.com/ here"},
        {"see Tevrano.com/x here", "see Tevrano.com/x here"},
        {"tevrano.com/x here", "tevrano.com/x here"},
        {"see tevrano.abcde/x here", "see tevrano.abcde/x here"},
        {"see tevrano.com/x, here", "see tevrano.com/x, here"},
        // The blank between two addresses belongs to the first match.
        {"a tevrano.com/x tevrano.de/y b", "a <a=tevrano.com/x>tevrano.com/x</a> tevrano.de/y b"},
        {"a tevrano.com/x  tevrano.de/y b",
         "a <a=tevrano.com/x>tevrano.com/x</a>  <a=tevrano.de/y>tevrano.de/y</a> b"},
        {"see <a=tevrano.com/x>tevrano.com/x</a> here", "see <a=tevrano.com/x>tevrano.com/x</a> here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewriteMarkup(c.text, false, true), c.expected) << c.text;
}

// With both flags on, a line break right behind an address is not an ending that makes a link. One
// blank in front of the break is enough to change that.
TEST(RewriteMarkup, LineBreakBeforeAnAddressKeepsItPlain) {
    EXPECT_EQ(rewriteMarkup("see tevrano.com/x\r\nnext", true, true), "see tevrano.com/x<p>next");
    EXPECT_EQ(rewriteMarkup("see tevrano.com/x \r\nnext", true, true),
              "see <a=tevrano.com/x>tevrano.com/x</a> <p>next");
}

// A matcher that calls itself for each character would run out of stack on a path this long. The
// expected size is the address twice, 12 bytes plus the path, and 10 more for the two blanks,
// "<a=", ">" and "</a>".
TEST(RewriteMarkup, LongTextsDoNotExhaustTheStack) {
    const std::string path(1'000'000, 'a');
    EXPECT_EQ(rewriteMarkup(" tevrano.com/" + path + " ", false, true).size(), 2 * (12 + path.size()) + 10);
}

TEST(CompleteLinkAddress, SchemeAndAppendix) {
    struct Case {
        const char* target;
        const char* appendix;
        const char* part;
        const char* expected;
    };
    const Case cases[] = {
        {"www.tevrano.com/x", "", "", "http://www.tevrano.com/x"},
        {"tevrano.com/x", "", "", "http://www.tevrano.com/x"},
        {"es.tevrano.com", "", "", "http://es.tevrano.com"},
        {"fr.tevrano.com/a", "", "", "http://fr.tevrano.com/a"},
        {"http://www.tevrano.com", "", "", "http://www.tevrano.com"},
        {"https://www.tevrano.com/a", "", "", "https://www.tevrano.com/a"},
        // Prefixes count with case and only in these forms.
        {"WWW.tevrano.com", "", "", "http://www.WWW.tevrano.com"},
        {"http://tevrano.com", "", "", "http://www.http://tevrano.com"},
        // The appendix goes on unchanged, for a part found without regard to case.
        {"tevrano.com/x", "&rf=qkhwen", "TEVRANO.com", "http://www.tevrano.com/x&rf=qkhwen"},
        {"tevrano.com/x", "&rf=qkhwen", "other.com", "http://www.tevrano.com/x"},
        {"tevrano.com/x", "&rf=qkhwen", "", "http://www.tevrano.com/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completeLinkAddress(c.target, c.appendix, c.part), c.expected) << c.target;
}

} // namespace
} // namespace quillarc

namespace quillarc {
namespace {

// The shown text is kept next to each target, so the cases can be written without counting byte
// offsets.
struct ReadingCase {
    const char* markup;
    const char* text;
    std::vector<std::pair<std::string, std::string>> links; // target, shown text
};

// What a screen reader gets: the shown text, breaks as line feeds, and the same links, in the
// same order, as the layout makes areas for.
TEST(ReadMarkup, ShownTextAndTheLayoutsLinks) {
    // Breaks at either end vanish, and several in a row give one line feed. A link needs a value
    // of more than one character and a closing tag, and a second opening tag replaces the first,
    // which is why "one" belongs to no link. The reading differs from the layout in two places: it
    // keeps the blank between "red" and the picture, and it drops a stray "</a>" that the layout
    // draws as text.
    const ReadingCase cases[] = {
        {"<b>Help</b><p>See <a=tevrano.com/x>the site</a>.",
         "Help\nSee the site.",
         {{"tevrano.com/x", "the site"}}},
        {"<p><p2>a<br><br>b<p>", "a\nb", {}},
        {"<col=FF0000>red</col> <img=logo><hint=tip>x</hint>", "red x", {}},
        {"<a=ab>two</a><a=cd>three, 1 < 2", "twothree, 1 < 2", {{"ab", "two"}}},
        {"<a=x>short target</a> <a=ab>one<a=cd>two</a>", "short target onetwo", {{"cd", "two"}}},
        {"a </a> b < c", "a  b < c", {}},
        {"", "", {}},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.markup);
        const MarkupReading reading = readMarkup(c.markup);
        EXPECT_EQ(reading.text, c.text);
        // begin and end are offsets into the reading's text, with end just past the link. In
        // "Help\nSee the site." the link runs from 9 to 17.
        std::vector<std::pair<std::string, std::string>> links;
        for (const MarkupReading::Link& link : reading.links)
            links.emplace_back(link.target, reading.text.substr(link.begin, link.end - link.begin));
        EXPECT_EQ(links, c.links);
        // Only the targets and their order are compared with the layout, so its positions do not
        // matter here; the width of 1000 keeps these short texts from wrapping.
        const Laid laid = lay(c.markup, 1000);
        ASSERT_EQ(laid.result.links.size(), reading.links.size());
        for (std::size_t i = 0; i < reading.links.size(); ++i)
            EXPECT_EQ(laid.result.links[i].text, reading.links[i].target);
    }
}

} // namespace
} // namespace quillarc
