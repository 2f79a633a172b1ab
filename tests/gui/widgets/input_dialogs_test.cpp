/*
 * Tests the framework's modal prompts and messages by what they return, how they are laid out and
 * which window they belong to. A test first sets up a ScopedModalAnswerer with a callback, then
 * calls the blocking prompt function; the callback receives the open dialog, finds its controls by
 * object name, checks or edits them and returns a dialog result in place of a user. Control then
 * comes back to the test, which compares the text the prompt returned. The answerer must therefore
 * exist before the prompt is called. Expected positions are worked out from the dialog's own font,
 * so the checks do not depend on one font's sizes.
 */
#include "core/language/StringTable.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/WindowAccessKeys.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace quillarc {
namespace {

// Searches the dialog's whole child tree by object name and type, and gives nullptr if either does
// not match. The object names are thus part of what these tests rely on: renaming a control in a
// dialog makes the lookup fail.
template <typename T> T* child(QDialog& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// Width in pixels of the widest text, each measured as a single line. An empty list gives 0, which
// leaves the minimum widths in charge.
int widest(const QFontMetrics& metrics, const QStringList& texts) {
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text));
    return width;
}

// Clicks the named button and hands back the result the click left in the dialog. The check is an
// EXPECT because ASSERT needs a function returning void; a missing button is reported and the
// result returned as it stands, which is 0 (Rejected) for a dialog nobody has accepted.
int clickButton(QDialog& dialog, const char* name) {
    auto* button = child<QPushButton>(dialog, name);
    EXPECT_NE(button, nullptr) << name;
    if (button != nullptr)
        button->click();
    return dialog.result();
}

// Shows the dialog first, since a hidden dialog has no focused control, then sends the key to
// where a user's key press would go. Without a focused control the dialog itself gets it. A key
// the control does not use travels up to the dialog, which is how Esc and Enter arrive there.
int pressKey(QDialog& dialog, Qt::Key key) {
    dialog.show();
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &dialog, key);
    return dialog.result();
}

class InputDialogsTest : public testing::Test {
protected:
    // Loaded anew before each test, so that none depends on the language another one left behind.
    void SetUp() override { LoadLanguage(0); }
};

// The three prompts, each with a default text or items so that a cancelled prompt would
// have something to give back.
enum class Prompt { Text, List, MultiLine };

// Opens one prompt with fixed texts and returns what it gives back. It blocks until the dialog is
// answered, so a ScopedModalAnswerer must already be in place.
QString runPrompt(Prompt prompt) {
    const QString caption = QStringLiteral("Profile");
    const QString question = QStringLiteral("Name:");
    switch (prompt) {
    case Prompt::Text:
        return InputText(caption, question, QStringLiteral("OK"), false, QStringLiteral("default"),
                         QStringLiteral("Cancel"));
    case Prompt::List:
        return InputFromList(caption, question, QStringLiteral("OK"),
                             {QStringLiteral("first"), QStringLiteral("second")}, QStringLiteral("Cancel"));
    case Prompt::MultiLine:
        return InputMultiLine(caption, question, QStringLiteral("OK"), QStringLiteral("default"),
                              QStringLiteral("Cancel"));
    }
    // Reached only for a value outside the enumerators; each case above returns by itself.
    return {};
}

// Runs three prompts with three ways of closing, nine dialogs in total. As every prompt holds a
// default or a preselected item, a prompt that returned its control's text after a cancel would be
// caught.
TEST_F(InputDialogsTest, EveryWayOfClosingButOkGivesTheCancelMarker) {
    struct Way {
        const char* name;
        std::function<int(QDialog&)> close;
    };
    const Way ways[] = {
        {"Esc", [](QDialog& dialog) { return pressKey(dialog, Qt::Key_Escape); }},
        {"cancel button", [](QDialog& dialog) { return clickButton(dialog, "bt_cancel"); }},
        {"close command",
         [](QDialog& dialog) {
             // QDialog turns a close into a reject only while it is visible, so the dialog has to
             // be shown before it is closed.
             dialog.show();
             dialog.close();
             return dialog.result();
         }},
    };
    for (const Prompt prompt : {Prompt::Text, Prompt::List, Prompt::MultiLine}) {
        for (const Way& way : ways) {
            ScopedModalAnswerer answerer(way.close);
            const QString answer = runPrompt(prompt);
            EXPECT_TRUE(isCancelled(answer)) << way.name << " in prompt " << static_cast<int>(prompt);
            // The marker is a string of length one holding the NUL character. It is not empty,
            // which keeps a cancelled prompt apart from one confirmed with an empty box.
            EXPECT_EQ(answer, QString(QChar(u'\0')));
        }
    }
}

