/*
 * Drives the Auto Start and File Associations dialogs through their buttons and checks both what
 * they show and which desktop files they leave behind. A fixture redirects the configuration and
 * data folders into a fresh temporary folder, opens the settings dialog and installs an answerer
 * for modal dialogs. A test sets onDialog, clicks a button of the settings window, and the
 * answerer then runs that callback on the dialog that opens, while message boxes land in boxes.
 * Callbacks record what they saw in local variables, and the checks on files and boxes follow once
 * click() has returned. Two plain tests at the end cover the helper functions without widgets.
 */
#include "core/language/StringTable.h"
#include "core/platform/FreedesktopFiles.h"
#include "core/platform/SystemIntegration.h"
#include "core/storage/ConfigFolders.h"
#include "gui/settings/SettingsDialog.h"
#include "gui/settings/SettingsObject.h"
#include "gui/settings/SystemIntegrationDialogs.h"
#include "gui/widgets/ColumnLabel.h"
#include "gui/widgets/ModalSeam.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace quillarc {
namespace {

namespace fs = std::filesystem;

struct ShownBox {
    QString caption;
    QString text;
};

// The settings dialog's System Integration tab with both sections, over the real per-user
// places of this platform (the test main points HOME and the XDG folders at a temporary
// folder). Each test gets fresh folders.
class SystemIntegrationDialogsTest : public testing::Test {
protected:
    // The members are initialized in the order of their declaration, so folder_ exists before its
    // paths go into the environment, and the variables are set before settings is constructed. The
    // paths chosen here must agree with the ones that userEntry(), commonEntry() and the tests
    // build by hand.
    SystemIntegrationDialogsTest()
        : configHome_("XDG_CONFIG_HOME", folder_.file("config")),
          configDirs_("XDG_CONFIG_DIRS", folder_.file("etc/xdg")),
          systemRoot_(kSystemRootVariable, folder_.file("")),
          dataHome_("XDG_DATA_HOME", folder_.file("data")),
          dataDirs_("XDG_DATA_DIRS", folder_.file("usr/share")),
          stateHome_("XDG_STATE_HOME", folder_.file("state")), desktop_("XDG_CURRENT_DESKTOP", std::nullopt) {
        // The expected captions and messages are the English ones, so the language is set here for
        // each test instead of being taken over from whatever ran before.
        LoadLanguage(0);
        SettingsModel& model = settings.model();
        model.ProgName = "Quillarc";
        // The tests look up this extension again in the status rows, in
        // ReadAssociatedProgram("qks") and in the "*.qks" pattern, so a change here has to be made
        // there too.
        model.setProgFileExtSettings("qks");
        model.TabFileAssociations = true;
        model.TabAutoStart = true;
        model.EnableBatchProcessor = true;
        model.AddTab(14, "general");
        // Comes after the model has been filled, because click() searches the window that this
        // call opens for the buttons of the two enabled sections.
        settings.ShowSettingsDialog(7003);
    }
    // The body runs before any member is destroyed, so the window closes while the temporary
    // folder, the environment and the answerer are still in place.
    ~SystemIntegrationDialogsTest() override {
        if (settings.window() != nullptr)
            settings.window()->close();
        // No event loop runs between tests, so objects handed to deleteLater() would stay alive.
        // Naming the DeferredDelete type delivers exactly those events now, and the null receiver
        // means for every object.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A failed ASSERT leaves only this helper, not the calling test. The callers therefore also
    // check that their callback ran, by the number of recorded rows or boxes or by an optional
    // that must hold a value.
    void click(const char* name) {
        auto* button = settings.window()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }

    // These two paths mirror XDG_CONFIG_HOME and XDG_CONFIG_DIRS as the constructor sets them:
    // "config" holds the current user's entries and "etc/xdg" those for all users.
    fs::path userEntry(const char* name) const { return folder_.path() / "config/autostart" / name; }
    fs::path commonEntry(const char* name) const { return folder_.path() / "etc/xdg/autostart" / name; }
    // The program that gets registered is the running test executable itself, so this is the path
    // expected back after a successful association.
    static std::string programPath() { return QCoreApplication::applicationFilePath().toStdString(); }

    // Must stay the first member: the initializers below use its path, and as members are
    // destroyed in reverse order it outlives everything that works inside it.
    test::TempFolder folder_;
    test::ScopedEnv configHome_;
    test::ScopedEnv configDirs_;
    test::ScopedEnv systemRoot_;
    test::ScopedEnv dataHome_;
    test::ScopedEnv dataDirs_;
    test::ScopedEnv stateHome_;
    test::ScopedEnv desktop_;
    SettingsObject settings;
    std::vector<ShownBox> boxes;
    // Answers the dialog under test; message boxes are recorded and closed.
    std::function<int(QDialog&)> onDialog = [](QDialog&) { return int(QDialog::Rejected); };
    // Declared last and so destroyed first, because the lambda uses boxes and onDialog through
    // this. Message boxes are sorted out before onDialog is asked, so a callback sees only other
    // dialogs, among them the yes/no question, which is not a QMessageBox.
    ScopedModalAnswerer answerer_{[this](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            boxes.push_back(ShownBox{box->windowTitle(), box->text()});
            return 0;
        }
        return onDialog(dialog);
    }};
};

// Searches the whole tree below parent and gives null when no child has both that name and that
// type. Some tests rely on the null to show that a choice or row is not offered; the others use
// the pointer directly and need the widget to exist.
template <class T> T* child(QWidget& parent, const char* name) {
    return parent.findChild<T*>(QString::fromLatin1(name));
}

// What the autostart dialog showed: "none", "normal", "tray" or "-" for the checked mode, and
// whether "all users" was checked.
struct ShownState {
    std::string mode;
    bool allUsers;
    bool trayOffered;
};

// Every button and choice answers to Alt and its own key.
void expectAccessKeys(QDialog& dialog) {
    // Holds each key combined with its modifiers as one number; insert() reports false in second
    // when another button has already claimed the same combination.
    std::set<int> keys;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        // isVisibleTo() asks whether the button would show if the dialog did, so the check works
        // even if the dialog itself is not on screen. Buttons hidden for the current state, such
        // as bt_delete0 without an association, may share a key unnoticed.
        if (!button->isVisibleTo(&dialog) || button->text().isEmpty())
            continue;
        // The sequence is empty when the text marks no letter with an ampersand. That is reported
        // first, and key[0] is read only when there is a key.
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        EXPECT_FALSE(key.isEmpty()) << button->text().toStdString();
        if (!key.isEmpty()) {
            EXPECT_TRUE(keys.insert(key[0].toCombined()).second) << button->text().toStdString();
        }
    }
}

