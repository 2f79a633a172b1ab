/*
 * Pins down the text and geometry rules of the custom controls, first on plain functions with
 * numbers counted by hand, then on real widgets. The function tests cover caption joining,
 * mnemonics, wrapping, heights, padding and picture placement. The button tests work out the
 * expected sizes from the control's own font, so they are not tied to one font. Tests that send
 * mouse events or need a layout pass show a window and wait until it is exposed. The picture tests
 * render the control with grab() and compare single pixels with the source picture.
 */
#include "gui/layout/CustomControls.h"
#include "gui/widgets/MultiLineButtons.h"
#include "gui/widgets/PaddingButton.h"
#include "gui/widgets/RawPanel.h"
#include "gui/widgets/StretchImage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <type_traits>

namespace quillarc {
namespace {

using testing::ElementsAre;

// Every character is 10 pixels wide, so expected line breaks can be counted by hand.
int tenPerCharacter(const std::string& text) {
    // size() counts bytes, so the figure is right only for captions of one-byte characters, as
    // used in these tests.
    return 10 * static_cast<int>(text.size());
}

TEST(CaptionText, LineBreaksJoinIntoOneParagraph) {
    struct Case {
        const char* caption;
        const char* joined;
    };
    // The results fit a rule in which CR and LF each turn into a blank and each pair of blanks
    // then shrinks to one. CR LF gives two blanks and so ends as one, and "Save \nsize" gets there
    // the same way.
    for (const Case& c : {
             Case{"Save window\r\nsize", "Save window size"},
             Case{"Save\rwindow\nsize", "Save window size"},
             Case{"Save \nsize", "Save size"},
             // A single pass over pairs: four blanks become two, three leave two.
             Case{"Save\r\n\r\nsize", "Save  size"},
             Case{"a   b", "a  b"},
             Case{"no break", "no break"},
             Case{"", ""},
         })
        EXPECT_EQ(joinCaptionLines(c.caption), c.joined) << c.caption;
}

TEST(CaptionText, MnemonicMarksTakeNoRoom) {
    struct Case {
        const char* caption;
        const char* shown;
    };
    // In "a&&&b" the first two marks give one visible "&" and the third belongs to the b, which
    // leaves "a&b". A mark at the very end has no character to underline and stays visible.
    for (const Case& c : {Case{"&Save", "Save"}, Case{"Save && load", "Save & load"}, Case{"a&&&b", "a&b"},
                          Case{"end&", "end&"}, Case{"plain", "plain"}})
        EXPECT_EQ(withoutMnemonics(c.caption), c.shown) << c.caption;
}

TEST(CaptionText, WrapsGreedilyAtBlanks) {
    struct Case {
        const char* caption;
        int width;
        std::vector<std::string> lines;
    };
    // A line is full only when the next word would exceed the width: "one two" needs 70, so it
    // fits in 70 but not in 69. A word wider than the room is never cut; "verylongword" needs 120
    // and still gets its own line. Runs of blanks between words count as one, and a caption
    // without words gives one empty line, not an empty list.
    const Case cases[] = {
        {"one two three", 70, {"one two", "three"}}, // "one two" is exactly 70 wide
        {"one two three", 69, {"one", "two", "three"}},
        {"one two three", 130, {"one two three"}},
        {"a verylongword b", 50, {"a", "verylongword", "b"}},
        {"verylongword", 10, {"verylongword"}},
        {"a  b", 30, {"a b"}},
        {"   ", 30, {""}},
        {"", 30, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapCaption(c.caption, c.width, tenPerCharacter), c.lines)
            << c.caption << " in " << c.width;
}

TEST(CaptionText, PreferredHeightCountsLinesOnlyWhenTheCaptionDoesNotFit) {
    // Box room 20, line height 15, the toolkit's one-line height 19.
    struct Case {
        const char* caption;
        int controlWidth;
        int height;
    };
    // The caption's room is the control width less 20. At 109 that is 89, so "Save size" with its
    // 90 breaks into two lines of 15, which makes 30. At 60 the room is 40 and each of the three
    // words takes a line, hence 45. The empty caption keeps the one-line height even though 10 -
    // 20 is negative.
    for (const Case& c : {
             Case{"Save size", 111, 19}, // 90 wide, 91 available
             Case{"Save size", 110, 15}, // at least as wide as the room: one wrapped line
             Case{"Save size", 109, 30},
             Case{"Save window size", 60, 45},
             Case{"", 10, 19},
         }) {
        const MultiLineMetrics metrics{c.controlWidth, 20, 15, 19};
        EXPECT_EQ(multiLinePreferredHeight(c.caption, metrics, tenPerCharacter), c.height)
            << c.caption << " at " << c.controlWidth;
    }
    EXPECT_THAT(multiLineCaptionLines("Save window size", {60, 20, 15, 19}, tenPerCharacter),
                ElementsAre("Save", "window", "size"));
    // The caption is 160 wide and 181 - 20 leaves 161, the smallest room that counts as fitting
    // without a wrap.
    EXPECT_THAT(multiLineCaptionLines("Save window size", {181, 20, 15, 19}, tenPerCharacter),
                ElementsAre("Save window size"));
}

TEST(PaddedButtonSize, IsTheCaptionPlusPaddingOnBothSides) {
    // Padding counts twice per direction: 60 + 2 * 12 = 84 and 15 + 2 * 4 = 23.
    EXPECT_EQ(paddedButtonSize({60, 15}, 12, 4), (CaptionBox{84, 23}));
    EXPECT_EQ(paddedButtonSize({60, 15}, 0, 0), (CaptionBox{60, 15}));
}

TEST(StretchGeometry, PlacesThePictureByOrientation) {
    struct Case {
        int controlWidth, controlHeight, imageWidth, imageHeight;
        HorizontalPlacement horizontal;
        VerticalPlacement vertical;
        ImageOrigin origin;
    };
    // Centring halves the free space: (730 - 500) / 2 = 115, and (81 - 80) / 2 = 0 because integer
    // division drops the half. Right and bottom use the whole free space, here 230 and 1. With the
    // larger picture, (100 - 201) / 2 is -50, not -51.
    for (const Case& c : {
             Case{730, 81, 500, 80, ohLeft, ovTop, {0, 0}},
             Case{730, 81, 500, 80, ohCenter, ovMiddle, {115, 0}},
             Case{730, 81, 500, 80, ohRight, ovBottom, {230, 1}},
             Case{731, 90, 500, 80, ohCenter, ovMiddle, {115, 5}},
             // A larger picture overhangs; the halving rounds toward zero, not down.
             Case{100, 50, 201, 81, ohCenter, ovMiddle, {-50, -15}},
             Case{100, 50, 201, 81, ohRight, ovBottom, {-101, -31}},
         }) {
        EXPECT_EQ(stretchImageOrigin(c.controlWidth, c.controlHeight, c.imageWidth, c.imageHeight,
                                     c.horizontal, c.vertical),
                  c.origin)
            << c.controlWidth << "x" << c.controlHeight << " " << c.horizontal << "/" << c.vertical;
    }
}

TEST(StretchGeometry, OutsideThePictureTheNearestEdgeGivesTheColour) {
    struct Case {
        int controlIndex, origin, size, source;
    };
    // The source index is the control index less the origin, held within 0 and size - 1. So 116 -
    // 115 gives 1, 114 - 115 = -1 becomes 0, and 729 becomes 499. A negative origin skips the
    // hidden part: 0 - (-50) = 50.
    for (const Case& c : {
             Case{0, 0, 500, 0},
             Case{499, 0, 500, 499},
             Case{500, 0, 500, 499},
             Case{729, 0, 500, 499},
             Case{0, 115, 500, 0},
             Case{114, 115, 500, 0},
             Case{115, 115, 500, 0},
             Case{116, 115, 500, 1},
             Case{0, -50, 201, 50},
             Case{5, 3, 1, 0},
         })
        EXPECT_EQ(stretchSourceIndex(c.controlIndex, c.origin, c.size), c.source)
            << c.controlIndex << " from " << c.origin << " size " << c.size;
}

TEST(PaddingButton, SizesItselfToCaptionAndPadding) {
    PaddingButton button(QStringLiteral("Load Settings File..."));
    // Measuring with the button's own font keeps the expected sizes independent of the font
    // installed on the machine.
    const QFontMetrics metrics(button.font());
    const int captionWidth = metrics.horizontalAdvance(QStringLiteral("Load Settings File..."));
    EXPECT_EQ(button.PaddingHorizontal(), 12);
    EXPECT_EQ(button.PaddingVertical(), 3);
    EXPECT_TRUE(button.AutoSize());
    EXPECT_EQ(button.size(), QSize(captionWidth + 24, metrics.height() + 6));

    // The button is never shown and has no layout, so the setter itself has to bring the new size
    // about at once.
    button.setPaddingVertical(4);
    EXPECT_EQ(button.size(), QSize(captionWidth + 24, metrics.height() + 8));
    EXPECT_EQ(button.sizeHint(), button.size());

    button.setPaddingHorizontal(20);
    EXPECT_EQ(button.size(), QSize(captionWidth + 40, metrics.height() + 8));

    // A mnemonic's "&" is not shown and takes no room.
    button.setText(QStringLiteral("&Save"));
    EXPECT_EQ(button.size(),
              QSize(metrics.horizontalAdvance(QStringLiteral("Save")) + 40, metrics.height() + 8));

    // With auto size off, the longer caption must leave the width that "Save" had with its 2 * 20
    // of padding.
    button.setAutoSize(false);
    button.setText(QStringLiteral("Load Settings File..."));
    EXPECT_EQ(button.width(), metrics.horizontalAdvance(QStringLiteral("Save")) + 40) << "no auto size";
}

TEST(PaddingButton, FollowsItsFont) {
    PaddingButton button(QStringLiteral("Save"));
    QFont larger = button.font();
    // QFont::pointSize() is -1 for a font sized in pixels, so the doubling relies on a default
    // font given in points.
    larger.setPointSize(larger.pointSize() * 2);
    button.setFont(larger);
    const QFontMetrics metrics(larger);
    EXPECT_EQ(button.size(),
              QSize(metrics.horizontalAdvance(QStringLiteral("Save")) + 24, metrics.height() + 6));
}

// The twins MultiLineCheckBox and MultiLineRadioButton share every rule.
template <class Button> class MultiLineButtonTest : public testing::Test {
protected:
    // Lets a shared test branch at compile time where the twins differ, for example on a second
    // click.
    static constexpr bool isCheckBox = std::is_same_v<Button, MultiLineCheckBox>;

    // Holds the control without a layout, like the settings pages do.
    QWidget page;
};

using MultiLineButtons = testing::Types<MultiLineCheckBox, MultiLineRadioButton>;
TYPED_TEST_SUITE(MultiLineButtonTest, MultiLineButtons);

TYPED_TEST(MultiLineButtonTest, NarrowedBelowCaptionAndBoxRoomItGrowsToTwoLines) {
    const QString caption = QStringLiteral("Save automatically");
    // The fixture depends on the template parameter, so its members are reached through this->.
    // The page owns the button and deletes it.
    auto* button = new TypeParam(caption, &this->page);
    EXPECT_TRUE(button->WordWrap());
    EXPECT_TRUE(button->AutoSize());
    this->page.resize(600, 200);
    this->page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&this->page));

