// The program as a user meets it: started through its program object, with its settings,
// menus, links and command line.
#include "core/storage/ConfigFolders.h"
#include "gui/settings/SettingsDialog.h"
#include "gui/widgets/InformationDialog.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/UiText.h"
#include "gui/widgets/WindowAccessKeys.h"
#include "tests/gui/window/AppFixture.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <tuple>

namespace quillarc {
namespace {

// Lists the object names in menu order. Dividers are actions too, so a comparison with the whole
// list catches a missing, added or moved entry and not just a wrong name.
QStringList actionNames(const QMenu* menu) {
    QStringList names;
    const auto actions = menu->actions();
    for (const QAction* action : actions)
        names << action->objectName();
    return names;
}

// Answers every message box and records its text.
class MessageRecorder {
public:
    // The callback holds a pointer to this recorder and appends to its list, so the recorder has
    // to stay where it was built for as long as the answerer is in place.
    MessageRecorder()
        : answerer_([this](QDialog& dialog) {
              if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                  texts << box->text();
              // The same 0 goes back for a dialog that is no message box. Such a dialog leaves no
              // entry in the list, so a test that compares the texts does not notice it.
              return 0;
          }) {}
    QStringList texts;

private:
    // Declared after the list on purpose: members are built in order and destroyed in reverse, so
    // the callback is gone before the list it writes to.
    ScopedModalAnswerer answerer_;
};

using ProgramTest = AppFixture;

// The version code is the version without its dots, 20.2.24 becoming 200224. German is the
// language here that changes the program's own name, and the Spanish step then proves that the
// first name comes back.
TEST_F(ProgramTest, IdentityVersionAndTitleFollowTheLanguage) {
    ProgramObject& program = *prog->programObject;
    EXPECT_EQ(program.ProgVersion(), "20.2.24");
    EXPECT_EQ(program.versionCode(), "200224");
    EXPECT_EQ(program.ProgCompilationYear(), "2020");
    EXPECT_EQ(prog->windowTitle(), QStringLiteral("Quillarc - by Tevrano"));

    program.ApplyLanguage(kLanguageGerman);
    EXPECT_EQ(prog->windowTitle(), QStringLiteral("Quillarek - by Tevrano"));
    program.ApplyLanguage(kLanguageSpanish);
    EXPECT_EQ(prog->windowTitle(), QStringLiteral("Quillarc - by Tevrano"));
    program.ApplyLanguage(kLanguageEnglish);
}

// Captions are compared with their access keys removed, so another choice of key does not break
// the test. The entries of the Settings menu are compared by object name, which does not depend on
// the language.
TEST_F(ProgramTest, MenusOfThisProgram) {
    const auto* bar = prog->menuBar();
    QStringList menus;
    const auto top = bar->actions();
    for (const QAction* action : top)
        menus << captionWithoutKey(action->text());
    EXPECT_EQ(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Settings"),
                                  QStringLiteral("Software"), QStringLiteral("Info & Help")}));
    // Qt takes a single ampersand in an action's text for the mark of an access key and a doubled
    // one for a literal sign. The menu caption above and the stored text here must both read with
    // one, so doubling belongs to the building of the menu and not to the text table.
    EXPECT_EQ(uiText(642), QStringLiteral("Info & Help")) << "the stored text keeps its single ampersand";

