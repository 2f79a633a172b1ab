/*
 * Tests the start-up splash in two layers. The direct tests call ShowSplashScreen and then drive
 * the splash found through current(), by ticks, clicks or its own timer. The program tests set
 * pictures and a language on a ProgramObject and judge the splash that results by its colour.
 * There is one splash for the whole process, so both fixtures delete it after each test; otherwise
 * the next call would merely bring the old one back.
 */
#include "core/language/Languages.h"
#include "core/language/StringTable.h"
#include "gui/program/ProgramObject.h"
#include "gui/startup/SplashScreen.h"
#include "resources/ProgramPictures.h"
#include "tests/support/TestFiles.h"

#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace quillarc {
namespace {

// One solid colour lets a single pixel tell which picture was taken.
QPixmap filled(QColor colour, int size = 200) {
    QPixmap picture(size, size);
    picture.fill(colour);
    return picture;
}

// Needs an open splash, since current() is null without one.
QImage shownPicture() {
    return SplashScreen::current()->picture()->pixmap().toImage();
}

class SplashScreenTest : public testing::Test {
protected:
    // Deleting null does nothing, so tests that end with a closed splash need no special care.
    void TearDown() override { delete SplashScreen::current(); }
};

// The 2500 ms are divided among the ticks, 500 ms each. The test calls timerTick itself and runs
// no event loop meanwhile, so the real timer adds no ticks.
TEST_F(SplashScreenTest, ShowsThePictureCentredAndClosesAtTheFifthTick) {
    SplashScreen::ShowSplashScreen(2500, QString(), filled(Qt::red));
    SplashScreen* splash = SplashScreen::current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->timer()->interval(), 500);
    EXPECT_TRUE(splash->timer()->isActive());
    EXPECT_EQ(splash->size(), QSize(200, 200));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    for (int tick = 1; tick < SplashScreen::kTicks; ++tick) {
        splash->timerTick();
        // Stops the test on an early close, because the next round would use the splash again.
        ASSERT_EQ(SplashScreen::current(), splash) << "closed after tick " << tick;
    }
    splash->timerTick();
    EXPECT_EQ(SplashScreen::current(), nullptr);
}

TEST_F(SplashScreenTest, ItsOwnTimerClosesIt) {
    // 25 ms make ticks of 5 ms, and qWaitFor runs the event loop that the timer needs.
    SplashScreen::ShowSplashScreen(25, QString(), filled(Qt::red));
    ASSERT_NE(SplashScreen::current(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return SplashScreen::current() == nullptr; }));
}