// Each case edits the control and then confirms with OK. The emptied boxes matter most: their
// answer must be an empty text and not the cancel marker.
TEST_F(InputDialogsTest, OkGivesTheControlsText) {
    struct Case {
        const char* name;
        Prompt prompt;
        // Runs after the dialog is shown and before OK is clicked; an empty function leaves the
        // default as it is.
        std::function<void(QDialog&)> edit;
        QString expected;
    };
    const Case cases[] = {
        {"default kept", Prompt::Text, [](QDialog&) {}, QStringLiteral("default")},
        {"emptied box", Prompt::Text, [](QDialog& dialog) { child<QLineEdit>(dialog, "ed_input")->clear(); },
         QString()},
        {"typed text", Prompt::Text,
         [](QDialog& dialog) {
             auto* edit = child<QLineEdit>(dialog, "ed_input");
             edit->clear();
             QTest::keyClicks(edit, QStringLiteral("typed"));
         },
         QStringLiteral("typed")},
        {"first item preselected", Prompt::List, [](QDialog&) {}, QStringLiteral("first")},
        {"chosen item", Prompt::List,
         [](QDialog& dialog) { child<QComboBox>(dialog, "cb_input")->setCurrentIndex(1); },
         QStringLiteral("second")},
        {"lines typed", Prompt::MultiLine,
         [](QDialog& dialog) {
             auto* box = child<QPlainTextEdit>(dialog, "m_input");
             // The cursor has to stand behind the default text before typing. From the start of
             // the box the same keys would give "\nmoredefault" and not "default\nmore".
             box->moveCursor(QTextCursor::End);
             // Inside the multi-line box Return adds a line break and does not confirm the prompt.
             QTest::keyClick(box, Qt::Key_Return);
             QTest::keyClicks(box, QStringLiteral("more"));
         },
         QStringLiteral("default\nmore")},
        {"emptied multi-line box", Prompt::MultiLine,
         [](QDialog& dialog) { child<QPlainTextEdit>(dialog, "m_input")->clear(); }, QString()},
    };
    for (const Case& c : cases) {
        ScopedModalAnswerer answerer([&](QDialog& dialog) {
            dialog.show();
            c.edit(dialog);
            return clickButton(dialog, "bt_ok");
        });
        const QString answer = runPrompt(c.prompt);
        EXPECT_FALSE(isCancelled(answer)) << c.name;
        EXPECT_EQ(answer, c.expected) << c.name;
    }
}

// Types into the box and presses Return without touching the OK button, so the answer "x" shows
// that Enter alone confirms.
TEST_F(InputDialogsTest, EnterInTheOneLineBoxConfirmsIt) {
    ScopedModalAnswerer answerer([](QDialog& dialog) {
        dialog.show();
        QTest::keyClicks(child<QLineEdit>(dialog, "ed_input"), QStringLiteral("x"));
        return pressKey(dialog, Qt::Key_Return);
    });
    // The default text is selected, so typing replaces it.
    EXPECT_EQ(runPrompt(Prompt::Text), QStringLiteral("x"));
}

