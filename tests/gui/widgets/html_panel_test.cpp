/*
 * Drives a MarkupPanel the way a user does: a test assigns markup, reads the link and hint areas
 * that the layout produced, sends mouse or key events at them and compares the addresses that
 * arrive in the fixture's list. Other tests check sizes, areas and painted pixels without opening
 * anything. Expected heights are worked out from the panel's own font, so they hold for whatever
 * font is installed. Areas are laid out anew for each text, so they are read after setHTML.
 */
#include "gui/widgets/MarkupPanel.h"
#include "gui/widgets/ModalSeam.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gmock/gmock.h>
#include <memory>

namespace quillarc {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class MarkupPanelTest : public testing::Test {
protected:
    MarkupPanelTest() : panel(std::make_unique<MarkupPanel>()) {
        panel->show();
        // Collects the address of each opened link in the list, including links of other panels
        // that a test creates itself.
        opener =
            std::make_unique<ScopedWebOpener>([this](const QString& address) { opened.push_back(address); });
    }

    // Unit for the expected heights and positions, because the height of a text line depends on
    // the font in use.
    int lineHeight() const { return QFontMetrics(panel->font()).height(); }

    // For an area from (0, 0) to (14, 14) this gives (7, 7), well inside the link.
    static QPoint centreOf(const MarkupArea& area) {
        return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    }

    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(panel.get(), button, {}, at);
    }

    void moveTo(QPoint at) {
        // The event goes straight to the panel, so the real mouse pointer plays no part. No button
        // is held, which makes it a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(panel.get(), &move);
    }

    std::unique_ptr<MarkupPanel> panel;
    // Must stay declared before the opener: members are destroyed in reverse order, and the
    // opener's callback writes into this list.
    std::vector<QString> opened;
    std::unique_ptr<ScopedWebOpener> opener;
};

TEST_F(MarkupPanelTest, NewPanelDefaults) {
    EXPECT_EQ(panel->size(), QSize(250, 50));
    EXPECT_EQ(panel->ParagraphHeight(), 10);
    EXPECT_EQ(panel->ParagraphHeight2(), 10);
    // Blue sits in the high byte here, so 0xFF0000 is blue. Markup colours run the other way, with
    // ff0000 as red; the painting test below checks both.
    EXPECT_EQ(panel->LinkColor(), 0xFF0000u);
    EXPECT_EQ(panel->TransparentColorBitmapRes(), kColorNone);
    EXPECT_FALSE(panel->AutoSize());
    // An empty text is one line high.
    panel->setPadding(4);
    // The bottom padding is added to the general one and doesn't replace it, hence 4 above the
    // line and 4 + 3 below it.
    panel->setPaddingBottom(3);
    EXPECT_EQ(panel->ContentHeight(), 4 + lineHeight() + 4 + 3);
}

TEST_F(MarkupPanelTest, RewritesOnAssignmentOnly) {
    panel->setAutoCreateLinks(true);
    panel->setAutoCreateLineBreaks(true);
    // Two rewrites happen here: the bare address becomes a link to itself, and the line break
    // becomes a paragraph mark.
    panel->setHTML(QStringLiteral("see tevrano.com/x here\r\nnext"));
    EXPECT_EQ(panel->HTML(), QStringLiteral("see <a=tevrano.com/x>tevrano.com/x</a> here<p>next"));
    // Switching the flags later leaves the assigned text alone.
    panel->setAutoCreateLinks(false);
    panel->setAutoCreateLineBreaks(false);
    EXPECT_EQ(panel->HTML(), QStringLiteral("see <a=tevrano.com/x>tevrano.com/x</a> here<p>next"));
    // With both flags off the text is stored as given, down to the line break at its end.
    panel->setHTML(QStringLiteral("see tevrano.com/x here\r\n"));
    EXPECT_EQ(panel->HTML(), QStringLiteral("see tevrano.com/x here\r\n"));
}