    const QFontMetrics metrics(button->font());
    // The width of "ww" stands for the room that the box and its gap take beside the caption. One
    // line is enough only above this sum.
    const int needed = metrics.horizontalAdvance(caption) + metrics.horizontalAdvance(QStringLiteral("ww"));
    const int oneLine = button->height();
    EXPECT_GT(button->width(), needed) << "a wide control keeps the caption on one line";
    EXPECT_EQ(oneLine, button->sizeHint().height());

    // These two calls go one pixel to either side of the limit. Both ask for the one-line height,
    // but below the limit the control overrides it with two font heights and keeps the width it
    // was given.
    button->resize(needed + 1, oneLine);
    EXPECT_EQ(button->height(), oneLine);
    button->resize(needed - 1, oneLine);
    EXPECT_EQ(button->height(), 2 * metrics.height());
    EXPECT_EQ(button->width(), needed - 1);
    // The two-line height is passed back in on purpose: shrinking to one line has to come from the
    // control, not from the caller.
    button->resize(needed + 40, button->height());
    EXPECT_EQ(button->height(), oneLine) << "widened again, it is one line high";
}

TYPED_TEST(MultiLineButtonTest, AClickOnTheSecondCaptionLineChecksIt) {
    auto* button = new TypeParam(QStringLiteral("Save automatically"), &this->page);
    this->page.resize(600, 200);
    this->page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&this->page));
    const QFontMetrics metrics(button->font());
    button->resize(metrics.horizontalAdvance(QStringLiteral("Save automa")), button->height());
    // The click below proves something only if there is a second line, so the test stops here when
    // the caption has not wrapped.
    ASSERT_EQ(button->height(), 2 * metrics.height());

    // Two pixels above the lower edge lies well inside the second line, outside the area of a
    // one-line button.
    const QPoint secondLine(button->width() / 2, button->height() - 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, secondLine);
    EXPECT_TRUE(button->isChecked());
    // A second click clears a check box, while a radio button that is already checked stays
    // checked.
    if constexpr (TestFixture::isCheckBox) {
        QTest::mouseClick(button, Qt::LeftButton, {}, secondLine);
        EXPECT_FALSE(button->isChecked());
    }
}

