/*
 * Drives the real settings window from the outside: the fixture fills a settings model, opens the
 * window through SettingsObject, and the tests find controls by object name, operate them and
 * check the model, the files, the signals and the messages. Modal dialogs do not wait for a user;
 * an answerer installed by the fixture records every message and feeds prompts from a queue, which
 * a test must fill before the click that opens them. Closing the window only schedules its
 * deletion, so tests that reopen it send the pending delete events first. Program folder,
 * configuration folder and language are shared by the whole process, so the fixture sets them up
 * before each test and puts them back afterwards.
 */
#include "core/language/Languages.h"
#include "core/language/StringTable.h"
#include "core/storage/ConfigFolders.h"
#include "gui/settings/SettingsDialog.h"
#include "gui/settings/SettingsObject.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/MultiLineButtons.h"
#include "gui/widgets/UiText.h"
#include "gui/widgets/WindowAccessKeys.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quillarc {
namespace {

// A copy of what a message box showed, since the box itself is gone by the time a test checks it.
struct ShownBox {
    QString caption;
    QString text;
};

// Closes and frees the settings window as its close box does.
void closeWindow(SettingsDialog* window) {
    window->close();
    // The window is freed by a posted event. Sending it here means window() returns null as soon
    // as this function is done, and the next ShowSettingsDialog builds a new window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The lowest edge of the controls on a settings page.
int lowestControl(const QWidget* page) {
    int lowest = 0;
    // Only direct children are measured, because the coordinates of deeper ones are relative to
    // their own parent. QRect::bottom() is the last row inside, so a control at y = 10 with a
    // height of 20 gives 29 + 1 = 30.
    for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        lowest = std::max(lowest, child->geometry().bottom() + 1);
    return lowest;
}

// Reads in binary mode so that line ends arrive unchanged. A file that cannot be opened gives an
// empty string, not an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The program's "General" tab: two headings, four stretched inputs and a check box.
class SettingsDialogTest : public testing::Test {
protected:
    // The order matters: the program folder is created before it is set, and both folders are in
    // place before the model gets its name and entries. Deleting the configuration folder removes
    // what an earlier run may have left, so each test starts without stored profiles.
    SettingsDialogTest() {
        LoadLanguage(0);
        test::fs::create_directories(folder_.path() / "program");
        setProgramFolderForTests(folder_.file("program"));
        DeleteConfigFolder("Quillarc");
        SettingsModel& model = settings.model();
        model.ProgName = "Quillarc";
        model.setProgFileExtSettings("qks");
        model.Languages = programLanguages();
        // Two of the optional sections on the system integration page are switched on here; the
        // test for that page relies on the others staying off.
        model.TabFileAssociations = true;
        model.TabAutoStart = true;
        model.AddTab(14, "general");
        // Items are numbered in the order they are added, labels included, and controls are named
        // after that number: la0, ed1 to ed4, la5 and cb6. An entry inserted in between would
        // shift the names and numbers used throughout the tests, so new ones belong at the end.
        model.AddLabel(0, 348, true, false, 0, 0);
        model.AddCustomInput(0, 349, false, "letters_uppercase", "ABC", false, 0, -1);
        model.AddCustomInput(0, 350, false, "letters_lowercase", "abc", false, 0, -1);
        model.AddCustomInput(0, 311, false, "digits", "0123456789", false, 0, -1);
        model.AddCustomInput(0, 351, false, "specialcharacters", "!?", false, 0, -1);
        model.AddLabel(0, 19, true, false, 0, 0);
        model.AddCheckBox(0, 3, false, "atleastone", true, false, 0);

        // Each change is stored as the item number and its new text, such as "3 42", so that one
        // list comparison checks number, order and content.
        QObject::connect(&settings, &SettingsObject::CustomControlChanged,
                         [this](int item, const std::string& text, std::int32_t) {
                             changes.push_back(
                                 QStringLiteral("%1 %2").arg(item).arg(QString::fromStdString(text)));
                         });
        QObject::connect(&settings, &SettingsObject::ProfilesChanged, [this] { ++profileChanges; });
        QObject::connect(&settings, &SettingsObject::LanguageChanged,
                         [this](int language) { languageChanges.push_back(language); });
    }
    // The body runs before the members are destroyed, so the settings object still exists while
    // the shared state is put back.
    ~SettingsDialogTest() override {
        DeleteConfigFolder("Quillarc");
        setProgramFolderForTests("");
        LoadLanguage(0);
    }

    SettingsDialog* window() { return settings.window(); }
    QWidget* page() { return window()->pc()->currentWidget(); }
    // Returns null if no control has that name or if it is of another type, which the tests use to
    // check that a control is absent.
    template <class T = QWidget> T* control(const char* name) {
        return window()->findChild<T*>(QString::fromLatin1(name));
    }
    // A failed ASSERT leaves only this function, not the calling test, so the checks after a click
    // still run.
    void click(const char* name) {
        auto* button = control<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    std::string configFile(const char* name) { return GetConfigFolder("Quillarc") + name; }

    test::TempFolder folder_;
    SettingsObject settings;
    QStringList changes;
    QStringList typedAnswers; // what the text-input and list prompts answer, in order
    int profileChanges = 0;
    std::vector<int> languageChanges;
    std::vector<ShownBox> boxes;
    std::vector<const QWidget*> dialogParents; // of every message and prompt, in order
    // Runs instead of the modal loop for each dialog. It uses the lists declared above it, so it
    // is declared last: it is then set up after them and destroyed before them.
    ScopedModalAnswerer answerer_{[this](QDialog& dialog) {
        dialogParents.push_back(dialog.parentWidget());
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            boxes.push_back(ShownBox{box->windowTitle(), box->text()});
            return 0;
        }
        // A prompt nobody planned for fails the test and is rejected, so the run goes on instead
        // of accepting a made-up answer.
        EXPECT_FALSE(typedAnswers.isEmpty()) << "unexpected prompt " << dialog.windowTitle().toStdString();
        if (typedAnswers.isEmpty())
            return int(QDialog::Rejected);
        const QString answer = typedAnswers.takeFirst();
        // A text prompt has this edit and gets the answer. A list prompt has none: it uses up one
        // answer and is accepted with whatever entry it has selected.
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("ed_input")))
            edit->setText(answer);
        return int(QDialog::Accepted);
    }};
};

