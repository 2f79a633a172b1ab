/*
 * Drives the main window through clicks, keys, menu actions and settings, and checks what reaches
 * the password box, the history, the clipboard and the generator. A password is already there when
 * a test begins, so counts of history lines include it. Tests about failing random numbers replace
 * the system's source for a limited scope, collect the message boxes and, where the program may
 * end, run the event loop to see with which status it stops. The language is shared by the whole
 * process, so the last test, which works without the fixture, sets it back to English itself.
 */
#include "core/generator/PasswordGenerator.h"
#include "core/generator/RandomSource.h"
#include "core/language/Languages.h"
#include "core/settings/SettingsModel.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/ToolkitLanguage.h"
#include "gui/widgets/WindowAccessKeys.h"
#include "tests/gui/window/AppFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <new>
#include <string_view>

namespace quillarc {

// A member function has to be defined in a namespace that encloses its class, so this stands
// before the unnamed namespace opens.
QString AppFixture::password() const {
    return prog->ed_pw->text();
}

namespace {

bool hasAny(const QString& text, const char* set) {
    for (const QChar c : text) {
        // The second condition is needed because toLatin1 gives 0 for a character outside Latin-1,
        // and strchr then finds the zero that ends the set. For €, for example, strchr succeeds,
        // but 8364 is not below 128.
        if (std::strchr(set, c.toLatin1()) != nullptr && c.unicode() < 128)
            return true;
    }
    return false;
}

using MainWindowTest = AppFixture;

TEST_F(MainWindowTest, StartsWithATenCharacterPasswordOfAllClassesInTheHistory) {
    const QString pw = password();
    EXPECT_EQ(pw.size(), 10);
    EXPECT_TRUE(hasAny(pw, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_TRUE(hasAny(pw, "abcdefghijklmnopqrstuvwxyz"));
    EXPECT_TRUE(hasAny(pw, "0123456789"));
    EXPECT_TRUE(hasAny(pw, "!?.:,_(){}[]/\\%@#$~-+"));
    // The start makes exactly one password: a second one, made while the boxes are being filled,
    // would show up here.
    EXPECT_EQ(historyLines(), QStringList{pw});
    EXPECT_EQ(prog->focusWidget(), prog->bt_create);
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("10"));
    EXPECT_EQ(prog->cb_length->count(), 18);
    EXPECT_EQ(prog->windowTitle(), QStringLiteral("Quillarc - by Tevrano"));
    EXPECT_FALSE(history().isVisible());
}

TEST_F(MainWindowTest, EveryLengthEditMakesANewPassword) {
    struct Case {
        const char* text;
        int length;
    };
    // Text that is no number falls back to 10 characters, a leading "$" marks a hexadecimal
    // number, so "$10" gives 16, and "0" gives an empty password.
    for (const Case& c : {Case{"1", 1}, Case{"12", 12}, Case{"abc", 10}, Case{"$10", 16}, Case{"0", 0}}) {
        prog->cb_length->setEditText(QString::fromLatin1(c.text));
        EXPECT_EQ(password().size(), c.length) << c.text;
    }
    // Typing goes through the same path, key by key.
    prog->cb_length->lineEdit()->clear();
    QTest::keyClicks(prog->cb_length->lineEdit(), QStringLiteral("12"));
    EXPECT_EQ(password().size(), 12);
    // "0" made nothing and added nothing; every other text added one line: the four of the
    // table, the emptied box (no number: 10 characters), then "1" and "12" while typing.
    EXPECT_EQ(historyLines().size(), 1 + 4 + 3);
}

TEST_F(MainWindowTest, TypedLengthsAreTakenAsTypedWithOnePasswordPerKeystroke) {
    // Each text begins with the first character of items in the list ("10", "20", "30", "35"),
    // so a box that completes what is typed would show and use the item instead.
    // The box completes only while it holds the focus, as it does when the user types.
    QLineEdit* edit = prog->cb_length->lineEdit();
    prog->activateWindow();
    // Focus is only real in an active window; without it the box wouldn't try to complete the text
    // and the test would pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(prog.get()));
    prog->cb_length->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    for (const char* typed : {"3", "12", "2", "1", "35"}) {
        edit->clear();
        // Counted after the box is emptied, because that is a change of the text too and makes a
        // password of its own.
        const qsizetype before = historyLines().size();
        QString expected;
        for (const char key : std::string_view(typed)) {
            expected += QLatin1Char(key);
            QTest::keyClick(edit, key);
            EXPECT_EQ(edit->text().toStdString(), expected.toStdString());
            EXPECT_EQ(prog->cb_length->currentText().toStdString(), expected.toStdString());
            // For "35" the first key must give 3 characters and the second 35. A box that
            // completed "3" to a list item would fail at the first key.
            EXPECT_EQ(password().size(), expected.toInt()) << typed;
            EXPECT_EQ(historyLines().size(), before + expected.size()) << "one password per key: " << typed;
            EXPECT_EQ(historyLines().constLast(), password()) << typed;
        }
    }
    // Choosing an item is one change of the text as well.
    const qsizetype before = historyLines().size();
    // Position 15 in the list holds "25", a length that no typed text above has used.
    prog->cb_length->setCurrentIndex(15);
    EXPECT_EQ(prog->cb_length->currentText().toStdString(), "25");
    EXPECT_EQ(password().size(), 25);
    EXPECT_EQ(historyLines().size(), before + 1);
}

TEST_F(MainWindowTest, KeepsOneGeneratorWhosePoolIsBuiltAgainOnlyWhenSetsOrSwitchesChange) {
    const PasswordGenerator* generator = prog->passwordGenerator();
    ASSERT_NE(generator, nullptr) << "the shown window has made its first password";
    // Only differences from this count matter, so the test doesn't depend on how many builds the
    // start needed.
    std::uint64_t builds = generator->PoolBuildCount();
    SettingsModel& model = prog->programObject->settings().model();
    // Stays -1 when no item has the key, which the assertion after the loop turns into a failure
    // before the value is used as an index.
    int lowerCaseItem = -1;
    for (std::size_t i = 0; i < model.items().size(); ++i) {
        if (model.items()[i].key == "letters_lowercase")
            lowerCaseItem = static_cast<int>(i);
    }
    ASSERT_GE(lowerCaseItem, 0);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool rebuilds;
    };
    // The steps run in this order on one window. The length changes the password but not the pool,
    // and the last step shows that the pool built for "xyz" is used again.
    const Step steps[] = {
        {"Create button", [&] { prog->bt_create->click(); }, false},
        {"Create menu", [&] { prog->m_create->trigger(); }, false},
        {"length", [&] { prog->cb_length->setEditText(QStringLiteral("20")); }, false},
        {"class box off", [&] { prog->cb_use_digits->setChecked(false); }, true},
        {"class box on", [&] { prog->cb_use_digits->setChecked(true); }, true},
        {"lower-case set", [&] { model.ChangeTextItem(lowerCaseItem, "xyz"); }, true},
        {"Create after the change", [&] { prog->bt_create->click(); }, false},
    };
    for (const Step& step : steps) {
        const QString before = password();
        step.act();
        EXPECT_NE(password(), before) << step.what << " made a new password";
        // Must come before the count is read: if the generator had been replaced, the old pointer
        // might no longer be valid, so the test stops here.
        ASSERT_EQ(prog->passwordGenerator(), generator) << step.what;
        if (step.rebuilds)
            ++builds;
        EXPECT_EQ(generator->PoolBuildCount(), builds) << step.what;
    }
}

TEST_F(MainWindowTest, ALoadedSettingsFileMakesOnePasswordFromAllOfItsValues) {
    // Length and two class boxes change: each change alone would make a password from a mix of
    // the old and the new settings.
    const std::string file = config.file("mixed.qks");
    test::writeFile(file, "[password]\r\nlength=12\r\nuse_digits=0\r\nuse_specialcharacters=0\r\n");
    const int before = static_cast<int>(historyLines().size());
    const std::uint64_t builds = prog->passwordGenerator()->PoolBuildCount();
    ASSERT_TRUE(prog->programObject->settings().model().LoadSettings(file, false));
    EXPECT_EQ(historyLines().size(), before + 1);
    // Two class boxes change, yet the pool is built once, which shows that the values are taken
    // over together.
    EXPECT_EQ(prog->passwordGenerator()->PoolBuildCount(), builds + 1);
    EXPECT_EQ(password().size(), 12);
    EXPECT_FALSE(hasAny(password(), "0123456789!?.:,_(){}[]/\\%@#$~-+"));
    EXPECT_EQ(historyLines().back(), password());
}

TEST_F(MainWindowTest, ClassBoxesDecideTheCharacters) {
    // Each unchecked box makes a new password; the one examined below comes after the last, when
    // only digits are left.
    prog->cb_use_letters_uppercase->setChecked(false);
    prog->cb_use_letters_lowercase->setChecked(false);
    prog->cb_use_specialcharacters->setChecked(false);
    for (const QChar c : password())
        EXPECT_TRUE(c.isDigit()) << password().toStdString();
    EXPECT_EQ(password().size(), 10);
}

TEST_F(MainWindowTest, NoClassLeavesTheBoxEmptyAndTheClipboardGetsTheEmptyText) {
    // With text already there, an empty clipboard afterwards proves that the copy replaced it
    // instead of doing nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    for (QCheckBox* box : {prog->cb_use_letters_uppercase, prog->cb_use_letters_lowercase,
                           prog->cb_use_digits, prog->cb_use_specialcharacters})
        box->setChecked(false);
    // Taken after the last box is off, since the three before it still left a class to make
    // passwords from.
    const QStringList before = historyLines();
    EXPECT_TRUE(password().isEmpty());
    // Copying from an empty box first asks for a new password, as the next test shows. With no
    // class chosen that gives nothing, so the empty text is copied and the history stays as it is.
    QTest::mouseClick(prog->bt_clipboard, Qt::LeftButton);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(historyLines(), before);
}