TYPED_TEST(MultiLineButtonTest, ALineBreakInTheCaptionBecomesABlank) {
    TypeParam button(QStringLiteral("Save window\r\nsize"));
    EXPECT_EQ(button.text(), QStringLiteral("Save window size"));

    // Wrapping is switched off before the new caption is set, so the break must survive. Switching
    // it on again must join the caption already held, without another setText().
    button.setWordWrap(false);
    button.setText(QStringLiteral("Save\nsize"));
    EXPECT_EQ(button.text(), QStringLiteral("Save\nsize")) << "only a wrapping caption is joined";
    button.setWordWrap(true);
    EXPECT_EQ(button.text(), QStringLiteral("Save size"));
}

TYPED_TEST(MultiLineButtonTest, WithoutWordWrapItIsTheToolkitsOneLineButton) {
    const QString caption = QStringLiteral("Save automatically on closing");
    TypeParam button(caption);
    using Toolkit = std::conditional_t<TestFixture::isCheckBox, QCheckBox, QRadioButton>;
    // The toolkit's own button with the same caption gives the expected size, so no
    // style-dependent number is written down here.
    const Toolkit plain(caption);
    button.setWordWrap(false);
    EXPECT_EQ(button.size(), plain.sizeHint());
    button.resize(40, button.height());
    // A layout asks for a height matching the width only when this is true, so false makes it
    // treat the control as a one-line button.
    EXPECT_FALSE(button.hasHeightForWidth());
    EXPECT_EQ(button.sizeHint(), plain.sizeHint());
}