ShownState shownState(QDialog& dialog) {
    // The mode starts as "-" and keeps that value when no offered mode is checked. The tray button
    // is tested for existence only, while rb_allusers has to be there.
    ShownState shown{"-", child<QRadioButton>(dialog, "rb_allusers")->isChecked(),
                     child<QRadioButton>(dialog, "rb_tray") != nullptr};
    for (const char* mode : {"none", "normal", "tray"}) {
        auto* radio = child<QRadioButton>(dialog, (std::string("rb_") + mode).c_str());
        if (radio != nullptr && radio->isChecked())
            shown.mode = mode;
    }
    return shown;
}

// The steps form a chain: each one starts from the files that the step before it left, so they
// can't be reordered or run alone. Step two moves the entry from the user's folder to the common
// one; step three therefore opens with "normal" and all users checked, picks none for the current
// user, and both entries must be gone; step four then opens with "none" and the current user.
TEST_F(SystemIntegrationDialogsTest, AutostartChoiceIsWrittenAndReadBack) {
    struct Step {
        const char* mode;
        const char* users;
        const char* shownMode; // what the dialog shows before the choice
        bool shownAllUsers;
        bool userEntry;
        bool commonEntry;
    } const steps[] = {
        {"rb_normal", "rb_currentuser", "none", false, true, false},
        {"rb_normal", "rb_allusers", "normal", false, false, true},
        {"rb_none", "rb_currentuser", "normal", true, false, false},
        {"rb_normal", "rb_currentuser", "none", false, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mode + std::string(" ") + step.users);
        boxes.clear();
        // Stays empty if the dialog never opened, which the ASSERT after the click tells apart
        // from a dialog with wrong contents.
        std::optional<ShownState> shown;
        onDialog = [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auto Start Settings"));
            expectAccessKeys(dialog);
            // Read before the choices below are made, as they would overwrite the state that the
            // dialog loaded from the files.
            shown = shownState(dialog);
            child<QRadioButton>(dialog, step.mode)->setChecked(true);
            child<QRadioButton>(dialog, step.users)->setChecked(true);
            child<QAbstractButton>(dialog, "bt_save")->click();
            return dialog.result();
        };
        click("bt_autostart");
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->mode, step.shownMode);
        EXPECT_EQ(shown->allUsers, step.shownAllUsers);
        EXPECT_FALSE(shown->trayOffered) << "this program offers no tray start";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Information"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("The Auto Start Settings have been changed successfully."));
        EXPECT_EQ(fs::exists(userEntry("Quillarc.desktop")), step.userEntry);
        EXPECT_EQ(fs::exists(commonEntry("Quillarc.desktop")), step.commonEntry);
    }
}