// Numbers without a page of their own, such as 7000 and 5, lead to the first tab when the window
// is built.
TEST_F(SettingsDialogTest, OpensOnTheRequestedPageOrTheFirstOne) {
    struct Case {
        int tab;
        const char* page;
    } const cases[] = {{7003, "tab_systemintegration"},
                       {7001, "tab_lang"},
                       {7002, "tab_save"},
                       {0, "tab0"},
                       {7000, "tab0"},
                       {5, "tab0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        settings.ShowSettingsDialog(c.tab);
        ASSERT_NE(window(), nullptr);
        EXPECT_TRUE(window()->isVisible());
        EXPECT_EQ(page()->objectName().toStdString(), c.page);
        EXPECT_EQ(window()->windowTitle(), QStringLiteral("Settings"));
        // The window has to be gone before the next round. On an open window an unknown number
        // would keep the current page instead of choosing the first one.
        window()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window(), nullptr) << "closing forgets and frees the window";
    }
}

// The sections that are off must not exist at all, not merely be hidden. The comparisons of y
// check the order from top to bottom: file associations, autostart, then the help control under
// the last button.
TEST_F(SettingsDialogTest, SystemIntegrationShowsOnlyTheSectionsSwitchedOn) {
    settings.ShowSettingsDialog(7003);
    EXPECT_NE(control("la_fileassociations"), nullptr);
    EXPECT_NE(control("la_autostart"), nullptr);
    EXPECT_EQ(control("la_contextmenu"), nullptr);
    EXPECT_EQ(control("la_programshortcut"), nullptr);
    EXPECT_EQ(captionWithoutKey(control<QAbstractButton>("bt_autostart")->text()),
              QStringLiteral("Configure..."));
    EXPECT_LT(control("la_fileassociations")->y(), control("la_autostart")->y());
    EXPECT_GT(control("hp_systemintegration")->y(), control("bt_autostart")->y());
}