TEST_F(MainWindowTest, ClipboardCopiesWhatTheBoxShows) {
    const QString shown = password();
    QTest::mouseClick(prog->bt_clipboard, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
    EXPECT_EQ(password(), shown) << "no new password by default";

    // Text typed into the box is copied as it stands.
    prog->ed_pw->setText(QStringLiteral("typed by hand"));
    prog->m_clipboard->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("typed by hand"));

    // An empty box gets a new password first, which also reaches the history.
    prog->ed_pw->clear();
    prog->m_clipboard->trigger();
    EXPECT_EQ(password().size(), 10);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), password());
    EXPECT_EQ(historyLines().constLast(), password());
}

TEST_F(MainWindowTest, CreateButtonAndMenuEachAddOneNewPassword) {
    QTest::mouseClick(prog->bt_create, Qt::LeftButton);
    prog->m_create->trigger();
    const QStringList lines = historyLines();
    // One line from the start, one from the button and one from the menu.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.constLast(), password());
}

TEST_F(MainWindowTest, CaptionsComeFromTheStringTable) {
    EXPECT_EQ(captionWithoutKey(prog->cb_use_letters_uppercase->text()),
              QStringLiteral("Uppercase Letters (A-Z)"));
    EXPECT_EQ(captionWithoutKey(prog->cb_use_letters_lowercase->text()),
              QStringLiteral("Lowercase Letters (a-z)"));
    EXPECT_EQ(captionWithoutKey(prog->cb_use_digits->text()), QStringLiteral("Digits (0-9)"));
    EXPECT_EQ(captionWithoutKey(prog->cb_use_specialcharacters->text()),
              QStringLiteral("Special Characters (!?%$+)"));
    EXPECT_EQ(captionWithoutKey(prog->bt_create->text()), QStringLiteral("Create"));
    EXPECT_EQ(captionWithoutKey(prog->m_close->text()), QStringLiteral("Exit"));
    EXPECT_EQ(captionWithoutKey(prog->la_charclasses->text()), QStringLiteral("Used Characters"));
    EXPECT_TRUE(prog->la_password->font().bold());

    // The words are expected to stay English here; only the sample changes, from a space and plain
    // brackets to full-width brackets without a space.
    prog->SetLanguage(5);
    EXPECT_EQ(captionWithoutKey(prog->cb_use_letters_uppercase->text()),
              QStringLiteral("Uppercase Letters（A-Z）"));
}