TEST_F(SystemIntegrationDialogsTest, ExistingTrayEntryForAllUsersIsShownAndRemoved) {
    // Planted for all users under the tray name, so saving a normal start for the current user has
    // to clean up an entry that differs from the new one in both name and folder.
    ASSERT_TRUE(createStartupEntry(true, "QuillarcTray", programPath(), "-tray"));
    onDialog = [&](QDialog& dialog) {
        const ShownState shown = shownState(dialog);
        EXPECT_EQ(shown.mode, "-") << "the tray mode is not offered, so no mode is checked";
        EXPECT_TRUE(shown.allUsers);
        child<QRadioButton>(dialog, "rb_normal")->setChecked(true);
        child<QRadioButton>(dialog, "rb_currentuser")->setChecked(true);
        child<QAbstractButton>(dialog, "bt_save")->click();
        return dialog.result();
    };
    click("bt_autostart");
    EXPECT_FALSE(fs::exists(commonEntry("QuillarcTray.desktop")));
    EXPECT_TRUE(fs::exists(userEntry("Quillarc.desktop")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Information"));
}

TEST_F(SystemIntegrationDialogsTest, CancelAndTheCloseBoxChangeNothing) {
    ASSERT_TRUE(createStartupEntry(false, "Quillarc", programPath(), ""));
    const std::string before = test::readFile(userEntry("Quillarc.desktop"));
    for (const bool closeBox : {false, true}) {
        onDialog = [&](QDialog& dialog) {
            // Choosing another mode first gives the test its force: if either way out saved the
            // choice, the existing entry would be deleted and the comparison with its former
            // contents would fail.
            child<QRadioButton>(dialog, "rb_none")->setChecked(true);
            if (closeBox)
                dialog.reject();
            else
                child<QAbstractButton>(dialog, "bt_cancel")->click();
            return dialog.result();
        };
        click("bt_autostart");
    }
    // boxes is not cleared between the two rounds, so this covers the Cancel button and the close
    // box together.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(test::readFile(userEntry("Quillarc.desktop")), before);
}

TEST_F(SystemIntegrationDialogsTest, AutostartThatCannotBeWrittenShowsTheError) {
    // A file where the autostart folder belongs: no entry can be created there.
    test::writeFile(folder_.path() / "config/autostart", "not a folder");
    // A file in place of the folder makes the write fail for any user, whereas missing permissions
    // would not stop root.
    onDialog = [&](QDialog& dialog) {
        child<QRadioButton>(dialog, "rb_normal")->setChecked(true);
        child<QAbstractButton>(dialog, "bt_save")->click();
        return dialog.result();
    };
    click("bt_autostart");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral(
                  "It was not possible to change the Auto Start Settings. Do you have the required rights?"));
    EXPECT_EQ(test::readFile(folder_.path() / "config/autostart"), "not a folder");
}

// The file-association dialog's first row as the user sees it.
struct Row {
    QString status;
    bool associateShown;
    bool deleteShown;
};

// isHidden() is true only for a widget that was hidden itself, so the answer does not depend on
// whether the dialog is on screen. Both buttons must exist in either state, as they are used
// without a null check.
Row shownRow(QDialog& dialog) {
    return {child<ColumnLabel>(dialog, "la_status0")->text(),
            !child<QWidget>(dialog, "bt_associate0")->isHidden(),
            !child<QWidget>(dialog, "bt_delete0")->isHidden()};
}

// text() returns the label's markup as it was set, so the constants hold literal backslashes and
// tabs. The two states differ in the digits after \c as well as in the words.
const QString kNotAssociated = QStringLiteral("File Extension:\tqks\nStatus: \t\\b\\c9B0000 Not associated");
const QString kAssociated = QStringLiteral("File Extension:\tqks\nStatus: \t\\b\\c007500 Associated");

TEST_F(SystemIntegrationDialogsTest, AssociateAndDeleteTheSettingsExtension) {
    std::vector<Row> rows;
    onDialog = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Associations"));
        expectAccessKeys(dialog);
        EXPECT_EQ(child<QLabel>(dialog, "la_description0")->text(), QStringLiteral("Settings"));
        EXPECT_EQ(child<QWidget>(dialog, "la_description1"), nullptr) << "one type is offered";
        rows.push_back(shownRow(dialog));
        // The message box that follows is answered inside this click, so the next shownRow()
        // already sees the row updated in the dialog that is still open.
        child<QAbstractButton>(dialog, "bt_associate0")->click();
        rows.push_back(shownRow(dialog));
        child<QAbstractButton>(dialog, "bt_delete0")->click();
        rows.push_back(shownRow(dialog));
        child<QAbstractButton>(dialog, "bt_close")->click();
        return dialog.result();
    };
    click("bt_fileassociations");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, kNotAssociated);
    EXPECT_TRUE(rows[0].associateShown);
    EXPECT_FALSE(rows[0].deleteShown);
    EXPECT_EQ(rows[1].status, kAssociated);
    EXPECT_FALSE(rows[1].associateShown);
    EXPECT_TRUE(rows[1].deleteShown);
    EXPECT_EQ(rows[2].status, kNotAssociated);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("The file extension qks has been associated with this program successfully."));
    EXPECT_EQ(boxes[1].text, QStringLiteral("The association has been deleted successfully."));
    EXPECT_FALSE(ReadAssociatedProgram("qks").has_value());
}