// The same window pointer and the text typed before show that the second call reuses the window.
// An unknown page number is handled differently here than on opening: the current page stays.
TEST_F(SettingsDialogTest, ASecondCallSwitchesPagesWithoutRebuilding) {
    settings.ShowSettingsDialog(0);
    SettingsDialog* first = window();
    control<QLineEdit>("ed3")->setText(QStringLiteral("13579"));

    settings.ShowSettingsDialog(7002);
    EXPECT_EQ(window(), first);
    EXPECT_EQ(page()->objectName(), QStringLiteral("tab_save"));
    settings.ShowSettingsDialog(7000);
    EXPECT_EQ(page()->objectName(), QStringLiteral("tab_save")) << "no such page: the page stays";
    EXPECT_EQ(control<QLineEdit>("ed3")->text(), QStringLiteral("13579"));
}

// The first window is destroyed in between, so the values seen in the second one can only have
// come from the model. The check box is set by code and not clicked, and that change has to reach
// the model too.
TEST_F(SettingsDialogTest, ReopeningShowsTheModelsValues) {
    settings.ShowSettingsDialog(0);
    control<QLineEdit>("ed3")->setText(QStringLiteral("2468"));
    control<QAbstractButton>("cb6")->setChecked(false);
    window()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window(), nullptr);

    settings.ShowSettingsDialog(0);
    EXPECT_EQ(control<QLineEdit>("ed3")->text(), QStringLiteral("2468"));
    EXPECT_FALSE(control<QAbstractButton>("cb6")->isChecked());
}

// Nothing has to be confirmed: each edit goes to the model and is signalled once. A check box
// reports its state as text, hence "6 0" for item 6 switched off.
TEST_F(SettingsDialogTest, TypingChangesTheModelAtOnce) {
    settings.ShowSettingsDialog(0);
    control<QLineEdit>("ed3")->setText(QStringLiteral("42"));
    EXPECT_EQ(settings.model().GetItemText(3, ""), "42");
    control<QAbstractButton>("cb6")->click();
    EXPECT_FALSE(settings.model().GetItemChecked(6, true));
    EXPECT_EQ(changes, (QStringList{QStringLiteral("3 42"), QStringLiteral("6 0")}));
}

// The change runs the other way here, from the model to a window that is already open.
// ResetSettings brings back the values the fixture gave the items.
TEST_F(SettingsDialogTest, ReloadedSettingsReachTheOpenWindow) {
    settings.ShowSettingsDialog(0);
    settings.model().ChangeTextItem(3, "777");
    settings.model().ResetSettings();
    EXPECT_EQ(control<QLineEdit>("ed3")->text(), QStringLiteral("0123456789"));
    EXPECT_TRUE(control<QAbstractButton>("cb6")->isChecked());
}

// QRect::right() is the last column inside, so right() + 1 is the edge that must keep 12 pixels
// from the page's border, as x does on the left.
TEST_F(SettingsDialogTest, InputsStretchAndHeadingsKeepTheirGroupSpace) {
    settings.ShowSettingsDialog(0);
    for (const char* name : {"ed1", "ed2", "ed3", "ed4"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(control(name)->x(), 12);
        EXPECT_EQ(control(name)->geometry().right() + 1, page()->width() - 12);
    }
    EXPECT_EQ(control("la0")->y(), 16) << "the first heading has no group space";
    // The second heading starts 19 pixels below the last input, while the first has nothing above
    // it to be set apart from.
    EXPECT_EQ(control("la5")->y(), control("ed4")->geometry().bottom() + 1 + 7 + 12);
    EXPECT_TRUE(control<QLabel>("la5")->font().bold());

    const int widthBefore = page()->width();
    window()->resize(window()->width() + 100, window()->height());
    // The controls move when the resize is processed, so the events must be handled before their
    // geometry is read.
    QApplication::processEvents();
    ASSERT_EQ(page()->width(), widthBefore + 100);
    EXPECT_EQ(control("ed4")->geometry().right() + 1, page()->width() - 12);
}

// The twelve extra boxes become items 7 to 18, which makes cb18 the last control on the page.
// Going to the short language page afterwards must leave the height as it was.
TEST_F(SettingsDialogTest, ATallPageMakesTheWindowTallerAndItNeverShrinks) {
    // Taller than the window's first height, but not than the screen.
    for (int i = 0; i < 12; ++i)
        settings.model().AddCheckBox(0, 4, false, "extra" + std::to_string(i), false, false, 0);
    settings.ShowSettingsDialog(0);
    const int tall = window()->height();
    EXPECT_GT(tall, 480);
    EXPECT_LE(control("cb18")->geometry().bottom(), page()->height());
    settings.ShowSettingsDialog(7001);
    EXPECT_EQ(window()->height(), tall);
}

// Caption lengths differ between languages and can change how many lines a control needs, so each
// page is opened in four of them.
TEST_F(SettingsDialogTest, OpenedOnAnyPageItIsAsTallAsThePageNeedsAndFitsTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int language :
         {kLanguageEnglish, kLanguageGerman, kLanguageRussian, kLanguageSimplifiedChinese})
        for (const int tab : {0, 7003, 7001, 7002}) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", tab " << tab);
            settings.setLanguage(language);
            settings.ShowSettingsDialog(tab);
            QApplication::processEvents();
            const int lowest = lowestControl(page());
            EXPECT_LE(lowest, page()->height()) << "nothing is cut at the bottom";
            // frameGeometry() includes the title bar and the borders, which have to be on the
            // screen as well; geometry() would leave them out.
            EXPECT_TRUE(screen.contains(window()->frameGeometry()));
            // A page that fits into the first height of 480 may leave any amount of room. Only a
            // window that grew is held to at most 7 + 12 + 45 = 64 pixels below the lowest
            // control.
            if (window()->height() > 480) {
                EXPECT_LE(page()->height() - lowest, 7 + 12 + 45) << "grown only by what the page needs";
            }
            // Closing in every round makes each page the first one of a new window. Otherwise the
            // height reached on one page would carry over to the next.
            closeWindow(window());
        }
}