TEST_F(MarkupPanelTest, ClickOpensTheCompletedAddress) {
    struct Case {
        const char* target;
        const char* appendix;
        const char* part;
        const char* expected;
    };
    const Case cases[] = {
        {"www.tevrano.com/x", "", "", "http://www.tevrano.com/x"},
        {"tevrano.com/x", "&rf=qkhwen", "Tevrano.COM", "http://www.tevrano.com/x&rf=qkhwen"},
        {"es.tevrano.com/y", "&rf=qkhwen", "tevrano.de", "http://es.tevrano.com/y"},
    };
    for (const Case& c : cases) {
        // The list grows with each click, and ElementsAre below demands exactly one entry.
        opened.clear();
        panel->setURLAppendix(QString::fromUtf8(c.appendix));
        panel->setURLAppendixForURLPart(QString::fromUtf8(c.part));
        panel->setHTML(QStringLiteral("Go <a=") + QString::fromUtf8(c.target) +
                       QStringLiteral(">there</a> now"));
        // An assertion, not an expectation, because the next line indexes the list.
        ASSERT_EQ(panel->linkAreas().size(), 1u);
        click(centreOf(panel->linkAreas()[0]));
        EXPECT_THAT(opened, ElementsAre(QString::fromUtf8(c.expected))) << c.target;
    }
}

TEST_F(MarkupPanelTest, ClickOutsideALinkOrWithTheRightButtonOpensNothing) {
    panel->setHTML(QStringLiteral("Go <a=tevrano.com/x>there</a> now"));
    ASSERT_EQ(panel->linkAreas().size(), 1u);
    const MarkupArea area = panel->linkAreas()[0];
    click(QPoint(area.left - 2, area.top + 2));
    click(QPoint(area.right + 1, area.top + 2));
    // The bottom edge is exclusive: a click on row area.bottom is already below the link.
    click(QPoint(area.left + 2, area.bottom));
    click(centreOf(area), Qt::RightButton);
    EXPECT_THAT(opened, IsEmpty());
}

// Tab reaches the links one by one between the controls around the panel; Enter and Space open
// the focused one, and a screen reader's press opens a link too. A text without links takes no
// focus.
TEST_F(MarkupPanelTest, TheKeyboardAndScreenReadersReachEveryLink) {
    QWidget window;
    // Qt's default Tab order follows the order of creation, so the panel has to be created between
    // the two line edits.
    auto* before = new QLineEdit(&window);
    auto* text = new MarkupPanel(&window);
    auto* after = new QLineEdit(&window);
    text->setGeometry(0, 30, 300, 100);
    after->move(0, 140);
    text->setHTML(QStringLiteral("<a=tevrano.com/a>one</a> and <a=tevrano.com/b>two</a>"));
    window.show();
    window.activateWindow();
    // Keyboard focus is only granted in an active window; without this wait the hasFocus checks
    // would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(text->hasFocus());
    EXPECT_EQ(text->focusedLink(), 0);
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(text->focusedLink(), 1);
    QTest::keyClick(text, Qt::Key_Return);
    // From the last link Tab leaves the panel instead of wrapping round to the first.
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(text->focusedLink(), 1) << "Shift+Tab comes back to the last link";
    QTest::keyClick(text, Qt::Key_Backtab);
    // Shift+Tab has moved from link 1 to link 0, so Space opens address a after Return opened b;
    // the list below keeps that order.
    QTest::keyClick(text, Qt::Key_Space);
    EXPECT_THAT(opened, ElementsAre(QStringLiteral("http://www.tevrano.com/b"),
                                    QStringLiteral("http://www.tevrano.com/a")));

    // Links are the accessible children of the panel, counted from 0 in text order, so child 1 is
    // "two".
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(text)->child(1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(QAccessible::Name), QStringLiteral("two"));
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened.back(), QStringLiteral("http://www.tevrano.com/b"));

    // Taking the links away must drop both the focus policy and the accessible children, or Tab
    // would stop at a panel with nothing to open.
    text->setHTML(QStringLiteral("no links"));
    EXPECT_EQ(text->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(text)->childCount(), 0);
}

TEST_F(MarkupPanelTest, WrappedLinkOpensOnlyFromItsLastLine) {
    // At 80 pixels the eight words need several lines, yet the link still yields a single area.
    panel->resize(80, 200);
    panel->setHTML(QStringLiteral("<a=tevrano.com/x>word word word word word word word word</a>"));
    ASSERT_EQ(panel->linkAreas().size(), 1u);
    const MarkupArea area = panel->linkAreas()[0];
    // A top below 0 shows that the area doesn't start on the first line. The click in the middle
    // of that line therefore misses, although link text is drawn there.
    EXPECT_GT(area.top, 0);
    click(QPoint(5, lineHeight() / 2));
    EXPECT_THAT(opened, IsEmpty());
    click(QPoint(area.left + 2, area.top + 2));
    EXPECT_THAT(opened, ElementsAre(QStringLiteral("http://www.tevrano.com/x")));
}