// The flag may change only what is displayed: with and without it the prompt has to return the
// plain "secret".
TEST_F(InputDialogsTest, PasswordFlagShowsStars) {
    for (const bool password : {true, false}) {
        ScopedModalAnswerer answerer([&](QDialog& dialog) {
            auto* edit = child<QLineEdit>(dialog, "ed_input");
            EXPECT_EQ(edit->echoMode(), password ? QLineEdit::Password : QLineEdit::Normal);
            EXPECT_EQ(edit->accessibleName(), QStringLiteral("Enter:")) << "named by its question";
            // One star stands for each character, six for "secret". displayText() gives what is
            // painted, while text() would give the real content in both modes.
            EXPECT_EQ(edit->displayText(), password ? QStringLiteral("******") : QStringLiteral("secret"));
            return clickButton(dialog, "bt_ok");
        });
        EXPECT_EQ(InputText(QStringLiteral("Password"), QStringLiteral("Enter:"), QStringLiteral("OK"),
                            password, QStringLiteral("secret"), QStringLiteral("Cancel")),
                  QStringLiteral("secret"));
    }
}

// Checks the geometry of the one-line prompt against formulas built from the font, the prompt's
// lines and the button captions. Measured and shown text differ on purpose: "\r\n  Name:\r\n\r\n"
// is measured as the single line "Name:" but shown as "\n  Name:\n\n", with only the line breaks
// converted.
TEST_F(InputDialogsTest, OneLinePromptLayout) {
    struct Case {
        const char* name;
        QString prompt;
        QStringList measuredLines; // after trimming and splitting
        QString shownText;
        QString okCaption;
        QString cancelCaption;
    };
    const QString wide =
        QStringLiteral("A prompt line that is clearly wider than three hundred pixels in any font");
    const Case cases[] = {
        {"LF-only breaks",
         QStringLiteral("First line\nSecond line\nThird"),
         {QStringLiteral("First line"), QStringLiteral("Second line"), QStringLiteral("Third")},
         QStringLiteral("First line\nSecond line\nThird"),
         QStringLiteral("OK"),
         QStringLiteral("Cancel")},
        {"wide line", wide, {wide}, wide, QStringLiteral("Save the profile now"), QStringLiteral("Cancel")},
        {"blank lines around the prompt take no room",
         QStringLiteral("\r\n  Name:\r\n\r\n"),
         {QStringLiteral("Name:")},
         QStringLiteral("\n  Name:\n\n"),
         QStringLiteral("OK"),
         QStringLiteral("Cancel")},
        {"CR-only breaks without cancel button",
         QStringLiteral("One\rTwo"),
         {QStringLiteral("One"), QStringLiteral("Two")},
         QStringLiteral("One\nTwo"),
         QStringLiteral("OK"),
         QString()},
        {"empty prompt", QString(), {QString()}, QString(), QStringLiteral("OK"), QStringLiteral("Cancel")},
    };
    for (const Case& c : cases) {
        // The checks sit inside the callback, so a prompt that opened no dialog would skip them
        // all and pass. This flag makes that a failure.
        bool asked = false;
        ScopedModalAnswerer answerer([&](QDialog& dialog) {
            asked = true;
            const QFontMetrics metrics(dialog.font());
            auto* prompt = child<QLabel>(dialog, "la_prompt");
            auto* edit = child<QLineEdit>(dialog, "ed_input");
            auto* ok = child<QPushButton>(dialog, "bt_ok");
            auto* cancel = child<QPushButton>(dialog, "bt_cancel");
            EXPECT_TRUE(prompt && edit && ok) << c.name;
            // An EXPECT does not stop the callback, so it leaves here before a null pointer is
            // used. The cancel button is not part of this check, because a prompt with an empty
            // cancel caption has none.
            if (!(prompt && edit && ok))
                return 0;
            // The widest line plus 50 pixels, but at least 300: a line of 200 pixels stays at 300,
            // one of 400 gives 450.
            const int width = std::max(300, widest(metrics, c.measuredLines) + 50);
            // An empty prompt still counts as one line, as its list holds one empty string. With a
            // line height of 16 the box starts at 38 for one line and at 70 for three.
            const int controlTop = static_cast<int>(c.measuredLines.size()) * metrics.height() + 22;
            // Both buttons share one width, taken from the longer caption, so a long OK caption
            // widens the cancel button too.
            const int buttonWidth = std::max(85, std::max(metrics.horizontalAdvance(c.okCaption),
                                                          metrics.horizontalAdvance(c.cancelCaption)) +
                                                     40);
            const int top = controlTop + edit->height() + 14;

            EXPECT_EQ(prompt->text(), c.shownText) << c.name;
            EXPECT_EQ(prompt->pos(), QPoint(14, 14)) << c.name;
            EXPECT_TRUE(prompt->wordWrap()) << c.name;
            EXPECT_EQ(dialog.width(), width) << c.name;
            EXPECT_EQ(edit->geometry(), QRect(14, controlTop, width - 28, edit->height())) << c.name;
            EXPECT_EQ(dialog.height(), top + 27 + 14 - 2) << c.name;
            // Equal minimum and maximum sizes are what keeps the user from resizing the window.
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << c.name << ": fixed size";
            EXPECT_TRUE(ok->isDefault()) << c.name;
            EXPECT_FALSE(ok->icon().isNull()) << c.name;
            if (c.cancelCaption.isEmpty()) {
                EXPECT_EQ(cancel, nullptr) << c.name;
                // Without a cancel button OK takes the place at the right edge, 14 pixels from the
                // border.
                EXPECT_EQ(ok->geometry(), QRect(width - 14 - buttonWidth, top, buttonWidth, 27)) << c.name;
            } else {
                EXPECT_NE(cancel, nullptr) << c.name;
                if (cancel == nullptr)
                    return 0;
                // With a dialog width of 300 and buttons of 85, OK starts at 300 - 14 - 170 - 10 =
                // 106 and ends before 191; cancel starts at 201, leaving the gap of 10.
                EXPECT_EQ(ok->geometry(), QRect(width - 14 - 2 * buttonWidth - 10, top, buttonWidth, 27))
                    << c.name;
                EXPECT_EQ(cancel->geometry(), QRect(width - 14 - buttonWidth, top, buttonWidth, 27))
                    << c.name;
                // A button's text may carry an access key mark, as in the "&OK" of the ShowText
                // test, so the captions are compared without it.
                EXPECT_EQ(captionWithoutKey(cancel->text()), c.cancelCaption) << c.name;
                EXPECT_FALSE(cancel->icon().isNull()) << c.name;
            }
            EXPECT_EQ(captionWithoutKey(ok->text()), c.okCaption) << c.name;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Caption")) << c.name;
            EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint) << c.name;
            return 0;
        });
        InputText(QStringLiteral("Caption"), c.prompt, c.okCaption, false, QString(), c.cancelCaption);
        EXPECT_TRUE(asked) << c.name;
    }
}