TEST_F(MainWindowTest, TheFrameIsFixedAndAtLeastTheDesignMinimum) {
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(prog->minimumSize(), prog->maximumSize());
    EXPECT_GE(prog->centralWidget()->width(), 400);
    EXPECT_GE(prog->centralWidget()->height(), 300);
    // The button pair sits centred under the password.
    const QRect pair = prog->pa_buttons_small->geometry();
    const int leftGap = pair.left();
    // QRect::right() is the last column inside the rectangle, hence the 1. A pair 80 wide at 10 in
    // a panel of 100 has right() 89, which leaves 100 - 89 - 1 = 10 on both sides.
    const int rightGap = prog->pa_buttons->width() - pair.right() - 1;
    // When the free space is odd, one side gets a pixel more.
    EXPECT_LE(std::abs(leftGap - rightGap), 1);
}

TEST_F(MainWindowTest, TabOrderStartsAtTheButtons) {
    const QList<QWidget*> expected{prog->bt_clipboard,
                                   prog->ed_pw,
                                   prog->cb_length,
                                   prog->rb_characters,
                                   prog->rb_words,
                                   prog->cb_use_letters_uppercase,
                                   prog->cb_use_letters_lowercase,
                                   prog->cb_use_digits,
                                   prog->cb_use_specialcharacters};
    QWidget* current = prog->bt_create;
    for (QWidget* next : expected) {
        current = current->nextInFocusChain();
        // Skip the pieces that widgets such as the combo box keep inside them.
        while (current->focusProxy() != nullptr || !(current->focusPolicy() & Qt::TabFocus) ||
               current->parentWidget() == prog->cb_length)
            current = current->nextInFocusChain();
        EXPECT_EQ(current, next) << current->objectName().toStdString();
        // Goes on from the expected widget, so that one misplaced widget isn't reported again for
        // those after it.
        current = next;
    }
}

