/*
 * Tests the information dialog from two sides: InfoDialogTest owns an InformationDialog and calls
 * it directly, while InfoMenuTest reaches it through the menu entries and keys of a ProgramObject.
 * The window is built on the first ShowDialog, reused while open and deleted after closing, so
 * tests look its parts up by object name each time. Page markup can be asked for without a window.
 * Texts come from a language table shared by the whole process, which is loaded before the dialog
 * is told to change language.
 */
#include "gui/program/ProgramObject.h"
#include "gui/widgets/InformationDialog.h"
#include "gui/widgets/MarkupPanel.h"
#include "gui/widgets/StretchImage.h"
#include "gui/widgets/UiText.h"
#include "gui/widgets/WindowAccessKeys.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace quillarc {
namespace {

// The numbers that LoadLanguage and setLanguage take. They aren't consecutive, and 0 is English.
constexpr int kGerman = 1;
constexpr int kSpanish = 4;
constexpr int kFrench = 6;
constexpr int kRussian = 7;
constexpr int kPolish = 12;
constexpr int kChinese = 5;

// Holds a dialog with fixed years, version and product list, so that expected markup can be
// written out in full. No window exists until a test calls ShowDialog.
class InfoDialogTest : public testing::Test {
protected:
    InfoDialogTest() {
        LoadLanguage(0);
        dialog.ProgYear = QStringLiteral("2019");
        dialog.ProgCompilationYear = QStringLiteral("2020");
        dialog.ProgVersion = QStringLiteral("20.2.24");
        // Returns the same three products for each language. The middle one has the address named
        // as the program's own, so leaving it out has to keep the entries on both sides.
        dialog.OnFetchMakerPages = [](int) {
            InfoMakerPages pages;
            pages.software = {{QStringLiteral("www.tevrano.com/batchmere"), QStringLiteral("batchmere"),
                               QStringLiteral("Batchmere"), QStringLiteral("Renames files")},
                              {QStringLiteral("www.tevrano.com/ownprog"), QStringLiteral("ownprog"),
                               QStringLiteral("Ownprog"), QStringLiteral("The running program")},
                              {QStringLiteral("www.tevrano.com/clipweave"), QStringLiteral("clipweave"),
                               QStringLiteral("Clipweave"), QStringLiteral("Keeps the clipboard")}};
            pages.ownProgramAddress = QStringLiteral("www.tevrano.com/ownprog");
            pages.donationAddress = QStringLiteral("www.tevrano.com/donate");
            return pages;
        };
    }
    // The table outlives the fixture, so a test that switched language must not pass it on.
    ~InfoDialogTest() override { LoadLanguage(0); }

    // The table has to be loaded first: setLanguage puts new texts into an open dialog, and they
    // are taken from the table.
    void switchLanguage(int language) {
        LoadLanguage(language);
        dialog.setLanguage(language);
    }

    // Needs an open window, since dialog.window() is null before the first ShowDialog and again
    // after closing.
    QTabWidget* pages() const { return dialog.window()->findChild<QTabWidget*>(QStringLiteral("pc")); }
    QString activePage() const { return pages()->currentWidget()->objectName(); }
    MarkupPanel* panel(int page) const {
        return dialog.window()->findChild<MarkupPanel*>(QStringLiteral("hp%1").arg(page));
    }
    // The tab is found through its page's object name, not by position. The access key's mark is
    // stripped, so expected captions can be written plainly.
    QString caption(int page) const {
        return captionWithoutKey(pages()->tabText(
            pages()->indexOf(dialog.window()->findChild<QWidget*>(QStringLiteral("tab%1").arg(page)))));
    }
    StretchImage* header() const {
        return dialog.window()->findChild<StretchImage*>(QStringLiteral("headerimg"));
    }