TEST_F(InputDialogsTest, ShortButtonCaptionsStillGivePromptButtonsTheirMinimumWidth) {
    // Input prompts keep their buttons at least 85 pixels wide; questions size theirs to
    // the captions alone.
    int questionButton = 0;
    int promptButton = 0;
    int expectedQuestionButton = 0;
    // One answerer serves both dialogs below. The button's name tells them apart: the question has
    // bt_yes, the prompt bt_ok, and both carry the caption "Yes".
    ScopedModalAnswerer answerer([&](QDialog& dialog) {
        const QFontMetrics metrics(dialog.font());
        if (auto* yes = child<QPushButton>(dialog, "bt_yes")) {
            questionButton = yes->width();
            expectedQuestionButton = metrics.horizontalAdvance(QStringLiteral("Yes")) + 40;
        }
        if (auto* ok = child<QPushButton>(dialog, "bt_ok"))
            promptButton = ok->width();
        return 0;
    });
    AskYesNo(QStringLiteral("Q"), QStringLiteral("Sure?"), QStringLiteral("Yes"), true, QStringLiteral("No"));
    InputText(QStringLiteral("Q"), QStringLiteral("Name:"), QStringLiteral("Yes"), false, QString(),
              QStringLiteral("No"));
    // With a font so wide that the caption reached 85 pixels by itself, the minimum would have no
    // visible effect and the comparison would prove nothing, so the test stops here.
    ASSERT_LT(expectedQuestionButton, 85) << "the captions must be short for this test";
    EXPECT_EQ(questionButton, expectedQuestionButton);
    EXPECT_EQ(promptButton, 85);
}