TEST_F(SettingsDialogTest, APageTallerThanTheScreenLeavesTheWindowOnTheScreen) {
    for (int i = 0; i < 50; ++i)
        settings.model().AddCheckBox(0, 4, false, "extra" + std::to_string(i), false, false, 0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Counts on at least 20 pixels for each of the 50 boxes, 1000 in all. On a taller screen the
    // page could fit and the checks below would prove nothing, so the test stops here.
    ASSERT_LT(screen.height(), 50 * 20) << "the page must not fit for this check";
    settings.ShowSettingsDialog(0);
    QApplication::processEvents();
    EXPECT_GT(window()->height(), 480);
    EXPECT_TRUE(screen.contains(window()->frameGeometry())) << "opened on the tall page";
    closeWindow(window());

    // Open on a short page at the screen's bottom edge, the window grows upwards.
    settings.ShowSettingsDialog(7001);
    // Puts the frame's lower edge on the last row of the screen. With a screen 800 pixels high
    // from 0 and a frame of 510, y becomes 799 + 1 - 510 = 290, and growing downwards is no longer
    // possible.
    window()->move(screen.left(), screen.bottom() + 1 - window()->frameGeometry().height());
    ASSERT_TRUE(screen.contains(window()->frameGeometry()));
    settings.ShowSettingsDialog(0);
    QApplication::processEvents();
    EXPECT_GT(window()->height(), 480);
    EXPECT_TRUE(screen.contains(window()->frameGeometry())) << "switched to the tall page";
}

// Item 7 has a caption that fits on one line at the usual width and no longer does at the minimum
// width of 500. The height at the usual width is noted first, as the measure for both later
// checks.
TEST_F(SettingsDialogTest, AtTheSmallestWidthALongOptionWrapsInsideThePage) {
    settings.model().AddCheckBox(0, 649, false, "long", false, false, 0);
    settings.ShowSettingsDialog(0);
    auto* box = control<MultiLineCheckBox>("cb7");
    ASSERT_NE(box, nullptr);
    const int oneLine = box->height();
    ASSERT_LE(box->geometry().right() + 1, page()->width() - 12) << "the usual width holds it on one line";

    window()->resize(window()->minimumWidth(), window()->height());
    QApplication::processEvents();
    ASSERT_EQ(window()->width(), 500);
    EXPECT_LE(box->geometry().right() + 1, page()->width() - 12);
    EXPECT_GT(box->height(), oneLine) << "the caption wraps";
    // The height needed for the current width is asked from the control itself, so the check holds
    // whatever number of lines the font leads to.
    EXPECT_GE(box->height(), box->heightForWidth(box->width())) << "every line is shown";
    EXPECT_LE(lowestControl(page()), page()->height());

    // Widening again must take the extra height back; a control that only ever grew would pass
    // everything above.
    window()->resize(720, window()->height());
    QApplication::processEvents();
    EXPECT_EQ(box->height(), oneLine) << "widened again, one line";
}

// The key goes once to the window and once to an edit with the focus, since the edit receives it
// first and must let it through. Esc does not undo anything: the text typed before stays in the
// model.
TEST_F(SettingsDialogTest, EscClosesTheWindowAsItsCloseBoxDoes) {
    for (const bool inAnEdit : {false, true}) {
        SCOPED_TRACE(inAnEdit ? "focus in an edit" : "the window");
        settings.ShowSettingsDialog(0);
        // The QPointer becomes null when the window is destroyed, so it can still be asked after
        // the deletion; a plain pointer would dangle.
        const QPointer<SettingsDialog> shown = window();
        control<QLineEdit>("ed3")->setText(QStringLiteral("2468"));
        QTest::keyClick(inAnEdit ? control("ed3") : static_cast<QWidget*>(shown), Qt::Key_Escape);
        EXPECT_FALSE(shown->isVisible());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shown.isNull()) << "closed, the window is freed";
        EXPECT_EQ(window(), nullptr);
        EXPECT_EQ(settings.model().GetItemText(3, ""), "2468") << "the values stay in the model";
    }
}