    // The list ends at the save entry only while no profile is stored: BuildProfilesMenu() puts a
    // divider and the profile entries after it.
    EXPECT_EQ(
        actionNames(prog->m_settings),
        (QStringList{QStringLiteral("m_settings_tab0"), QStringLiteral("m_settings_tab1"),
                     QStringLiteral("m_settings_tab2"), QStringLiteral("m_settings_divider1"),
                     QStringLiteral("m_settings_systemintegeration"),
                     QStringLiteral("m_settings_fileassociations"), QStringLiteral("m_settings_divider2"),
                     QStringLiteral("m_settings_language"), QStringLiteral("m_settings_divider3"),
                     QStringLiteral("m_settings_reset"), QStringLiteral("m_settings_save")}));
    EXPECT_EQ(captionWithoutKey(prog->findChild<QAction*>(QStringLiteral("m_settings_tab0"))->text()),
              QStringLiteral("General"));
    EXPECT_EQ(captionWithoutKey(prog->findChild<QAction*>(QStringLiteral("m_settings_tab1"))->text()),
              QStringLiteral("Passphrases"));
    EXPECT_EQ(captionWithoutKey(prog->findChild<QAction*>(QStringLiteral("m_settings_tab2"))->text()),
              QStringLiteral("Rules"));
    EXPECT_EQ(captionWithoutKey(prog->findChild<QAction*>(QStringLiteral("m_settings_save"))->text()),
              QStringLiteral("Save or Load Settings..."));
    EXPECT_EQ(prog->findChild<QAction*>(QStringLiteral("m_info0"))->shortcut(), QKeySequence(Qt::Key_F1));
}

// The hidden entry is recognised by its caption, which changes with the language, so the check is
// repeated for seven languages. A translation whose caption no longer begins with what WebLink(1)
// returns fails here.
TEST_F(ProgramTest, TheProgramNeverListsItselfInTheSoftwareMenu) {
    ProgramObject& program = *prog->programObject;
    for (const int language : {kLanguageEnglish, kLanguageGerman, kLanguageSpanish, kLanguageFrench,
                               kLanguagePolish, kLanguageRussian, kLanguageSimplifiedChinese}) {
        program.ApplyLanguage(language);
        int hidden = 0;
        // Covers m_software0 to m_software18. Entries with higher numbers, such as the
        // m_software21 triggered in the next test, are not part of this rule.
        for (int i = 0; i < 19; ++i) {
            const auto* entry = prog->findChild<QAction*>(QStringLiteral("m_software%1").arg(i));
            // An assertion that ends the test, because the lines below use the pointer.
            ASSERT_NE(entry, nullptr);
            EXPECT_FALSE(entry->text().isEmpty());
            if (!entry->isVisible()) {
                ++hidden;
                EXPECT_TRUE(
                    captionWithoutKey(entry->text()).startsWith(QString::fromStdString(program.WebLink(1))));
            }
        }
        // The caption check above runs only for a hidden entry and would pass silently if none
        // were hidden. The count closes that gap and also fails when a second entry disappears.
        EXPECT_EQ(hidden, 1) << "language " << language;
    }
    program.ApplyLanguage(kLanguageEnglish);
}

TEST_F(ProgramTest, WebEntriesOpenTheMakersPagesWithTheReferral) {
    QStringList opened;
    // The opener's callback collects the addresses in the order in which they are opened. It
    // refers to the list above, which is declared first and therefore outlives it.
    ScopedWebOpener opener([&](const QString& address) { opened << address; });
    // The query ends in the version code 200224, so a new version number changes the expected
    // addresses below as well.
    EXPECT_EQ(prog->programObject->WebLinkQuery('m'), "&rf=qkmwen200224");
    prog->findChild<QAction*>(QStringLiteral("m_info7"))->trigger();
    prog->findChild<QAction*>(QStringLiteral("m_software21"))->trigger();
    prog->programObject->OpenWebLink(QStringLiteral("www.tevrano.com/quillarc#top"), 'm');
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("http://www.tevrano.com/quillarc&rf=qkmwen200224"),
                           QStringLiteral("http://www.tevrano.com/individual-software&rf=qkmwen200224"),
                           QStringLiteral("http://www.tevrano.com/quillarc#top")}));
}