TEST_F(MarkupPanelTest, HoverShowsTheHandOverLinksAndTheHintOverHintAreas) {
    panel->setHTML(QStringLiteral("<hint=Tip text>aa <a=tevrano.com/x>link</a></hint> plain"));
    ASSERT_EQ(panel->linkAreas().size(), 1u);
    ASSERT_EQ(panel->hintAreas().size(), 1u);
    moveTo(centreOf(panel->linkAreas()[0]));
    EXPECT_EQ(panel->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(panel->toolTip(), QStringLiteral("Tip text"));
    // This point lies on "aa", inside the hint but before the link: the hand goes away while the
    // tip stays.
    moveTo(QPoint(2, 2));
    EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(panel->toolTip(), QStringLiteral("Tip text"));
    // Five pixels past the hint the tip has to be cleared, not merely left unchanged.
    moveTo(QPoint(panel->hintAreas()[0].right + 5, 2));
    EXPECT_EQ(panel->toolTip(), QString());
}

TEST_F(MarkupPanelTest, PicturesComeFromTheResourcesWhateverTheCase) {
    // The second link holds no visible width, so its left and right are both 14. It spans one text
    // line that ends at the icon's bottom: with a line height of 17 its top would be 14 - 17 = -3.
    panel->setHTML(QStringLiteral("<a=ab><img=ICON_Ok_small></a><a=cd><img=no_such_icon></a>"));
    // The 14 x 14 icon moves the pen right and to its bottom line; the missing one leaves it.
    EXPECT_THAT(panel->linkAreas(),
                ElementsAre(MarkupArea{"ab", 0, 0, 14, 14}, MarkupArea{"cd", 14, 14 - lineHeight(), 14, 14}));
}

TEST_F(MarkupPanelTest, AutoSizeTakesTheContentHeight) {
    panel->resize(100, 50);
    panel->setAutoSize(true);
    panel->setHTML(QStringLiteral("one two three four five six seven eight nine ten"));
    EXPECT_GT(panel->ContentHeight(), 2 * lineHeight());
    EXPECT_EQ(panel->height(), panel->ContentHeight());
    EXPECT_EQ(panel->sizeHint().height(), panel->ContentHeight());
    EXPECT_GT(panel->heightForWidth(60), panel->heightForWidth(400));
    // Only the width matters in this call: at 400 pixels the ten words fit on one line, and the
    // panel shrinks to that height by itself.
    panel->resize(400, panel->height());
    EXPECT_EQ(panel->height(), lineHeight());
}

TEST_F(MarkupPanelTest, AutoSizeInALayoutAnswersHeightForWidth) {
    QWidget owner;
    auto* layout = new QVBoxLayout(&owner);
    layout->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; addWidget hands it to the owner, which deletes it at the end of
    // the test.
    auto* inner = new MarkupPanel;
    layout->addWidget(inner);
    inner->setAutoSize(true);
    inner->setHTML(QStringLiteral("one two three four five six seven eight nine ten"));
    owner.resize(90, 400);
    owner.show();
    // Lets the layout do its pass, which gives the panel the full 90 pixels because the margins
    // are zero.
    QApplication::processEvents();
    EXPECT_EQ(inner->width(), 90);
    EXPECT_EQ(inner->height(), inner->ContentHeight());
    EXPECT_EQ(inner->height(), inner->heightForWidth(90));
    EXPECT_GT(inner->height(), 2 * lineHeight());
}

TEST_F(MarkupPanelTest, PaintsColoursInWebOrder) {
    panel->setHTML(QStringLiteral("<b><col=ff0000>MMMM</col><a=tevrano.com/x>MMMM</a></b>"));
    const QImage image = panel->grab().toImage();
    bool red = false;
    bool blue = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The limits leave room for smoothed glyph edges: one nearly pure pixel of each colour
            // anywhere in the picture is enough.
            red = red || (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60);
            blue = blue || (pixel.blue() > 200 && pixel.red() < 60 && pixel.green() < 60);
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
}

} // namespace
} // namespace quillarc