// The long item stands in the middle of the list, so measuring just the first or last item would
// give too small a width.
TEST_F(InputDialogsTest, ListIsSelectOnlyAndWidenedForItsLongestItem) {
    const QString longItem = QStringLiteral("An item that is much longer than the short prompt above it");
    const QStringList items{QStringLiteral("short"), longItem, QStringLiteral("mid-sized item")};
    bool asked = false;
    ScopedModalAnswerer answerer([&](QDialog& dialog) {
        asked = true;
        const QFontMetrics metrics(dialog.font());
        auto* list = child<QComboBox>(dialog, "cb_input");
        EXPECT_NE(list, nullptr);
        if (list == nullptr)
            return 0;
        // A list item gets 80 pixels on top of its text, where a prompt line gets 50.
        const int width = metrics.horizontalAdvance(longItem) + 80;
        // Makes sure that the item sets the width here and not the minimum of 300.
        EXPECT_GT(width, 300);
        EXPECT_EQ(dialog.width(), width);
        EXPECT_EQ(list->geometry(), QRect(14, metrics.height() + 22, width - 28, list->height()));
        EXPECT_FALSE(list->isEditable());
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentIndex(), 0);
        // Picks an item other than the preselected one, so the returned text shows that the
        // selection is read when OK is clicked.
        list->setCurrentIndex(2);
        return clickButton(dialog, "bt_ok");
    });
    EXPECT_EQ(InputFromList(QStringLiteral("Choose"), QStringLiteral("Pick:"), QStringLiteral("OK"), items,
                            QStringLiteral("Cancel")),
              QStringLiteral("mid-sized item"));
    EXPECT_TRUE(asked);
}

// With no items there is no current one, yet OK still confirms. The empty answer differs from the
// cancel marker, whose length is one.
TEST_F(InputDialogsTest, EmptyListConfirmsAnEmptyText) {
    ScopedModalAnswerer answerer([](QDialog& dialog) { return clickButton(dialog, "bt_ok"); });
    const QString answer =
        InputFromList(QStringLiteral("Choose"), QStringLiteral("Pick:"), QStringLiteral("OK"), {}, QString());
    EXPECT_TRUE(answer.isEmpty());
}

TEST_F(InputDialogsTest, MultiLinePromptHasAMinimumSizeAndItsBoxGrowsWithTheWindow) {
    bool asked = false;
    ScopedModalAnswerer answerer([&](QDialog& dialog) {
        asked = true;
        const QFontMetrics metrics(dialog.font());
        auto* box = child<QPlainTextEdit>(dialog, "m_input");
        auto* ok = child<QPushButton>(dialog, "bt_ok");
        auto* cancel = child<QPushButton>(dialog, "bt_cancel");
        EXPECT_TRUE(box && ok && cancel);
        if (!(box && ok && cancel))
            return 0;
        const int width = 300;
        // The question has two lines, both short enough for the window to stay at its minimum
        // width of 300.
        const int controlTop = 2 * metrics.height() + 22;
        const int top = controlTop + 140 + 10;
        EXPECT_EQ(box->geometry(), QRect(14, controlTop, width - 28, 140));
        EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_EQ(dialog.size(), QSize(width, top + 27 + 14 - 2));
        EXPECT_EQ(dialog.minimumSize(), QSize(width, top));
        EXPECT_GT(dialog.maximumWidth(), width) << "resizable";
        EXPECT_EQ(ok->geometry(), QRect(width - 14 - 85 - 85 - 10, top, 85, 27));

        // Shown before resizing so that the new size is laid out at once; the positions noted next
        // are the ones the later comparison starts from.
        dialog.show();
        const QRect okBefore = ok->geometry();
        const QRect cancelBefore = cancel->geometry();
        dialog.resize(dialog.width() + 120, dialog.height() + 60);
        QCoreApplication::processEvents();
        // The box takes up the whole growth: its width goes from 272 to 392 and its height from
        // 140 to 200, while its top left corner stays.
        EXPECT_EQ(box->geometry(), QRect(14, controlTop, width - 28 + 120, 140 + 60));
        // The buttons keep their size and follow the bottom right corner, so they move by exactly
        // what the window grew.
        EXPECT_EQ(ok->geometry(), okBefore.translated(120, 60));
        EXPECT_EQ(cancel->geometry(), cancelBefore.translated(120, 60));
        return clickButton(dialog, "bt_ok");
    });
    // The blank line between "b" and "c" has to survive the way into the box and back.
    EXPECT_EQ(InputMultiLine(QStringLiteral("Texts"), QStringLiteral("Line one\nLine two"),
                             QStringLiteral("OK"), QStringLiteral("a\nb\n\nc"), QStringLiteral("Cancel")),
              QStringLiteral("a\nb\n\nc"));
    EXPECT_TRUE(asked);
}