// The installed package makes this program the default for settings files through the cache
// of its applications folder before the user associates anything; the dialog says what the
// desktop will do.
TEST_F(SystemIntegrationDialogsTest, ThePackagesOwnDefaultShowsAsAssociated) {
    const fs::path program = programPath();
    // The Exec line below holds only the file name of the program, so its folder has to be on PATH
    // for the entry to lead back to this executable.
    test::ScopedEnv path("PATH", program.parent_path().string() + ":/usr/bin:/bin");
    const fs::path applications = folder_.path() / "usr/share/applications";
    // The three files form a chain: globs2 maps *.qks to the type, mimeinfo.cache maps the type to
    // the desktop file, and the Exec line of that file names the program. A type or file name
    // changed in one place breaks the link.
    test::writeFile(folder_.path() / "usr/share/mime/globs2", "50:application/x-quillarc-settings:*.qks\n");
    test::writeFile(applications / "com.tevrano.Quillarc.desktop",
                    "[Desktop Entry]\nType=Application\nName=Quillarc\nExec=" + program.filename().string() +
                        " %f\nMimeType=application/x-quillarc-settings;\n");
    test::writeFile(applications / "mimeinfo.cache",
                    "[MIME Cache]\napplication/x-quillarc-settings=com.tevrano.Quillarc.desktop;\n");
    std::vector<Row> rows;
    onDialog = [&](QDialog& dialog) {
        rows.push_back(shownRow(dialog));
        return int(QDialog::Accepted);
    };
    click("bt_fileassociations");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, kAssociated);
    EXPECT_FALSE(rows[0].associateShown);
    EXPECT_FALSE(rows[0].deleteShown) << "nothing of the program's own to delete";
}