TEST_F(ProgramTest, ProfilesAppearSortedOnceAndLoadWithAReport) {
    SettingsModel& model = prog->programObject->settings().model();
    MessageRecorder messages;
    // This length goes into the three files saved next. It differs from the default of 10, so that
    // finding 21 again after the load cannot be a coincidence.
    prog->cb_length->setEditText(QStringLiteral("21"));
    ASSERT_TRUE(model.SaveSettings(SettingsLocation::SystemFolder, "work.qks", false));
    ASSERT_TRUE(model.SaveSettings(SettingsLocation::SystemFolder, "Alpha.qks", false));
    // The start settings lie in the same folder as the profiles but must not become a menu entry:
    // three files are saved and two entries are expected.
    ASSERT_TRUE(model.SaveSettings(SettingsLocation::SystemFolder, "start.qks", false));
    // Called twice so that the second call has entries to replace. If it only appended, the list
    // below would hold the divider and the profiles a second time.
    prog->programObject->BuildProfilesMenu();
    prog->programObject->BuildProfilesMenu();

    const QStringList names = actionNames(prog->m_settings);
    // Takes what follows the save entry. If that entry were missing, indexOf() would give -1 and
    // mid(0) the whole list, so the comparison would still fail.
    EXPECT_EQ(
        names.mid(names.indexOf(QStringLiteral("m_settings_save")) + 1),
        (QStringList{QStringLiteral("m_settings_profiles_divider"), QStringLiteral("m_settings_profiles_0"),
                     QStringLiteral("m_settings_profiles_1")}));
    // Number 1 is "work" although it was saved first: "Alpha" sorts before it and takes number 0.
    auto* work = prog->findChild<QAction*>(QStringLiteral("m_settings_profiles_1"));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(captionWithoutKey(work->text()), QStringLiteral("work"));

    // Moves the box away from 21, so that only the loaded profile can bring that value back.
    prog->cb_length->setEditText(QStringLiteral("8"));
    work->trigger();
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("21"));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("The settings have been loaded successfully.")});
}

// Compares the saved file byte for byte: the sections, the order of the keys, the defaults and the
// CRLF line ends. A new setting, a renamed key or a changed default has to be entered here too.
// With windowsize=0 the file has no [windowsize] section.
TEST_F(ProgramTest, DefaultDocumentLayout) {
    test::TempFolder folder;
    const std::string file = folder.file("defaults.qks");
    ASSERT_TRUE(
        prog->programObject->settings().model().SaveSettings(SettingsLocation::ExplicitPath, file, false));
    EXPECT_EQ(test::readFile(file), "[general]\r\n"
                                    "letters_uppercase=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
                                    "letters_lowercase=abcdefghijklmnopqrstuvwxyz\r\n"
                                    "digits=0123456789\r\n"
                                    "specialcharacters=!?.:,_(){}[]/\\%@#$~-+\r\n"
                                    "atleastoneofeachcharacterclass=1\r\n"
                                    "createnewpasswordforclipboard=0\r\n"
                                    "clearclipboardafter30seconds=0\r\n"
                                    "savecreatedpasswordsinhistory=1\r\n"
                                    "leaveoutlookalikes=0\r\n"
                                    "separator=-\r\n"
                                    "capitalizewords=0\r\n"
                                    "adddigit=0\r\n"
                                    "wordlist_english=1\r\n"
                                    "wordlist_german=0\r\n"
                                    "wordlist_file=0\r\n"
                                    "wordlistfile=\r\n"
                                    "min_letters_uppercase=0\r\n"
                                    "min_letters_lowercase=0\r\n"
                                    "min_digits=0\r\n"
                                    "min_specialcharacters=0\r\n"
                                    "maxconsecutive=0\r\n"
                                    "leaveoutcharacters=\r\n"
                                    "rules=\r\n"
                                    "[settings]\r\n"
                                    "autosave=0\r\n"
                                    "location=0\r\n"
                                    "windowsize=0\r\n"
                                    "[password]\r\n"
                                    "length=10\r\n"
                                    "use_words=0\r\n"
                                    "words=6\r\n"
                                    "use_letters_uppercase=1\r\n"
                                    "use_letters_lowercase=1\r\n"
                                    "use_digits=1\r\n"
                                    "use_specialcharacters=1\r\n");
}