TEST_F(InputDialogsTest, ShowMessageOkLayout) {
    bool asked = false;
    ScopedModalAnswerer answerer([&](QDialog& dialog) {
        asked = true;
        const QFontMetrics metrics(dialog.font());
        auto* prompt = child<QLabel>(dialog, "la_prompt");
        auto* ok = child<QPushButton>(dialog, "bt_ok");
        EXPECT_TRUE(prompt && ok);
        if (!(prompt && ok))
            return 0;
        const int width = 330;
        // "  Saved.\r\n" counts as two lines, because the empty one after the break is kept. The
        // one-line prompt would trim it away and count one.
        const int top = 2 * metrics.height() + 22;
        const int buttonWidth = metrics.horizontalAdvance(QStringLiteral("OK")) + 40;
        EXPECT_LT(buttonWidth, 85) << "no minimum width for the notice's button";
        EXPECT_EQ(prompt->text(), QStringLiteral("  Saved.\n"));
        EXPECT_EQ(prompt->pos(), QPoint(14, 14));
        EXPECT_EQ(dialog.size(), QSize(width, top + 27 + 14));
        EXPECT_EQ(ok->geometry(), QRect(width - 14 - buttonWidth, top, buttonWidth, 27));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_FALSE(ok->icon().isNull());
        // A notice can only be acknowledged, so OK must be the sole button.
        EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
        return 0;
    });
    // The notice keeps its text as it is: blanks and the empty last line count.
    ShowMessageOK(QStringLiteral("Info"), QStringLiteral("  Saved.\r\n"), QStringLiteral("OK"));
    EXPECT_TRUE(asked);
}

TEST_F(InputDialogsTest, ShowTextChoosesTheNoticeOnlyBelowTheLimitInBytes) {
    // Six bytes in UTF-8 but three characters.
    const QString text = QStringLiteral("\u00e4\u00f6\u00fc");
    struct Case {
        int limit;
        bool notice;
    };
    // The text has six bytes, so limit 7 gives the notice and limit 6, being equal and not above,
    // gives the box. Limit 4 lies between the three characters and the six bytes: counting
    // characters would wrongly choose the notice there.
    for (const Case& c : {Case{7, true}, Case{6, false}, Case{4, false}}) {
        bool asked = false;
        ScopedModalAnswerer answerer([&](QDialog& dialog) {
            asked = true;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("String")) << c.limit;
            auto* prompt = child<QLabel>(dialog, "la_prompt");
            auto* ok = child<QPushButton>(dialog, "bt_ok");
            auto* box = child<QPlainTextEdit>(dialog, "m_input");
            EXPECT_TRUE(prompt && ok) << c.limit;
            if (!(prompt && ok))
                return 0;
            EXPECT_EQ(child<QPushButton>(dialog, "bt_cancel"), nullptr) << c.limit;
            if (c.notice) {
                EXPECT_EQ(box, nullptr) << c.limit;
                // The notice puts the text in quotes; the box shows it without them.
                EXPECT_EQ(prompt->text(), QLatin1Char('"') + text + QLatin1Char('"')) << c.limit;
                EXPECT_EQ(ok->text(), QStringLiteral("&OK")) << c.limit;
            } else {
                EXPECT_NE(box, nullptr) << c.limit;
                if (box != nullptr) {
                    EXPECT_EQ(box->toPlainText(), text) << c.limit;
                }
                EXPECT_TRUE(prompt->text().isEmpty()) << c.limit;
                // In the box form the button has no caption and is recognised by its icon alone.
                EXPECT_TRUE(ok->text().isEmpty()) << c.limit;
                EXPECT_FALSE(ok->icon().isNull()) << c.limit;
                // QRect::right() is left + width - 1, hence the extra 1 for a margin of 14 pixels.
                EXPECT_EQ(ok->geometry().right(), dialog.width() - 14 - 1) << c.limit;
            }
            return 0;
        });
        ShowText(QStringLiteral("String"), text, c.limit);
        EXPECT_TRUE(asked) << c.limit;
    }
}