TEST_F(SplashScreenTest, AClickClosesItAtOnceAndALaterCallMakesANewOne) {
    SplashScreen::ShowSplashScreen(2500, QString(), filled(Qt::red));
    SplashScreen* first = SplashScreen::current();
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(first->picture(), Qt::LeftButton);
    EXPECT_EQ(SplashScreen::current(), nullptr);
    // Relies on a closed splash not being destroyed at once. A count of 0 shows that the click
    // closed it and not the timer.
    EXPECT_EQ(first->tickCount(), 0);

    SplashScreen::ShowSplashScreen(2500, QString(), filled(Qt::blue));
    ASSERT_NE(SplashScreen::current(), nullptr);
    EXPECT_EQ(shownPicture().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(SplashScreenTest, AnOpenSplashIsOnlyBroughtBack) {
    SplashScreen::ShowSplashScreen(2500, QString(), filled(Qt::red));
    SplashScreen* first = SplashScreen::current();
    // A hidden splash still counts as the open one: the next call shows it again and ignores the
    // blue picture.
    first->hide();
    SplashScreen::ShowSplashScreen(2500, QString(), filled(Qt::blue));
    EXPECT_EQ(SplashScreen::current(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(shownPicture().pixelColor(0, 0), QColor(Qt::red));
}

// Divided among five ticks, 4 ms leave 0 in whole numbers, and the timer is not started. With an
// interval of 0 it would fire on every round of the event loop, and the splash would be gone well
// within the 20 ms wait. As it is, the splash stays open until something else closes it.
TEST_F(SplashScreenTest, ADurationBelowTheTickCountNeverTicks) {
    SplashScreen::ShowSplashScreen(4, QString(), filled(Qt::red));
    SplashScreen* splash = SplashScreen::current();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->timer()->isActive());
    QTest::qWait(20);
    EXPECT_EQ(SplashScreen::current(), splash);
    EXPECT_EQ(splash->tickCount(), 0);
}

TEST_F(SplashScreenTest, AResourcePictureComesBeforeTheGivenOne) {
    // The given picture measures 10 pixels and the resource 200, so the size shows which one was
    // used.
    SplashScreen::ShowSplashScreen(2500, QString::fromLatin1(kSplashPictureEN), filled(Qt::red, 10));
    ASSERT_NE(SplashScreen::current(), nullptr);
    EXPECT_EQ(SplashScreen::current()->picture()->pixmap().size(), QSize(200, 200));
}

TEST_F(SplashScreenTest, AMissingResourceFallsBackToTheGivenPicture) {
    SplashScreen::ShowSplashScreen(2500, QStringLiteral(":/pictures/none.jpg"), filled(Qt::red, 10));
    ASSERT_NE(SplashScreen::current(), nullptr);
    EXPECT_EQ(shownPicture().pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(SplashScreenTest, NoPictureNoSplash) {
    // With neither a resource nor a usable picture, no splash object is made.
    SplashScreen::ShowSplashScreen(2500, QString(), QPixmap());
    EXPECT_EQ(SplashScreen::current(), nullptr);
}

// The program object picks the picture by language and shows the splash during start-up.
class ProgramSplashTest : public testing::Test {
protected:
    // Every test begins in English, whatever language an earlier one applied.
    void SetUp() override { LoadLanguage(kLanguageEnglish); }
    void TearDown() override { delete SplashScreen::current(); }

    QMainWindow window;
    ProgramObject* program = new ProgramObject(&window);
};

// english and german tell which of the two pictures the program is given, not which language is
// active.
struct PictureCase {
    const char* name;
    int language;
    bool english;
    bool german;
    QColor expected; // invalid: no splash
};

class ProgramPictureTest : public ProgramSplashTest, public testing::WithParamInterface<PictureCase> {};

// The German picture needs both the German language and a picture that is set; otherwise the
// English one is used, even if it is missing. French with only a German picture therefore shows no
// splash, while German with only an English picture shows blue.
TEST_P(ProgramPictureTest, ChoosesTheGermanPictureOnlyInGermanAndWhenSet) {
    const PictureCase& c = GetParam();
    if (c.english)
        program->ImgSplashScreenEN = filled(Qt::blue);
    if (c.german)
        program->ImgSplashScreenDE = filled(Qt::yellow);
    program->ApplyLanguage(c.language);
    program->ShowSplashScreen();
    if (!c.expected.isValid()) {
        EXPECT_EQ(SplashScreen::current(), nullptr);
        return;
    }
    ASSERT_NE(SplashScreen::current(), nullptr);
    EXPECT_EQ(shownPicture().pixelColor(0, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ProgramPictureTest,
    testing::Values(PictureCase{"EnglishBoth", kLanguageEnglish, true, true, QColor(Qt::blue)},
                    PictureCase{"GermanBoth", kLanguageGerman, true, true, QColor(Qt::yellow)},
                    PictureCase{"GermanWithoutGermanPicture", kLanguageGerman, true, false, QColor(Qt::blue)},
                    PictureCase{"FrenchOnlyGermanPicture", kLanguageFrench, false, true, QColor()},
                    PictureCase{"GermanOnlyGermanPicture", kLanguageGerman, false, true, QColor(Qt::yellow)},
                    PictureCase{"NoPictures", kLanguageGerman, false, false, QColor()}),
    [](const testing::TestParamInfo<PictureCase>& param) { return std::string(param.param.name); });

// The choice is made anew at each call: the same object returns blue first and yellow once a
// German picture is set.
TEST_F(ProgramSplashTest, HeaderPictureFollowsTheSameChoice) {
    program->ImgHeaderEN = filled(Qt::blue, 8);
    program->ApplyLanguage(kLanguageGerman);
    EXPECT_EQ(program->HeaderPicture().toImage().pixelColor(0, 0), QColor(Qt::blue));
    program->ImgHeaderDE = filled(Qt::yellow, 8);
    EXPECT_EQ(program->HeaderPicture().toImage().pixelColor(0, 0), QColor(Qt::yellow));
}

// The program's pictures are named by file and read when first shown, so a start decodes only
// the picture of its language.
TEST_F(ProgramSplashTest, PicturesNamedByFileAreReadWhenFirstShown) {
    const test::TempFolder folder;
    const QString english = QString::fromStdString(folder.file("splash_en.png"));
    const QString german = QString::fromStdString(folder.file("splash_de.png"));
    // Neither file exists yet; setting a name must not try to read it.
    program->ImgSplashScreenEN.setFileName(english);
    program->ImgSplashScreenDE.setFileName(german);
    // Written only after the names were set: a picture read at that time would be missing.
    ASSERT_TRUE(filled(Qt::yellow).save(german));
    program->ApplyLanguage(kLanguageGerman);
    program->ShowSplashScreen();
    ASSERT_NE(SplashScreen::current(), nullptr);
    EXPECT_EQ(shownPicture().pixelColor(0, 0), QColor(Qt::yellow));
    // Without this, the next call would find the yellow splash open and keep it instead of
    // choosing again.
    delete SplashScreen::current();

    // English has no file: no splash, and the German picture is not taken in its place.
    program->ApplyLanguage(kLanguageEnglish);
    program->ShowSplashScreen();
    EXPECT_EQ(SplashScreen::current(), nullptr);
}

// splash is the expected outcome: true if the start leaves a splash open.
struct StartCase {
    const char* name;
    bool autoShow;
    QStringList arguments;
    bool splash;
};

class StartSplashTest : public ProgramSplashTest, public testing::WithParamInterface<StartCase> {};

TEST_P(StartSplashTest, StartUpShowsTheSplashOnlyWhenTheWindowIsShown) {
    const StartCase& c = GetParam();
    // Batch processing is the only start option switched on. Those behind "-hide" and "-tray" keep
    // their defaults, so these arguments have no effect in the last two cases and the splash
    // appears as in a normal start.
    program->EnableBatchProcessor = true;
    program->SplashScreenAutoShow = c.autoShow;
    // The language is English from SetUp, so this picture is the one chosen, and a missing splash
    // cannot come from a missing picture.
    program->ImgSplashScreenEN = filled(Qt::blue);
    program->StartProgram(c.arguments);
    EXPECT_EQ(SplashScreen::current() != nullptr, c.splash);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartSplashTest,
                         testing::Values(StartCase{"Normal", true, {}, true},
                                         StartCase{"SwitchedOff", false, {}, false},
                                         StartCase{"Batch", true, {QStringLiteral("-batch")}, false},
                                         StartCase{"CommandLine", true, {QStringLiteral("-cl")}, false},
                                         StartCase{"HideNotEnabled", true, {QStringLiteral("-hide")}, true},
                                         StartCase{"TrayNotEnabled", true, {QStringLiteral("-tray")}, true}),
                         [](const testing::TestParamInfo<StartCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace quillarc