// Every message and prompt opened by a button of the settings window must have that window as its
// parent, even though a visible main window would be available.
TEST_F(SettingsDialogTest, MessagesOpenedFromTheWindowBelongToIt) {
    // The program's main window, which messages opened from its menu belong to.
    QMainWindow mainWindow;
    mainWindow.show();
    // Provides a stored profile, so that loading has a list to offer and deleting has something to
    // delete.
    ASSERT_TRUE(settings.model().SaveSettings(SettingsLocation::SystemFolder, "Home.qks", false));
    settings.ShowSettingsDialog(7002);
    // Two answers for five buttons: only saving and loading a profile open a prompt, the rest just
    // show messages.
    typedAnswers = {QStringLiteral("Work"), QString()};
    for (const char* name : {"bt_save_save_start", "bt_save_load_start", "bt_save_save_profile",
                             "bt_save_load_profile", "bt_save_delete"}) {
        SCOPED_TRACE(name);
        dialogParents.clear();
        click(name);
        // Without this check, a button that opened nothing would pass, because the loop below
        // would have no parents to look at.
        ASSERT_FALSE(dialogParents.empty());
        for (const QWidget* parent : dialogParents)
            EXPECT_EQ(parent, window());
    }
    settings.ShowSettingsDialog(7001);
    dialogParents.clear();
    click("bt_savelanguage");
    EXPECT_EQ(dialogParents, std::vector<const QWidget*>{window()});

    // Called directly on the settings object, the same command counts as coming from the menu,
    // although the settings window is still open. Two parents are expected, one for the name
    // prompt and one for the message after it.
    dialogParents.clear();
    typedAnswers = {QStringLiteral("Menu")};
    settings.SaveProfile();
    EXPECT_EQ(dialogParents, (std::vector<const QWidget*>{&mainWindow, &mainWindow}))
        << "the same command from the main window's menu stays with the main window";
}