// Every message and prompt of the framework: those that belong to another window than the
// main window are asked for inside a ScopedDialogOwner.
TEST_F(InputDialogsTest, MessagesBelongToTheWindowTheyWereOpenedFrom) {
    // Kept as functions so that the same dialogs can be opened again under each kind of owner.
    const std::function<void()> dialogs[] = {
        [] { runPrompt(Prompt::Text); },
        [] { runPrompt(Prompt::List); },
        [] { runPrompt(Prompt::MultiLine); },
        [] { ShowStandardMessage(MessageKind::Information, QStringLiteral("Saved.")); },
        [] {
            AskYesNo(QStringLiteral("Delete"), QStringLiteral("Sure?"), QStringLiteral("Yes"), true,
                     QStringLiteral("No"));
        },
        [] { ShowMessageOK(QStringLiteral("Notice"), QStringLiteral("Text"), QStringLiteral("OK")); },
    };
    QMainWindow mainWindow;
    mainWindow.show();
    QWidget settingsWindow;
    settingsWindow.show();
    // Not shown at any point, so it stands for a window that was closed before its message
    // appeared.
    QWidget closedWindow;
    std::vector<const QWidget*> parents;
    // Notes the parent while the dialog exists and rejects it at once; the answers do not matter
    // here.
    ScopedModalAnswerer answerer([&](QDialog& dialog) {
        parents.push_back(dialog.parentWidget());
        return int(QDialog::Rejected);
    });
    struct Case {
        const char* name;
        QWidget* scoped; // nullptr: no scope
        const QWidget* expected;
    } const cases[] = {{"from the main window", nullptr, &mainWindow},
                       {"from another window", &settingsWindow, &settingsWindow},
                       {"from a window no longer shown", &closedWindow, &mainWindow}};
    for (const Case& c : cases) {
        parents.clear();
        for (const auto& show : dialogs) {
            if (c.scoped == nullptr) {
                show();
            } else {
                // The scope must have a name: an unnamed temporary would end with its own
                // statement, before the dialog opens.
                const ScopedDialogOwner owner(c.scoped);
                show();
            }
        }
        // Comparing whole lists also checks the count: each of the six functions must have opened
        // exactly one dialog.
        EXPECT_EQ(parents, std::vector<const QWidget*>(std::size(dialogs), c.expected)) << c.name;
    }

    {
        // Scopes nest. The inner one ends at its closing brace and must restore the owner it
        // found, not fall back to the main window.
        const ScopedDialogOwner outer(&settingsWindow);
        { const ScopedDialogOwner inner(&mainWindow); }
        EXPECT_EQ(dialogOwner(), &settingsWindow) << "the inner scope gives the outer window back";
    }
    // With both scopes gone the main window is the owner again.
    EXPECT_EQ(dialogOwner(), &mainWindow);
}

} // namespace
} // namespace quillarc