TYPED_TEST(MultiLineButtonTest, InALayoutTheHeightFollowsTheGivenWidth) {
    const QString caption = QStringLiteral("Save automatically");
    auto* layout = new QVBoxLayout(&this->page);
    // Without margins the button is exactly as wide as the page. The stretch added below takes up
    // the spare height, so the button gets just the height it asks for.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new TypeParam(caption);
    layout->addWidget(button);
    layout->addStretch();
    const QFontMetrics metrics(button->font());
    const int needed = metrics.horizontalAdvance(caption) + metrics.horizontalAdvance(QStringLiteral("ww"));
    this->page.resize(needed - 1, 200);
    this->page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&this->page));
    // The two checks that follow make sense only if the window really got the narrow width it
    // asked for.
    EXPECT_EQ(this->page.width(), needed - 1);
    EXPECT_EQ(button->width(), needed - 1);
    EXPECT_EQ(button->height(), 2 * metrics.height());
}

TEST(RawPanel, StartsAsAPlainHundredPixelSquare) {
    RawPanel panel;
    EXPECT_EQ(panel.size(), QSize(100, 100));
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(panel.Color(), RawPanel::kColorDefault);
    EXPECT_FALSE(panel.autoFillBackground());
    EXPECT_FALSE(panel.AutoSize());
}