    InformationDialog dialog;
};

// The page asked for and the page that must then be active in a newly opened dialog.
struct PageCase {
    int requested;
    int shown;
};

class InfoDialogPageTest : public InfoDialogTest, public testing::WithParamInterface<PageCase> {};

TEST_P(InfoDialogPageTest, OpensOnTheRequestedPageOrTheFirst) {
    dialog.ShowDialog(GetParam().requested);
    ASSERT_NE(dialog.window(), nullptr);
    EXPECT_TRUE(dialog.window()->isVisible());
    EXPECT_EQ(activePage(), QStringLiteral("tab%1").arg(GetParam().shown));
    EXPECT_EQ(pages()->count(), 6);
    // Every page has its scroll box and its filled markup panel, whichever page is active.
    for (int page = 5000; page <= 5005; ++page) {
        ASSERT_NE(panel(page), nullptr) << page;
        EXPECT_EQ(panel(page)->HTML(), dialog.pageMarkup(page)) << page;
        EXPECT_FALSE(panel(page)->HTML().isEmpty()) << page;
        EXPECT_NE(dialog.window()->findChild<QScrollArea*>(QStringLiteral("sb%1").arg(page)), nullptr);
    }
}

// Valid pages run from 5000 to 5005. The last four cases lie just below, just above and far
// outside that range, one of them negative, and all of them fall back to 5000.
INSTANTIATE_TEST_SUITE_P(Pages, InfoDialogPageTest,
                         testing::Values(PageCase{5000, 5000}, PageCase{5001, 5001}, PageCase{5002, 5002},
                                         PageCase{5003, 5003}, PageCase{5004, 5004}, PageCase{5005, 5005},
                                         PageCase{4999, 5000}, PageCase{5006, 5000}, PageCase{0, 5000},
                                         PageCase{-5002, 5000}));

TEST_F(InfoDialogTest, SecondCallSwitchesPageWithoutRebuilding) {
    dialog.ShowDialog(5001);
    QWidget* window = dialog.window();
    // Comparing pointers proves reuse: equal texts alone would also pass if the window had been
    // built again.
    MarkupPanel* firstPanel = panel(5004);
    dialog.ShowDialog(5004);
    EXPECT_EQ(dialog.window(), window);
    EXPECT_EQ(panel(5004), firstPanel);
    EXPECT_EQ(activePage(), QStringLiteral("tab5004"));
    // An unknown page leaves the open dialog where it is.
    dialog.ShowDialog(1234);
    EXPECT_EQ(activePage(), QStringLiteral("tab5004"));
}

TEST_F(InfoDialogTest, ClosingFreesTheWindowAndTheNextCallBuildsAnew) {
    dialog.ShowDialog(5002);
    // QPointer turns null when the widget is destroyed, so the later check never touches a dead
    // object.
    QPointer<QWidget> old = dialog.window();
    ASSERT_TRUE(old->close());
    // The window is deleted through a deferred event. No event loop is running here to deliver it,
    // so it is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(dialog.window(), nullptr);

    dialog.ShowDialog(5003);
    ASSERT_NE(dialog.window(), nullptr);
    EXPECT_EQ(activePage(), QStringLiteral("tab5003"));
}

TEST_F(InfoDialogTest, LanguageSwitchRetextsTheOpenDialogAtOnce) {
    // The two pictures differ in both height and colour, so the checks can tell a replaced picture
    // from one that was merely resized.
    dialog.OnFetchHeaderImage = [](int language, QImage& picture) {
        picture = QImage(500, language == kGerman ? 60 : 80, QImage::Format_RGB32);
        picture.fill(language == kGerman ? Qt::red : Qt::blue);
    };
    dialog.ShowDialog(5005);
    // The header is one pixel higher than its picture: 80 gives 81 here, and the German 60 gives
    // 61 below.
    EXPECT_EQ(header()->height(), 81);
    // Copies taken before the switch, because the same widgets show German afterwards.
    const QString englishCaption = caption(5000);
    const QString englishLicence = panel(5005)->HTML();

    switchLanguage(kGerman);
    EXPECT_EQ(dialog.window()->windowTitle(), uiText(668));
    for (int page = 5000; page <= 5005; ++page)
        EXPECT_EQ(panel(page)->HTML(), dialog.pageMarkup(page)) << page;
    EXPECT_EQ(caption(5000), QStringLiteral("Einführung"));
    EXPECT_NE(caption(5000), englishCaption);
    EXPECT_NE(panel(5005)->HTML(), englishLicence);
    EXPECT_TRUE(panel(5005)->HTML().contains(uiText(759)));
    EXPECT_EQ(header()->Picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(header()->height(), 61);
    // New texts must not send the reader back to the first page.
    EXPECT_EQ(activePage(), QStringLiteral("tab5005"));
}

TEST_F(InfoDialogTest, WithoutHeaderPictureTheTabsStartTenPixelsBelowTheTop) {
    // The callback leaves the picture null, which is the case that hides the header.
    dialog.OnFetchHeaderImage = [](int, QImage&) {};
    dialog.ShowDialog(5000);
    EXPECT_FALSE(header()->isVisible());
    EXPECT_EQ(pages()->geometry().top(), 10);
    EXPECT_EQ(dialog.window()->size(), QSize(730, 600));
    EXPECT_EQ(dialog.window()->minimumSize(), QSize(660, 550));
}

// Every tab caption stays readable: the row of six tabs never needs the tab bar's scroll
// arrows, whether the dialog opens in the language or is switched to it while open.
TEST_F(InfoDialogTest, AllSixTabsFitTheRowInEveryLanguage) {
    for (const int language : {0, kGerman, kSpanish, kFrench, kPolish, kRussian, kChinese}) {
        for (const bool switchedWhileOpen : {false, true}) {
            // Covers both routes: either the dialog is built in the language, or it is built in
            // English and switched once it is on screen.
            switchLanguage(switchedWhileOpen ? 0 : language);
            dialog.ShowDialog(5000);
            // Tab sizes mean something only after the window has been shown and laid out.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.window()));
            if (switchedWhileOpen)
                switchLanguage(language);
            // Handles the layout requests that the new captions cause; before that the widths may
            // still be those of the old language.
            QApplication::processEvents();
            const QTabBar* bar = pages()->tabBar();
            // A tab bar whose preferred width exceeds its real one is the state in which Qt
            // scrolls or shortens the tabs.
            EXPECT_LE(bar->sizeHint().width(), bar->width()) << language << ' ' << switchedWhileOpen;
            for (int tab = 0; tab < bar->count(); ++tab)
                EXPECT_TRUE(bar->rect().contains(bar->tabRect(tab)))
                    << language << ' ' << switchedWhileOpen << ' ' << bar->tabText(tab).toStdString();
            // QTabBar's scroll arrows are child tool buttons that exist even when unused, so their
            // visibility is tested and not their number.
            for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
                EXPECT_FALSE(arrow->isVisible()) << language << ' ' << switchedWhileOpen;
            // The window still fits the screen it is on.
            EXPECT_LE(dialog.window()->width(), dialog.window()->screen()->availableGeometry().width());
            dialog.window()->close();
            // Really deletes the window, so that the next round builds a new one instead of
            // reusing this one with its earlier width.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(InfoDialogTest, EscapeClosesTheDialogFromAnyPartOfIt) {
    // The key reaches the window itself, or a part that has no use for it and passes it on.
    const std::vector<std::function<QWidget*()>> targets = {[this] { return dialog.window(); },
                                                            [this] { return pages()->tabBar(); },
                                                            [this] { return panel(5002); }};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        dialog.ShowDialog(5002);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.window()));
        QPointer<QWidget> window = dialog.window();
        QTest::keyClick(targets[i](), Qt::Key_Escape);
        // Escape closes through the same deferred deletion as close(), so the event has to be
        // delivered before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << i;
        EXPECT_EQ(dialog.window(), nullptr) << i;
    }
    // Other keys leave it open.
    dialog.ShowDialog(5002);
    QTest::keyClick(dialog.window(), Qt::Key_A);
    // Escape counts only without modifiers: with Shift held the dialog stays open.
    QTest::keyClick(dialog.window(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_NE(dialog.window(), nullptr);
}

// Texts that depend on the language: a page caption or a piece of page markup.
struct LanguageCase {
    int language;
    int page;
    bool caption; // the tab caption rather than the page markup
    // For a caption the whole text must match; for markup it is enough that the page contains it.
    const char* expected;
};

class InfoDialogLanguageTest : public InfoDialogTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(InfoDialogLanguageTest, ShowsTheLanguagesText) {
    const LanguageCase& c = GetParam();
    // The dialog opens in English and is switched afterwards, so each case also checks that an
    // open page gets its new text.
    dialog.ShowDialog(c.page);
    switchLanguage(c.language);
    const QString expected = QString::fromUtf8(c.expected);
    if (c.caption)
        EXPECT_EQ(caption(c.page), expected);
    else
        EXPECT_TRUE(panel(c.page)->HTML().contains(expected)) << panel(c.page)->HTML().toStdString();
}

// The donation picture has its own version for German, Spanish and French, while Polish, number
// 12, gets the English one. The last case joins the two years of the fixture into "2019-2020".
INSTANTIATE_TEST_SUITE_P(Languages, InfoDialogLanguageTest,
                         testing::Values(LanguageCase{kSpanish, 5005, false, "Versión 20.2.24"},
                                         LanguageCase{kGerman, 5005, false, "Version 20.2.24"},
                                         LanguageCase{kFrench, 5002, true, "Logiciels"},
                                         LanguageCase{kFrench, 5002, false, "<b>Logiciels</b><p2>"},
                                         LanguageCase{kGerman, 5002, false, "<b>Software</b><p2>"},
                                         LanguageCase{kGerman, 5004, false, "<img=donate_de>"},
                                         LanguageCase{kSpanish, 5004, false, "<img=donate_es>"},
                                         LanguageCase{kFrench, 5004, false, "<img=donate_fr>"},
                                         LanguageCase{12, 5004, false, "<img=donate_en>"},
                                         LanguageCase{0, 5005, false, "© 2019-2020 Tevrano<br>"}));

TEST_F(InfoDialogTest, LicencePageEndsWithTheVersionLineOrTheCredits) {
    // Without credits and thanks nothing may follow the version line, not even a paragraph mark.
    EXPECT_TRUE(dialog.pageMarkup(5005).endsWith(QStringLiteral("<br>Version 20.2.24")));

    // Thanks add a bold heading, text 644, and then the names in the given order, separated by
    // line breaks.
    dialog.setInfoThanks({QStringLiteral("first"), QStringLiteral("second")});
    const QString withThanks = dialog.pageMarkup(5005);
    EXPECT_TRUE(withThanks.endsWith(QStringLiteral("Version 20.2.24<p><b>") + uiText(644) +
                                    QStringLiteral("</b><p2>first<br>second")));

    // Credits come between the two, each a text of the table.
    // A credit that names a licence links its address.
    dialog.Credits = {{693, QString(), QString()},
                      {640, QString(), QStringLiteral("opensource.org/licenses/MIT")}};
    // Traced for these values: the version line, text 693 alone, text 640 followed by its linked
    // address, and the thanks last. The address serves as both target and visible text of the
    // link.
    EXPECT_TRUE(dialog.pageMarkup(5005).endsWith(
        QStringLiteral("Version 20.2.24<p>") + uiText(693) + QStringLiteral("<p>") + uiText(640) +
        QStringLiteral(" <a=opensource.org/licenses/MIT>opensource.org/licenses/MIT</a>") +
        QStringLiteral("<p><b>") + uiText(644) + QStringLiteral("</b><p2>first<br>second")));
}

TEST_F(InfoDialogTest, IntroductionListsTheHelpParagraphsOnlyWhenThereAreSome) {
    EXPECT_TRUE(dialog.pageMarkup(5000).startsWith(QStringLiteral("<b>") + uiText(693)));
    // The numbers are entries of the text table. They appear in this order under their own
    // heading, text 640, and the usual introduction, text 693, moves behind them.
    dialog.HelpTexts = {698, 694};
    EXPECT_TRUE(dialog.pageMarkup(5000).startsWith(
        QStringLiteral("<b>") + uiText(640) + QStringLiteral("</b><p2>") + uiText(698) +
        QStringLiteral("<p>") + uiText(694) + QStringLiteral("<p><b>") + uiText(693)));
}

TEST_F(InfoDialogTest, SoftwarePageLeavesOutTheRunningProgram) {
    const QString markup = dialog.pageMarkup(5002);
    // Ignoring case covers the address, the picture name and the title "Ownprog" in one check.
    EXPECT_FALSE(markup.contains(QStringLiteral("ownprog"), Qt::CaseInsensitive));
    // Shows how an entry is put together: the address is both hint and link target, the second
    // field names the picture, and title and description follow.
    EXPECT_TRUE(markup.contains(QStringLiteral(
        "<setstartx=0><remy><movey=3><hint=www.tevrano.com/batchmere><a=www.tevrano.com/batchmere>"
        "<img=batchmere></a></hint><setremy><setstartx=55><b>Batchmere</b><br>Renames files<p>")));
    // The entry after the skipped one must still be listed.
    EXPECT_TRUE(markup.contains(QStringLiteral("<b>Clipweave</b>")));
}

TEST_F(InfoDialogTest, WheelOverAPanelScrollsItsPage) {
    dialog.ShowDialog(5001);
    dialog.window()->resize(660, 550);
    // Two hundred paragraphs make the page far taller than the window, whatever the font.
    panel(5001)->setHTML(QStringLiteral("line<p>").repeated(200));
    // The scroll range is updated only once the layout has seen the new height.
    QApplication::processEvents();
    QScrollBar* bar = dialog.window()->findChild<QScrollArea*>(QStringLiteral("sb5001"))->verticalScrollBar();
    // Guards the next line, since a scroll bar clamps setValue to its maximum and the start would
    // then not be 300.
    ASSERT_GT(bar->maximum(), 300);
    bar->setValue(300);
    // An angle of 120 is one notch of an ordinary wheel, away from the user. The page moves up by
    // 120 pixels, from 300 to 180, although the event goes to the panel and not to the scroll bar.
    QWheelEvent wheel(QPointF(10, 10), panel(5001)->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel(5001), &wheel);
    EXPECT_EQ(bar->value(), 180);
}

TEST_F(InfoDialogTest, LinksCarryTheReferralOnlyIntoTheMakersSite) {
    // The dialog only hands both values to its panels; whether a link gets the appendix is decided
    // there, by looking for the site name in the address. They are set before the panels are
    // built.
    dialog.ProgURLRef = QStringLiteral("&rf=qkhwen200224");
    dialog.URLSiteName = QStringLiteral("tevrano");
    dialog.ShowDialog(5004);
    // The two checks look at different panels, so the values can't have reached just the page that
    // was opened.
    EXPECT_EQ(panel(5004)->URLAppendix(), QStringLiteral("&rf=qkhwen200224"));
    EXPECT_EQ(panel(5000)->URLAppendixForURLPart(), QStringLiteral("tevrano"));
}

// The program object's Info & Help and Software entries open the dialog.
class InfoMenuTest : public testing::Test {
protected:
    // Sets up the program in order: the text table, the window with a central widget, the menus,
    // and then the language, which needs the menus to put texts on.
    InfoMenuTest() : window(std::make_unique<QMainWindow>()) {
        LoadLanguage(0);
        // The F1 test sends its key to this widget, so the shortcut has to work from inside the
        // window's content.
        window->setCentralWidget(new QWidget);
        program = new ProgramObject(window.get());
        program->ProgWebsites = programWebsites();
        program->BuildMenus();
        program->ApplyLanguage(0);
        window->show();
        window->activateWindow();
    }

    // Null when no action has that object name, which the caller must check.
    QAction* entry(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    // Usable only after an entry has opened the dialog, because the window pointer isn't checked.
    QString activePage() const {
        return program->infoDialog()
            .window()
            ->findChild<QTabWidget*>(QStringLiteral("pc"))
            ->currentWidget()
            ->objectName();
    }

    std::unique_ptr<QMainWindow> window;
    ProgramObject* program;
};

TEST_F(InfoMenuTest, EntriesOpenTheirPages) {
    // Neighbouring rows ask for different pages while the dialog stays open, so from the second
    // row on an entry that does nothing fails on the page left by the one before it.
    const struct {
        const char* entry;
        int page;
    } cases[] = {{"m_info0", 5000}, {"m_info1", 5001}, {"m_info2", 5002},     {"m_info3", 5003},
                 {"m_info4", 5004}, {"m_info5", 5005}, {"m_software19", 5002}};
    for (const auto& c : cases) {
        QAction* action = entry(c.entry);
        ASSERT_NE(action, nullptr) << c.entry;
        EXPECT_TRUE(action->isEnabled()) << c.entry;
        action->trigger();
        EXPECT_EQ(activePage(), QStringLiteral("tab%1").arg(c.page)) << c.entry;
    }
}

TEST_F(InfoMenuTest, F1OpensTheIntroductionFromTheMainWindow) {
    // A shortcut fires only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window->centralWidget(), Qt::Key_F1);
    ASSERT_NE(program->infoDialog().window(), nullptr);
    EXPECT_EQ(activePage(), QStringLiteral("tab5000"));
}

TEST_F(InfoMenuTest, HeaderShowsTheGermanPictureOnlyInGerman) {
    QPixmap english(500, 80);
    english.fill(Qt::blue);
    // Only the English picture is set at first, which leaves German without one for the first half
    // of the test.
    program->ImgHeaderEN = english;
    program->infoDialog().ShowDialog(5000);
    auto* header = program->infoDialog().window()->findChild<StretchImage*>(QStringLiteral("headerimg"));
    EXPECT_EQ(header->Picture().pixelColor(0, 0), QColor(Qt::blue));

    // German without a German picture keeps the English one; with one, it changes at once.
    program->ApplyLanguage(kGerman);
    EXPECT_EQ(header->Picture().pixelColor(0, 0), QColor(Qt::blue));
    QPixmap german(500, 80);
    german.fill(Qt::red);
    program->ImgHeaderDE = german;
    // The language is already German; applying it again makes the open dialog fetch the picture
    // set just before.
    program->ApplyLanguage(kGerman);
    EXPECT_EQ(header->Picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(header->height(), 81);
    // French has no picture of its own, so leaving German must bring the English one back.
    program->ApplyLanguage(kFrench);
    EXPECT_EQ(header->Picture().pixelColor(0, 0), QColor(Qt::blue));
    LoadLanguage(0);
}

TEST_F(InfoMenuTest, SoftwarePageNeverListsThisProgram) {
    for (const int language : {0, kGerman, kSpanish, kFrench}) {
        LoadLanguage(language);
        program->ApplyLanguage(language);
        // Read anew in each round, after the language was applied, since the address may differ
        // between languages.
        const QString own = QString::fromStdString(program->WebLink(1));
        const QString markup = program->infoDialog().pageMarkup(5002);
        // The closing bracket makes the whole target match, so a longer address that merely begins
        // with the program's own isn't counted.
        EXPECT_FALSE(markup.contains(QStringLiteral("<a=") + own + QLatin1Char('>'))) << language;
        // Shows that the page really lists products; on an empty page the check above would pass
        // without proving anything.
        EXPECT_GT(markup.count(QStringLiteral("<img=")), 10) << language;
    }
    // Leaves the shared table in English for the tests that run next.
    LoadLanguage(0);
}

} // namespace
} // namespace quillarc