// Captions must follow the new language while the window stays open. The page holds other buttons
// too, so the radio buttons are picked out by the start of their name.
TEST_F(SettingsDialogTest, ALanguageButtonRecaptionsTheDialogAtOnce) {
    settings.ShowSettingsDialog(7001);
    const QStringList order{QStringLiteral("English"),  QStringLiteral("Deutsch"), QStringLiteral("Español"),
                            QStringLiteral("Français"), QStringLiteral("Polski"),  QStringLiteral("Русский"),
                            QStringLiteral("简体中文")};
    QStringList shown;
    int lastTop = 0;
    for (auto* radio : page()->findChildren<QAbstractButton*>()) {
        if (!radio->objectName().startsWith(QStringLiteral("rb_language_")))
            continue;
        shown.push_back(captionWithoutKey(radio->text()));
        // The order of the child list alone would not prove the order on the screen, so each
        // button must also lie lower than the one before.
        EXPECT_GT(radio->y(), lastTop);
        lastTop = radio->y();
    }
    EXPECT_EQ(shown, order);
    EXPECT_TRUE(control<QAbstractButton>("rb_language_0")->isChecked());

    // The number in the name is that of the language, not the place in the list: Russian is the
    // sixth entry but has number 7.
    click("rb_language_7");
    EXPECT_EQ(settings.Language(), kLanguageRussian);
    EXPECT_EQ(languageChanges, std::vector<int>{kLanguageRussian});
    EXPECT_EQ(window()->windowTitle(), uiText(11));
    // uiText already returns the new language here, so the comparison above would also hold if
    // nothing had been switched. Checking against the English title rules that out.
    EXPECT_NE(window()->windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(captionWithoutKey(window()->pc()->tabText(0)), uiText(14));
    EXPECT_EQ(captionWithoutKey(window()->pc()->tabText(window()->pc()->currentIndex())), uiText(12));
    EXPECT_EQ(captionWithoutKey(control<QLabel>("la_languagesettings")->text()), uiText(645));
    EXPECT_EQ(captionWithoutKey(control<QAbstractButton>("bt_savelanguage")->text()), uiText(652));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(configFile("lang.cfg")))) << "nothing is written";
}

// The fixture removed the configuration folder, so it has to be created on the way. The file's
// whole content is compared, which means there is no line end after the code.
TEST_F(SettingsDialogTest, SaveLanguageWritesTheCodeIntoTheConfigFolder) {
    settings.setLanguage(kLanguagePolish);
    settings.ShowSettingsDialog(7001);
    click("bt_savelanguage");
    EXPECT_EQ(fileText(configFile("lang.cfg")), "lang=pl");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, uiText(137));
}

// The typed name gets the program's settings extension on disk, Work.qks, and appears without it
// in the list of profiles.
TEST_F(SettingsDialogTest, SaveAsProfileStoresTheNamedProfile) {
    settings.ShowSettingsDialog(7002);
    typedAnswers = {QStringLiteral("Work")};
    click("bt_save_save_profile");
    EXPECT_TRUE(test::fs::exists(configFile("Work.qks")));
    EXPECT_EQ(profileChanges, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("The settings have been saved successfully."));
    EXPECT_EQ(settings.model().GetProfileNames(), std::vector<std::string>{"Work"});
}

// These names contain separators, characters that file systems reserve, or nothing but blanks or
// dots. Each one must give exactly one error box and no file.
TEST_F(SettingsDialogTest, ProfileNamesThatWouldLeaveTheirFolderAreRefused) {
    settings.ShowSettingsDialog(7002);
    const QString refused[] = {QStringLiteral("../escape"), QStringLiteral("a/b"),    QStringLiteral("a\\b"),
                               QStringLiteral(".."),        QStringLiteral("/tmp/x"), QStringLiteral("   "),
                               QStringLiteral("c:x"),       QStringLiteral("what?")};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        // Emptied in each round, so that the count of one below refers to the current name alone.
        boxes.clear();
        typedAnswers = {name};
        click("bt_save_save_profile");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(boxes[0].text, uiText(758));
    }
    EXPECT_EQ(profileChanges, 0);
    // Not even the configuration folder may appear, which shows that a name is refused before
    // anything is prepared for writing. The last two checks look into the program folder and right
    // beside it, where "../escape" would lead from there.
    EXPECT_FALSE(test::fs::exists(GetConfigFolder("Quillarc")));
    EXPECT_TRUE(test::fs::is_empty(folder_.path() / "program"));
    EXPECT_FALSE(test::fs::exists(folder_.path() / "escape.qks"));
}

// An empty name counts as giving up and shows no message, unlike a name made of blanks, which is
// refused with an error.
TEST_F(SettingsDialogTest, AnEmptyProfileNameStopsQuietly) {
    settings.ShowSettingsDialog(7002);
    typedAnswers = {QString()};
    click("bt_save_save_profile");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(profileChanges, 0);
}

// The file start.qks holds the start settings and is not offered as a profile. The queue of
// answers is left empty on purpose: a list prompt opening here would fail the test.
TEST_F(SettingsDialogTest, LoadProfileWithOnlyStartSettingsShowsNoStoredSettings) {
    ASSERT_TRUE(settings.model().SaveSettings(SettingsLocation::SystemFolder, "start.qks", false));
    settings.ShowSettingsDialog(7002);
    click("bt_save_load_profile");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].text, uiText(667));
}