TEST_F(SystemIntegrationDialogsTest, TheRegisteredTypeDoesNotDependOnTheLanguage) {
    // The settings dialog was opened in English by the constructor, but the file-association
    // dialog is only built on the click, so it shows the new language.
    LoadLanguage(1);
    onDialog = [&](QDialog& dialog) {
        EXPECT_EQ(child<QLabel>(dialog, "la_description0")->text(), QStringLiteral("Einstellungen"));
        child<QAbstractButton>(dialog, "bt_associate0")->click();
        return int(QDialog::Accepted);
    };
    click("bt_fileassociations");
    LoadLanguage(0);
    EXPECT_EQ(ReadAssociatedProgram("qks"), programPath());
    EXPECT_NE(
        test::readFile(folder_.path() / "config/mimeapps.list").find("application/x-quillarc-settings="),
        std::string::npos);
    // The type is named in English and in every other language, whichever the program ran in.
    const std::string package = test::readFile(folder_.path() / "data/mime/packages/quillarc-settings.xml");
    for (const char* comment : {"<comment>Quillarc Settings</comment>",
                                "<comment xml:lang=\"de\">Quillarek-Einstellungen</comment>",
                                "<comment xml:lang=\"zh_CN\">Quillarc 设置</comment>"})
        EXPECT_NE(package.find(comment), std::string::npos) << comment;
}

TEST_F(SystemIntegrationDialogsTest, AnotherProgramIsNamedAndReplacedOnlyAfterYes) {
    // Nothing is created at /opt/other/bin/other; the test needs only the recorded path, which
    // differs from that of this program.
    ASSERT_TRUE(AssociateFileType("qks", "Other Settings", "/opt/other/bin/other", false));
    // The order matters: "bt_no" leaves the other program in place, so the second round starts
    // from the same state, while "bt_yes" replaces it.
    for (const char* answer : {"bt_no", "bt_yes"}) {
        SCOPED_TRACE(answer);
        boxes.clear();
        QString question;
        std::vector<Row> rows;
        onDialog = [&](QDialog& dialog) {
            // The question opens from within the click on bt_associate0 further down, so this
            // callback is entered a second time while the first call is still waiting. The
            // la_prompt label exists only in the question and tells the two apart.
            if (dialog.findChild<QWidget*>(QStringLiteral("la_prompt")) != nullptr) {
                question = child<QLabel>(dialog, "la_prompt")->text();
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Warning"));
                child<QAbstractButton>(dialog, answer)->click();
                return dialog.result();
            }
            rows.push_back(shownRow(dialog));
            child<QAbstractButton>(dialog, "bt_associate0")->click();
            rows.push_back(shownRow(dialog));
            return int(QDialog::Accepted);
        };
        click("bt_fileassociations");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].status,
                  QStringLiteral("File Extension:\tqks\nStatus: \t\\b\\c9B0000 Associated with "
                                 "another program\n \t/opt/other/bin/other"));
        EXPECT_TRUE(rows[0].associateShown);
        // The prompt may be broken into lines at places that depend on the length of the path;
        // with the breaks turned into blanks, the phrases are found wherever they were split.
        question.replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_TRUE(question.contains(QStringLiteral("qks-files are currently associated")));
        EXPECT_TRUE(question.contains(QStringLiteral("/opt/other/bin/other")));
        EXPECT_TRUE(question.contains(QStringLiteral("associate qks-files with this program instead?")));
        if (QLatin1String(answer) == QLatin1String("bt_no")) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(rows[1].status, rows[0].status);
            EXPECT_EQ(ReadAssociatedProgram("qks"), "/opt/other/bin/other");
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, QStringLiteral("Information"));
            EXPECT_EQ(rows[1].status, kAssociated);
            EXPECT_EQ(ReadAssociatedProgram("qks"), programPath());
        }
    }
}