TEST_F(ProgramTest, MainWindowSectionLoadsAndResets) {
    IniDocument document;
    document.SetText("[password]\r\nlength=14\r\nuse_letters_uppercase=0\r\nuse_letters_lowercase=1\r\n");
    // Emitting the signal directly hands the document to the connected receivers without a file,
    // so this covers the main window's own section apart from the reading of files.
    Q_EMIT prog->programObject->OnSettingsLoad(document);
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("14"));
    EXPECT_FALSE(prog->cb_use_letters_uppercase->isChecked());
    EXPECT_TRUE(prog->cb_use_letters_lowercase->isChecked());
    // The boxes alone would not show that a password was made with the loaded values, so its
    // length is checked as well.
    EXPECT_EQ(prog->ed_pw->text().size(), 14);

    // No section: nothing changes.
    IniDocument empty;
    empty.SetText("[other]\r\nk=v\r\n");
    Q_EMIT prog->programObject->OnSettingsLoad(empty);
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("14"));
    EXPECT_FALSE(prog->cb_use_letters_uppercase->isChecked());

    // At this point the length is 14 and the capitals are off, so the reset has a number and a
    // check box to put back.
    prog->findChild<QAction*>(QStringLiteral("m_settings_reset"))->trigger();
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("10"));
    for (const QCheckBox* box : {prog->cb_use_letters_uppercase, prog->cb_use_letters_lowercase,
                                 prog->cb_use_digits, prog->cb_use_specialcharacters})
        EXPECT_TRUE(box->isChecked());
}

TEST_F(ProgramTest, SettingsItemsDriveThePassword) {
    SettingsModel& model = prog->programObject->settings().model();
    // Leaves the digits as the only class in use, so the digit set alone decides what the password
    // looks like: with the set "7" and the default length of 10 it can only be ten sevens.
    prog->cb_use_letters_uppercase->setChecked(false);
    prog->cb_use_letters_lowercase->setChecked(false);
    prog->cb_use_specialcharacters->setChecked(false);

    // A new digits set shows a new password at once.
    model.ChangeTextItem(3, "7");
    EXPECT_EQ(prog->ed_pw->text(), QStringLiteral("7777777777"));

    // The clipboard option takes effect at its next use, without a new password now.
    const QString shown = prog->ed_pw->text();
    // With the set "7" a new password would look just like the old one. Two digits over ten places
    // give 1024 possible passwords, so an unwanted new one shows up in the comparison below, save
    // for a rare chance match.
    model.ChangeTextItem(3, "01");
    const QString afterDigits = prog->ed_pw->text();
    model.ChangeCheckItem(7, true);
    EXPECT_EQ(prog->ed_pw->text(), afterDigits);
    // Counted right before the click, so that lines added by the earlier changes do not matter and
    // exactly one more is expected.
    const qsizetype lines = historyLines().size();
    prog->bt_clipboard->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), prog->ed_pw->text());
    EXPECT_EQ(historyLines().size(), lines + 1) << "the new password for the clipboard reaches the history";

    // Without history saving, new passwords stay out of the list.
    model.ChangeCheckItem(9, false);
    // Two calls, and the count must still be the one reached after the clipboard click: the option
    // is looked at for new passwords and leaves the lines already listed alone.
    prog->CreatePW();
    prog->CreatePW();
    EXPECT_EQ(historyLines().size(), lines + 1);
    EXPECT_NE(shown, QString());
}