// The model is changed to 66 after 55 was saved, so finding 55 again proves that the value came
// from the file.
TEST_F(SettingsDialogTest, LoadProfileLoadsTheChosenName) {
    settings.model().ChangeTextItem(3, "55");
    ASSERT_TRUE(settings.model().SaveSettings(SettingsLocation::SystemFolder, "Home.qks", false));
    settings.model().ChangeTextItem(3, "66");
    settings.ShowSettingsDialog(7002);
    typedAnswers = {QString()}; // the list's first entry stays chosen
    click("bt_save_load_profile");
    EXPECT_EQ(settings.model().GetItemText(3, ""), "55");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, uiText(138));
}

// Having nothing to delete is not an error: the usual message appears, and the change of profiles
// is still signalled once.
TEST_F(SettingsDialogTest, DeleteWithoutAFolderReportsSuccess) {
    settings.ShowSettingsDialog(7002);
    click("bt_save_delete");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(boxes[0].text, uiText(134));
    EXPECT_EQ(profileChanges, 1);
}

TEST_F(SettingsDialogTest, SettingsFilesGoThroughTheFileDialogs) {
    const QString path = QString::fromStdString(folder_.file("mine.qks"));
    std::vector<SaveFileRequest> requests;
    // While this answerer is in scope it takes the place of the fixture's one, which does not
    // answer file dialogs. Both file callbacks note the request and return the same path, so
    // loading reads back the file that saving has just written.
    ScopedModalAnswerer files(
        [this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                boxes.push_back(ShownBox{box->windowTitle(), box->text()});
            return 0;
        },
        [&](const SaveFileRequest& request) {
            requests.push_back(request);
            return path;
        },
        [&](const SaveFileRequest& request) {
            requests.push_back(request);
            return path;
        });
    settings.ShowSettingsDialog(7002);
    // Saved as 31 and then changed to 32, so that 31 can only return through the file.
    settings.model().ChangeTextItem(3, "31");
    click("bt_save_save_file");
    settings.model().ChangeTextItem(3, "32");
    click("bt_save_load_file");
    EXPECT_EQ(settings.model().GetItemText(3, ""), "31");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, uiText(459));
    // Saving suggests a file name, while loading leaves it empty. The requests are in the order of
    // the clicks, so the first belongs to saving.
    EXPECT_EQ(requests[0].fileName, QStringLiteral("Settings"));
    EXPECT_EQ(requests[1].title, uiText(460));
    EXPECT_TRUE(requests[1].fileName.isEmpty());
    for (const SaveFileRequest& request : requests) {
        EXPECT_EQ(request.filter, QStringLiteral("Quillarc Settings (*.qks)"));
        EXPECT_EQ(request.defaultSuffix, QStringLiteral("qks"));
        // In the documents folder, as the other file dialogs start, not in whatever folder the
        // program happened to be started from.
        EXPECT_EQ(request.directory, documentsFolder());
        EXPECT_FALSE(request.directory.isEmpty());
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, uiText(137));
    EXPECT_EQ(boxes[1].text, uiText(138));
}

// Blanks around a name are accepted, blanks alone are not. "." and ".." are refused as whole names
// only, so "..a" passes, and a tab is refused even in the middle of a name, where an ordinary
// blank is fine.
TEST(ProfileNameRule, AcceptsOrdinaryNamesOnly) {
    struct Case {
        const char* name;
        bool acceptable;
    } const cases[] = {{"Work", true},     {"my profile 2", true}, {"Über", true},  {" padded ", true},
                       {"", false},        {" \t ", false},        {".", false},    {"..", false},
                       {"a/b", false},     {"a\\b", false},        {"/abs", false}, {"c:", false},
                       {"x*", false},      {"x\"y", false},        {"<>", false},   {"pipe|", false},
                       {"tab\tin", false}, {"..a", true}};
    for (const Case& c : cases)
        EXPECT_EQ(isAcceptableProfileName(c.name), c.acceptable) << '"' << c.name << '"';
}

} // namespace
} // namespace quillarc