// A mimeapps.list that cannot be read (a pipe, which must not block the dialog, or a file too
// large to be one) shows the type as not associated, and Associate and Delete end in their
// failure messages without replacing it.
TEST_F(SystemIntegrationDialogsTest, AnUnreadableMimeappsListEndsInTheFailureMessages) {
    const fs::path list = folder_.path() / "config/mimeapps.list";
    // One byte over the limit is the smallest size that has to be refused.
    const std::uintmax_t hugeSize = freedesktop::kMaxFileSize + 1;
    struct Kind {
        const char* name;
        // Called twice for each kind: before the dialog opens, and again while it is open over a
        // list that was readable until then. It must therefore cope with a missing file as well as
        // with an ordinary one.
        std::function<void()> plant;
        std::function<bool()> untouched;
    };
    const Kind kinds[] = {
        {"pipe",
         [&] {
             fs::create_directories(list.parent_path());
             // mkfifo() fails when the path already exists, as it does on the second call, where
             // AssociateFileType() has just written a normal list.
             fs::remove(list);
             ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
         },
         [&] { return fs::is_fifo(fs::symlink_status(list)); }},
        {"huge file",
         [&] {
             test::writeFile(list, "[Default Applications]\n");
             // Grows the file with zero bytes behind the heading, so it still begins like a real
             // list and is wrong only in its size.
             fs::resize_file(list, hugeSize);
         },
         [&] { return fs::is_regular_file(fs::symlink_status(list)) && fs::file_size(list) == hugeSize; }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        boxes.clear();
        kind.plant();
        std::vector<Row> rows;
        onDialog = [&](QDialog& dialog) {
            rows.push_back(shownRow(dialog));
            child<QAbstractButton>(dialog, "bt_associate0")->click();
            rows.push_back(shownRow(dialog));
            return int(QDialog::Accepted);
        };
        click("bt_fileassociations");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].status, kNotAssociated);
        EXPECT_EQ(rows[1].status, kNotAssociated);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(boxes[0].text,
                  QStringLiteral("The file extension qks could not be associated with this program."));
        EXPECT_TRUE(kind.untouched());

        // The list turns unreadable while the dialog shows the association.
        fs::remove(list);
        ASSERT_TRUE(AssociateFileType("qks", "Quillarc Settings", programPath(), false));
        boxes.clear();
        rows.clear();
        onDialog = [&](QDialog& dialog) {
            rows.push_back(shownRow(dialog));
            // Planted after the row has been read and before Delete is clicked, so the failure
            // comes from the deletion itself and not from loading the dialog.
            kind.plant();
            child<QAbstractButton>(dialog, "bt_delete0")->click();
            return int(QDialog::Accepted);
        };
        click("bt_fileassociations");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].status, kAssociated);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("The association could not be deleted."));
        EXPECT_TRUE(kind.untouched());
        // The next kind starts without a list. A pipe left here would make the plain write of the
        // following kind wait for a reader that never comes.
        fs::remove(list);
    }
}

TEST(OfferedFileTypes, SettingsExtensionFirstThenLinesWithABar) {
    // Each line is split at its first bar and both parts are trimmed: " md|Markdown |x " gives
    // "md" and "Markdown |x", with the second bar kept in the name. A line without a bar is
    // dropped, and a line's one name serves as both the shown and the English name, without
    // translations.
    const std::vector<TranslatedName> names = {{"de", "Quillarek-Einstellungen"}, {"zh_CN", "Quillarc 设置"}};
    EXPECT_EQ(offeredFileTypes(true, "qks", "Einstellungen", "Settings", names,
                               {"txt | Text File", "no bar here", " md|Markdown |x "}),
              (std::vector<OfferedFileType>{{"qks", "Einstellungen", "Settings", names},
                                            {"txt", "Text File", "Text File", {}},
                                            {"md", "Markdown |x", "Markdown |x", {}}}));
    EXPECT_EQ(offeredFileTypes(false, "qks", "Settings", "Settings", names, {}),
              std::vector<OfferedFileType>{});
    EXPECT_EQ(englishFrameworkText(11), "Settings");
}

TEST(AssociationStatus, ComparesThePathWithoutRegardToCase) {
    const QString path = QStringLiteral("C:/Programs/Quillarc/Quillarc.exe");
    EXPECT_EQ(associationStatus(std::nullopt, path), AssociationStatus::NotAssociated);
    // Differs from the program's path in case alone and counts as the same program, while the path
    // in the next check names another file and does not.
    EXPECT_EQ(associationStatus("c:/programs/QUILLARC/quillarc.EXE", path), AssociationStatus::Associated);
    EXPECT_EQ(associationStatus("C:/Programs/Other/Other.exe", path), AssociationStatus::OtherProgram);
}

} // namespace
} // namespace quillarc