// Each part loads a document of its own into the same window. The maximised case comes last, since
// it changes the window state that the position checks before it rely on.
TEST_F(ProgramTest, StoredWindowPlacementIsCheckedAgainstTheScreen) {
    const QRect screen = prog->screen()->geometry();
    IniDocument document;
    document.WriteInteger("windowsize", "top", 20);
    // The two edges are judged separately. On a screen 1920 wide the stored left edge would be
    // 2920 and is dropped, while the top edge of 20 is still applied.
    document.WriteInteger("windowsize", "left", screen.width() + 1000);
    prog->programObject->LoadWindowSize(document);
    EXPECT_EQ(prog->pos().y(), 20);
    EXPECT_LT(prog->pos().x(), screen.width()) << "a left edge off the screen is not applied";

    // A position far off every screen would leave no title bar to grab.
    IniDocument offScreen;
    offScreen.WriteInteger("windowsize", "top", -1000);
    offScreen.WriteInteger("windowsize", "left", -3000);
    prog->programObject->LoadWindowSize(offScreen);
    // The available area leaves out panels and task bars. The corner of the frame is tested, not
    // that of the contents, because the title bar belongs to the frame.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(prog->frameGeometry().topLeft()))
        << prog->frameGeometry().x() << "," << prog->frameGeometry().y();

    IniDocument maximized;
    maximized.WriteBool("windowsize", "maximized", true);
    prog->programObject->LoadWindowSize(maximized);
    EXPECT_TRUE(prog->windowState() & Qt::WindowMaximized);
}

TEST_F(ProgramTest, AWindowThatDoesNotFitTheScreenStartsMaximised) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The margin is 50 pixels and the limit itself counts as too wide. On a screen 1920 wide the
    // window is 1670 in the first round, and 1670 + 50 fits; in the second it is 1870, and 1870 +
    // 50 = 1920 already starts maximised.
    for (const auto& [extra, maximised] : {std::pair{-200, false}, std::pair{0, true}}) {
        QMainWindow window;
        window.resize(screen.width() - 50 + extra, 200);
        // Window and program are new in each round, so no state carries over. The program is
        // declared after the window it points to and is therefore destroyed before it.
        ProgramObject program(&window);
        program.StartProgram({});
        EXPECT_EQ(bool(window.windowState() & Qt::WindowMaximized), maximised)
            << "width + 50 vs screen, " << extra;
    }
}

TEST_F(ProgramTest, SettingsFilesOnTheCommandLineApplyInOrder) {
    test::TempFolder folder;
    // The second file overrides only what it names: the length goes from 12 to 7, while the digit
    // set 5 from the first file survives. Its extension in capitals must be accepted too.
    test::writeFile(folder.file("first.qks"), "[general]\r\ndigits=5\r\n[password]\r\nlength=12\r\n");
    test::writeFile(folder.file("second.QKS"), "[password]\r\nlength=7\r\nuse_letters_uppercase=0\r\n");
    // Unreadable rubbish is no crash: what can be read is taken.
    test::writeFile(folder.file("third.qks"), std::string("\xFF\xFE\0\x01[password\r\n=\r\n", 17));

    const auto started = createMainWindows({QString::fromStdString(folder.file("first.qks")),
                                            QString::fromStdString(folder.file("second.QKS")),
                                            QString::fromStdString(folder.file("third.qks"))});
    EXPECT_EQ(started->cb_length->currentText(), QStringLiteral("7"));
    EXPECT_FALSE(started->cb_use_letters_uppercase->isChecked());
    EXPECT_EQ(started->programObject->SettingsGetCustomInputText(3, "?"), "5");
    // Settings files alone do not switch to batch mode; the test at the end of this file passes
    // -batch for that.
    EXPECT_FALSE(started->programObject->BatchMode());
}

TEST_F(ProgramTest, ClosingSavesTheStartSettingsOnlyWhenAsked) {
    SettingsModel& model = prog->programObject->settings().model();
    const std::string startFile = GetConfigFolder("Quillarc") + "start.qks";
    // Saving on exit is off by default, so this first close must leave no file. It has to come
    // before the second half, which creates one.
    prog->close();
    EXPECT_FALSE(std::filesystem::exists(utf8Path(startFile)));

    // Closing hides the window but does not destroy the object, so the same one can be shown and
    // closed again.
    prog->show();
    model.setAutoSaveOnExit(true);
    prog->cb_length->setEditText(QStringLiteral("17"));
    prog->close();
    EXPECT_NE(test::readFile(startFile).find("length=17"), std::string::npos);
}