TEST_F(MainWindowTest, EscapeClosesTheWindowAndTheHistoryWithIt) {
    prog->m_history->trigger();
    ASSERT_TRUE(history().isVisible());
    prog->activateWindow();
    QTest::keyClick(prog.get(), Qt::Key_Escape);
    EXPECT_FALSE(prog->isVisible());
    // Qt quits when the last window with this attribute closes. The history was open when Escape
    // was pressed, so with the attribute set it could hold the program back.
    EXPECT_FALSE(history().testAttribute(Qt::WA_QuitOnClose)) << "the history never keeps the program alive";
}

// Answers every message box and records its caption and text.
class Messages {
public:
    Messages()
        : answerer_([this](QDialog& dialog) {
              if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                  shown << box->windowTitle() + QStringLiteral(": ") + box->text();
              // Dialogs that are no message box get the same answer but leave no record.
              return 0;
          }) {}
    QStringList shown;

private:
    // Comes after the list it writes to, so it is destroyed before it.
    ScopedModalAnswerer answerer_;
};

// Clicks Create in the running program and gives the status with which the event loop ended:
// the program's own, or 99 when it keeps running.
int clickCreateAndRun(QPushButton* create) {
    // Owns the fallback, so that it is dropped when the program ended first.
    QObject guard;
    // The click has to happen inside exec(): QCoreApplication::exit does nothing while no event
    // loop is running, so an exit caused by an earlier click would be lost.
    QTimer::singleShot(0, &guard, [create, &guard] {
        create->click();
        // Two rounds of the event loop later: whatever the click queued comes first, and an
        // exit among it ends the loop before the fallback.
        QMetaObject::invokeMethod(
            &guard,
            [&guard] {
                // The second queued call is posted only when the first one runs, which puts it
                // behind whatever the click had queued.
                QMetaObject::invokeMethod(
                    &guard, [] { QCoreApplication::exit(99); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
    return QCoreApplication::exec();
}

TEST_F(MainWindowTest, ARandomSourceThatFailsEndsTheProgramAfterAMessageInItsLanguage) {
    LoadLanguage(kLanguageGerman);
    const QStringList before = historyLines();
    Messages messages;
    // Stays in force to the end of the test, so the later requests for a password meet the same
    // failing source.
    const ScopedSystemRead none([](unsigned char*, std::size_t) { return false; });
    EXPECT_EQ(clickCreateAndRun(prog->bt_create), 1);
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral(
                  "Fehler: Das System stellt keine sicheren Zufallszahlen bereit, daher kann kein "
                  "Passwort sicher erstellt werden. Das Programm wird jetzt beendet.")});
    // The password shown before the click must be gone too, so that it isn't taken for a new one.
    EXPECT_TRUE(password().isEmpty());
    EXPECT_EQ(historyLines(), before);

    // Whatever still asks for a password until the program has ended gets none, nor a
    // second message.
    prog->cb_length->setEditText(QStringLiteral("12"));
    // The box is empty, so this copy would ask for a new password first.
    prog->m_clipboard->trigger();
    EXPECT_TRUE(password().isEmpty());
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(historyLines(), before);
}

TEST_F(MainWindowTest, SetsTooLargeForTheMemoryLeaveTheBoxEmptyAndTheProgramRunning) {
    const QStringList before = historyLines();
    Messages messages;
    {
        // Memory runs out while the pool is made (the first draw reads the system).
        const ScopedSystemRead noMemory([](unsigned char*, std::size_t) -> bool { throw std::bad_alloc(); });
        // 99 is the fallback's status: nothing the click did has ended the event loop, unlike the
        // failing source above, which ends it with 1.
        EXPECT_EQ(clickCreateAndRun(prog->bt_create), 99) << "the program keeps running";
        EXPECT_TRUE(password().isEmpty());
        // Loading settings sets several boxes in a row: one message for all of them.
        prog->cb_use_digits->setChecked(false);
        // The third attempt in a row that fails, after the click and the box going off. It also
        // puts the digits back for the check at the end.
        prog->cb_use_digits->setChecked(true);
        EXPECT_TRUE(password().isEmpty());
    }
    // Holds one entry although three attempts failed, so the message isn't repeated for each.
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral(
                  "Error: The character sets are too large to make a password with the memory available. "
                  "Choose shorter character sets under Settings.")});
    EXPECT_EQ(historyLines(), before);

    // The scope above has ended and with it the replaced source, so this attempt reads the system
    // again.
    prog->m_create->trigger();
    EXPECT_EQ(password().size(), 10) << "passwords again once the sets fit";
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST(NoSecureRandomAtStart, TellsTheUserInTheLanguageTheProgramWouldStartIn) {
    test::TempFolder config;
    // Points the settings folder into the temporary one, so that the language file written next is
    // the one found, not the user's own.
    const test::ScopedEnv configHome("XDG_CONFIG_HOME", config.file("config"));
    test::writeFile(config.path() / "config" / "Tevrano" / "Quillarc" / "lang.cfg", "lang=fr\r\n");
    ProgramStringsHook = FillProgramStrings;
    Messages messages;
    // The value returned is the same status, 1, with which the running program ends when its
    // random source fails.
    EXPECT_EQ(reportNoSecureRandom(), 1);
    EXPECT_EQ(messages.shown,
              QStringList{
                  QStringLiteral("Erreur: Le système ne fournit pas de nombres aléatoires sûrs. Aucun mot de "
                                 "passe ne peut donc être créé en toute sécurité. Le programme va "
                                 "maintenant se fermer.")});
    // Both the string table and the toolkit's own texts were switched to French, and later tests
    // in the same process expect English.
    LoadLanguage(kLanguageEnglish);
    applyToolkitLanguage(kLanguageEnglish);
}

} // namespace
} // namespace quillarc