TEST(RawPanel, ClickComesOnThePressForEveryButton) {
    RawPanel panel;
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // A new spy for each button starts at zero, so clicks of an earlier round cannot hide a
        // missing one. Press and release are sent separately to show which of them emits the
        // signal.
        QSignalSpy clicks(&panel, &RawPanel::OnClick);
        QTest::mousePress(&panel, button, {}, QPoint(50, 50));
        EXPECT_EQ(clicks.count(), 1) << "before the release, button " << button;
        QTest::mouseRelease(&panel, button, {}, QPoint(50, 50));
        EXPECT_EQ(clicks.count(), 1) << "nothing more on the release, button " << button;
    }
}

TEST(RawPanel, AutoSizeFitsVisibleChildrenAndShrinksToNothingWithout) {
    // Children of a window that is not on screen report isVisible() as false. The unshown round
    // therefore makes sure that a child counts unless it was hidden explicitly.
    for (bool shown : {false, true}) {
        QWidget window;
        auto* panel = new RawPanel(&window);
        auto* first = new QWidget(panel);
        first->setGeometry(10, 5, 40, 30);
        auto* second = new QWidget(panel);
        second->setGeometry(0, 50, 20, 10);
        if (shown) {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        panel->setAutoSize(true);
        // The size reaches to the farthest right and bottom edges, measured from the panel's
        // corner: max(10 + 40, 0 + 20) = 50 and max(5 + 30, 50 + 10) = 60.
        EXPECT_EQ(panel->size(), QSize(50, 60)) << "shown " << shown;

        second->hide();
        EXPECT_EQ(panel->size(), QSize(50, 35)) << "shown " << shown;
        first->hide();
        EXPECT_EQ(panel->size(), QSize(0, 0)) << "shown " << shown;
        first->show();
        EXPECT_EQ(panel->size(), QSize(50, 35)) << "shown " << shown;
        first->resize(60, 30);
        if (!shown) {
            // Size changes of children that are not on screen yet reach the panel on showing.
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        // The first child now ends at 10 + 60 = 70; its lower edge is still 5 + 30 = 35.
        EXPECT_EQ(panel->size(), QSize(70, 35)) << "shown " << shown;
        // Deleting a child takes it out of its parent. The second one is still hidden, so nothing
        // is left to enclose.
        delete first;
        EXPECT_EQ(panel->size(), QSize(0, 0)) << "shown " << shown;
    }
}

TEST(RawPanel, AutoSizeWithALayoutTakesTheLayoutsSize) {
    QWidget window;
    auto* panel = new RawPanel(&window);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(3, 3, 3, 3);
    auto* child = new QWidget;
    child->setFixedSize(40, 20);
    layout->addWidget(child);
    panel->setAutoSize(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The child's 40 x 20 plus a margin of 3 on each side makes 46 x 26.
    EXPECT_EQ(panel->size(), QSize(46, 26));
    child->hide();
    // Layouts react to hiding and showing through posted events, so these have to be delivered
    // before the size is checked. With no visible child the margins do not count either: the panel
    // is 0 x 0, not 6 x 6.
    QApplication::processEvents();
    EXPECT_EQ(panel->size(), QSize(0, 0));
    child->show();
    QApplication::processEvents();
    EXPECT_EQ(panel->size(), QSize(46, 26));
}

TEST(RawPanel, APlainColourFillsAndTheSpecialValuesDoNot) {
    RawPanel panel;
    panel.setColor(0x00336699); // blue 0x33, green 0x66, red 0x99
    EXPECT_TRUE(panel.autoFillBackground());
    // QColor takes red first, so the bytes of the value appear in reverse order. grab() renders
    // the panel without showing it.
    EXPECT_EQ(panel.grab().toImage().pixelColor(50, 50), QColor(0x99, 0x66, 0x33));
    // The first special value follows a plain colour, so it must switch the fill off again, not
    // merely leave it off.
    for (std::uint32_t special : {RawPanel::kColorNone, RawPanel::kColorDefault}) {
        panel.setColor(special);
        EXPECT_FALSE(panel.autoFillBackground()) << std::hex << special;
        EXPECT_EQ(panel.Color(), special);
    }
}

// A 500 x 80 picture in which every pixel has its own colour: red and blue give the column,
// green the row, so each sampled control pixel tells which picture pixel it came from.
QImage numberedPicture() {
    QImage picture(500, 80, QImage::Format_RGB32);
    // Columns run to 499 and do not fit in one byte, so blue carries the rest: column 44 has red
    // 44 and blue 100, column 300 has red 44 and blue 101. Green reaches at most 79 * 3 = 237 and
    // cannot overflow.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y * 3, 100 + (x >> 8)));
    return picture;
}

class StretchImageTest : public testing::Test {
protected:
    void SetUp() override {
        image.setPicture(picture);
        // The control is 230 columns wider and one row higher than the picture, which leaves a
        // strip at the right and a single row below.
        image.resize(730, 81);
    }
    // Renders the whole control anew on each call, so a setter called just before is already
    // visible in the result.
    QColor shown(int x, int y) { return image.grab().toImage().pixelColor(x, y); }
    // Reads the picture without clamping, so callers pass columns 0 to 499 and rows 0 to 79.
    QColor at(int x, int y) const { return picture.pixelColor(x, y); }

    const QImage picture = numberedPicture();
    StretchImage image;
};

TEST_F(StretchImageTest, HeaderStripContinuesEachRowAndDrawsTheBottomLine) {
    image.setDrawBorderBottom(true);
    EXPECT_EQ(image.OriginalImageWidth(), 500);
    EXPECT_EQ(image.OriginalImageHeight(), 80);
    const QImage face = image.grab().toImage();
    // The grabbed image is measured in device pixels, so this also requires a scale factor of 1.
    // Only then do control and image coordinates agree in the checks below.
    ASSERT_EQ(face.size(), QSize(730, 81));
    for (QPoint p :
         {QPoint(0, 0), QPoint(499, 0), QPoint(0, 79), QPoint(499, 79), QPoint(250, 40), QPoint(257, 3)})
        EXPECT_EQ(face.pixelColor(p), at(p.x(), p.y())) << "unscaled at " << p.x() << "," << p.y();
    for (int y : {0, 1, 40, 79})
        for (int x : {500, 501, 600, 729})
            EXPECT_EQ(face.pixelColor(x, y), at(499, y)) << "right strip at " << x << "," << y;
    // No border colour has been set, so the line must take the palette's dark colour.
    const QRgb shadow = image.palette().color(QPalette::Dark).rgb();
    EXPECT_EQ(image.BorderColor().rgb(), shadow);
    for (int x : {0, 300, 499, 500, 729})
        EXPECT_EQ(face.pixel(x, 80), shadow) << "bottom line at " << x;
}

TEST_F(StretchImageTest, TheStripBelowRepeatsTheLastRowAndTheCornerTheLastPixel) {
    // Rows 80 to 89 now lie below the picture. The bottom line stays off, since it would cover row
    // 89, which is compared here.
    image.resize(730, 90);
    const QImage face = image.grab().toImage();
    for (int y : {80, 85, 89}) {
        for (int x : {0, 123, 499})
            EXPECT_EQ(face.pixelColor(x, y), at(x, 79)) << "below at " << x << "," << y;
        for (int x : {500, 729})
            EXPECT_EQ(face.pixelColor(x, y), at(499, 79)) << "corner at " << x << "," << y;
    }
}

TEST_F(StretchImageTest, CentredAndBottomRightPicturesExtendToAllSides) {
    struct Case {
        HorizontalPlacement horizontal;
        VerticalPlacement vertical;
        QPoint control;
        QPoint source;
    };
    // 730 x 100: centred the picture starts at (115, 10), bottom-right at (230, 20).
    const Case cases[] = {
        {ohCenter, ovMiddle, {115, 10}, {0, 0}},    {ohCenter, ovMiddle, {614, 89}, {499, 79}},
        {ohCenter, ovMiddle, {0, 50}, {0, 40}},     {ohCenter, ovMiddle, {114, 10}, {0, 0}},
        {ohCenter, ovMiddle, {300, 0}, {185, 0}},   {ohCenter, ovMiddle, {300, 9}, {185, 0}},
        {ohCenter, ovMiddle, {0, 0}, {0, 0}},       {ohCenter, ovMiddle, {729, 0}, {499, 0}},
        {ohCenter, ovMiddle, {0, 99}, {0, 79}},     {ohCenter, ovMiddle, {729, 99}, {499, 79}},
        {ohCenter, ovMiddle, {700, 50}, {499, 40}}, {ohCenter, ovMiddle, {300, 95}, {185, 79}},
        {ohRight, ovBottom, {230, 20}, {0, 0}},     {ohRight, ovBottom, {729, 99}, {499, 79}},
        {ohRight, ovBottom, {0, 0}, {0, 0}},        {ohRight, ovBottom, {229, 60}, {0, 40}},
        {ohRight, ovBottom, {500, 19}, {270, 0}},   {ohRight, ovBottom, {729, 0}, {499, 0}},
    };
    // For the centred control point (300, 95) the source column is 300 - 115 = 185, and row 95 -
    // 10 = 85 is held at 79. At the bottom right, (500, 19) gives column 500 - 230 = 270, and row
    // 19 - 20 = -1 is held at 0.
    image.resize(730, 100);
    for (const Case& c : cases) {
        image.setOrientationHorizontal(c.horizontal);
        image.setOrientationVertical(c.vertical);
        EXPECT_EQ(shown(c.control.x(), c.control.y()), at(c.source.x(), c.source.y()))
            << c.horizontal << "/" << c.vertical << " at " << c.control.x() << "," << c.control.y();
    }
}

TEST_F(StretchImageTest, BorderLinesLieOnTheirEdgesInTheBorderColour) {
    image.setBorderColor(QColor(Qt::red));
    image.setDrawBorderTop(true);
    image.setDrawBorderLeft(true);
    image.setDrawBorderRight(true);
    const QImage face = image.grab().toImage();
    // The points in row 80 show that the left and right lines run the full height, even with no
    // bottom line drawn.
    for (QPoint p : {QPoint(300, 0), QPoint(0, 40), QPoint(729, 40), QPoint(0, 80), QPoint(729, 80)})
        EXPECT_EQ(face.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
    EXPECT_EQ(face.pixelColor(300, 80), at(300, 79)) << "no bottom line";
    // One pixel inside the edges the picture shows again, so each line is one pixel thick. Column
    // 728 lies past the picture and repeats column 499.
    EXPECT_EQ(face.pixelColor(1, 1), at(1, 1));
    EXPECT_EQ(face.pixelColor(728, 1), at(499, 1));
}

TEST(StretchImage, WithoutPictureItDrawsNothingAndStartsAtHundredSquare) {
    StretchImage image;
    EXPECT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.OriginalImageWidth(), 0);
    image.setDrawBorderTop(true);
    image.setBorderColor(QColor(Qt::red));
    // Even a border that is switched on is not painted while there is no picture.
    EXPECT_NE(image.grab().toImage().pixelColor(50, 0), QColor(Qt::red));
    // A null picture or a target with no area gives a null image, so callers have to expect one.
    EXPECT_TRUE(stretchedPicture(QImage(), QSize(10, 10), ohLeft, ovTop).isNull());
    EXPECT_TRUE(stretchedPicture(numberedPicture(), QSize(0, 10), ohLeft, ovTop).isNull());
}

TEST(StretchImage, ClickComesOnTheReleaseAndDoubleClickSeparately) {
    StretchImage image;
    image.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
    QSignalSpy clicks(&image, &StretchImage::OnClick);
    QSignalSpy doubleClicks(&image, &StretchImage::OnDblClick);
    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    // mouseDClick() also sends ordinary presses and releases, so the click count is checked only
    // before it.
    QTest::mouseDClick(&image, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(doubleClicks.count(), 1);
}

} // namespace
} // namespace quillarc