// Closes the main window as the user does and gives the status with which the event loop
// ended: 0 when the program ended, 99 when it keeps running.
int closeMainWindowAndRun(const std::function<void()>& closeMainWindow) {
    // Owns the fallback, so that it is dropped when the program ended first.
    QObject guard;
    // The zero timer makes the close run inside exec(), because a request to quit that comes
    // before the event loop has started is lost. The references captured here stay valid, as
    // exec() returns before this function does.
    QTimer::singleShot(0, &guard, [&closeMainWindow, &guard] {
        closeMainWindow();
        // Two rounds of the event loop later: the end of the program queued by the close
        // comes first.
        QMetaObject::invokeMethod(
            &guard,
            [&guard] {
                // If the close has queued the end of the program, exec() returns 0 before this
                // call gets its turn. Destroying the guard then removes what is still pending for
                // it; a leftover exit with 99 could otherwise end the exec() of the next round.
                QMetaObject::invokeMethod(
                    &guard, [] { QCoreApplication::exit(99); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
    return QCoreApplication::exec();
}

// The names of the program's visible windows, for a readable failure.
std::string visibleWindows() {
    QStringList names;
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows)
        if (window->isVisible())
            names << window->objectName();
    return names.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ProgramTest, ClosingTheMainWindowEndsTheProgramWithEveryOtherWindowAndSavesTheirChanges) {
    SettingsModel& model = prog->programObject->settings().model();
    InformationDialog& info = prog->programObject->infoDialog();
    const std::string startFile = GetConfigFolder("Quillarc") + "start.qks";
    model.setAutoSaveOnExit(true);
    // Three ways to close that enter at different places: the menu action, a key press sent to the
    // widget, and a close of the native window handle. Each must have the same result.
    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"File > Exit", [this] { prog->m_close->trigger(); }},
        {"Esc",
         [this] {
             // The round has opened other windows after the main one, so the main window asks for
             // the activation back before it gets the key.
             prog->activateWindow();
             QTest::keyClick(prog.get(), Qt::Key_Escape);
         }},
        {"close box", [this] { prog->windowHandle()->close(); }},
    };
    // Numbers the digit sets 24681, 24682 and 24683. The start file stays between rounds, and with
    // the same digits each time an earlier save could pass for the current one.
    int round = 0;
    for (const auto& [way, close] : ways) {
        // The round before has closed this window, and windowHandle() needs a window that has been
        // shown.
        prog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(prog.get()));
        prog->m_history->trigger();
        prog->findChild<QAction*>(QStringLiteral("m_settings_tab0"))->trigger();
        prog->findChild<QAction*>(QStringLiteral("m_info0"))->trigger();
        // Fetched anew in each round, because closing the program drops the Settings window and
        // window() then gives a null pointer.
        SettingsDialog* settings = prog->programObject->settings().window();
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(info.window(), nullptr);
        // The user types into the Settings window; the save on closing must see it.
        const QString digits = QStringLiteral("2468%1").arg(++round);
        auto* edit = settings->findChild<QLineEdit*>(QStringLiteral("ed3"));
        ASSERT_NE(edit, nullptr);
        // Selecting first makes the typed digits replace the old set. No Return and no change of
        // focus follows, so the text is still being edited when the program closes.
        edit->selectAll();
        QTest::keyClicks(edit, digits);

        EXPECT_EQ(closeMainWindowAndRun(close), 0) << way << ": the program ends";
        EXPECT_EQ(visibleWindows(), "") << way;
        EXPECT_EQ(prog->programObject->settings().window(), nullptr) << way;
        EXPECT_EQ(info.window(), nullptr) << way;
        EXPECT_NE(test::readFile(startFile).find("digits=" + digits.toStdString()), std::string::npos) << way;
    }
}

// Each of the five starts reads the place that the one before it saved, so a small error adds up.
// If the contents' position were saved but applied to the frame, a title bar of 30 pixels would
// move the window from 150 to 180, then to 210.
TEST_F(ProgramTest, AWindowReopenedFromItsSavedPlaceStandsWhereItWas) {
    const std::string startFile = GetConfigFolder("Quillarc") + "start.qks";
    test::writeFile(startFile, "[settings]\r\nautosave=1\r\nwindowsize=1\r\n"
                               "[windowsize]\r\ntop=150\r\nleft=100\r\n");
    // Gives up the fixture's own window. From here on prog is empty and only the windows made in
    // the loop may be used.
    prog.reset();
    std::pair<int, int> first;
    for (int start = 0; start < 5; ++start) {
        auto started = createMainWindows({});
        started->show();
        // The size of the frame is known only once the window system has shown the window, so the
        // position is read after that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(started.get()));
        const QPoint frame = started->frameGeometry().topLeft();
        const std::pair placed{frame.x(), frame.y()};
        if (start == 0)
            first = placed;
        EXPECT_EQ(placed, first) << "start " << start;
        started->close();
    }
    // The loop only proves that the starts agree with each other; this ties them to the stored
    // values. The pair is x then y, so left=100 comes before top=150.
    EXPECT_EQ(first, std::pair(100, 150)) << "the stored place is the frame's";
}

TEST_F(ProgramTest, TitlesNameTheProgramOnceAndFollowTheLanguage) {
    ProgramObject& program = *prog->programObject;
    prog->findChild<QAction*>(QStringLiteral("m_settings_tab0"))->trigger();
    const SettingsDialog* settings = program.settings().window();
    ASSERT_NE(settings, nullptr);
    // Changes the language the way the Settings window does, while that window is open, so its
    // title must follow as well. Qt returns the application name as display name while none is
    // set, so the equality checked at the end means that none was set.
    for (const auto& [language, title, settingsTitle] :
         {std::tuple{kLanguageGerman, "Quillarek - by Tevrano", "Einstellungen"},
          std::tuple{kLanguageEnglish, "Quillarc - by Tevrano", "Settings"}}) {
        program.settings().LanguageChosen(language);
        EXPECT_EQ(prog->windowTitle(), QString::fromUtf8(title));
        EXPECT_EQ(captionWithoutKey(prog->windowHandle()->title()), QString::fromUtf8(title));
        EXPECT_EQ(settings->windowTitle(), QString::fromUtf8(settingsTitle));
        // On X11 and Wayland the toolkit appends a display name, once set, to every window
        // title, and keeps the one of the language in which a title was last set.
        EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(),
                  QCoreApplication::applicationName().toStdString())
            << "no display name is appended to the titles";
    }
}

// Runs the real executable in a process of its own, without the fixture, since the subject is how
// the process ends. The job file turns saving on exit on, so an ordinary close would have a reason
// to write.
TEST(BatchMode, EndsAtOnceWithoutAWindowAndSavesNothing) {
    test::TempFolder folder;
    test::writeFile(folder.file("job.qks"), "[settings]\r\nautosave=1\r\n[password]\r\nlength=12\r\n");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Points the settings folder to a path that does not exist yet. If the program saved its
    // settings there, the folder would appear, and the last check looks for just that.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(folder.file("config")));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUILLARC_EXECUTABLE),
                  {QStringLiteral("-batch"), QString::fromStdString(folder.file("job.qks"))});
    // Also false when the program could not be started. The test stops here in that case, because
    // the exit status and code would say nothing about batch mode.
    ASSERT_TRUE(program.waitForFinished(20000)) << "batch mode must end by itself";
    // A crash is reported through the status and not reliably through the code, so both are
    // checked.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "config")) << "batch mode writes nothing";
}

} // namespace
} // namespace quillarc
