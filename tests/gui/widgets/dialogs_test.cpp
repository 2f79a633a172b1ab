/*
 * Drives the question dialog and the standard message boxes through a ScopedModalAnswerer, which
 * hands each dialog to a callback in place of a user. The callback finds the controls by object
 * name, inspects or operates them, and returns the dialog's result. Most expected geometry is
 * computed from the dialog's font, so the layout rules can be checked without fixed text sizes.
 */
#include "core/language/StringTable.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/ModalSeam.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quillarc {
namespace {

class DialogsTest : public testing::Test {
protected:
    // Reloaded before each test, so the captions compared below do not depend on what an earlier
    // test left loaded.
    void SetUp() override { LoadLanguage(0); }
};

TEST_F(DialogsTest, AskYesNoIsTrueOnlyForTheYesButton) {
    struct Case {
        const char* button;
        bool expected;
    };
    for (const Case& c : {Case{"bt_yes", true}, Case{"bt_no", false}, Case{"", false}}) {
        ScopedModalAnswerer answerer([&](QDialog& dialog) {
            if (*c.button == '\0') {
                // Esc, the no button's key.
                dialog.show();
                QTest::keyClick(&dialog, Qt::Key_Escape);
                return dialog.result();
            }
            auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(c.button));
            EXPECT_NE(button, nullptr);
            // The click finishes the dialog through the button's own handling, and result() below
            // passes that outcome on as the answer.
            button->click();
            return dialog.result();
        });
        EXPECT_EQ(AskYesNo(QStringLiteral("Confirmation"), QStringLiteral("Overwrite?"),
                           QStringLiteral("Yes"), true, QStringLiteral("No")),
                  c.expected)
            << c.button;
    }
}

TEST_F(DialogsTest, AskYesNoLaysOutWrappedLinesAndButtons) {
    // The line has no blank to break at, so it can only be cut at the character limit.
    const QString longLine(200, QLatin1Char('w'));
    ScopedModalAnswerer answerer([&](QDialog& dialog) {
        const QFontMetrics metrics(dialog.font());
        const int lineHeight = metrics.height();
        auto* prompt = dialog.findChild<QLabel*>(QStringLiteral("la_prompt"));
        auto* yes = dialog.findChild<QPushButton*>(QStringLiteral("bt_yes"));
        auto* no = dialog.findChild<QPushButton*>(QStringLiteral("bt_no"));
        EXPECT_TRUE(prompt && yes && no);
        // The callback returns a value, which rules out the ASSERT macros; it leaves by hand
        // before a null pointer is used.
        if (!(prompt && yes && no))
            return 0;
        // "Top" and the 200-character line cut into 80 + 80 + 40.
        EXPECT_EQ(prompt->text(), QStringLiteral("Top\n") + QString(80, QLatin1Char('w')) +
                                      QLatin1Char('\n') + QString(80, QLatin1Char('w')) + QLatin1Char('\n') +
                                      QString(40, QLatin1Char('w')));
        EXPECT_EQ(prompt->pos(), QPoint(14, 14));
        // The longest line plus 50 sets the width, but never less than 350.
        const int width = std::max(350, metrics.horizontalAdvance(QString(80, QLatin1Char('w'))) + 50);
        const int top = 4 * lineHeight + 30;
        // Both buttons take the width of the longer caption, so "No" is as wide as "Overwrite".
        const int buttonWidth = metrics.horizontalAdvance(QStringLiteral("Overwrite")) + 40;
        EXPECT_EQ(dialog.width(), width);
        EXPECT_EQ(dialog.height(), top + 27 + 14);
        // Positions count from the right edge: margin 14, the no button, a gap of 10, then the yes
        // button. With a width of 900 and buttons of 100, no starts at 786 and yes at 676.
        EXPECT_EQ(yes->geometry(), QRect(width - 14 - 2 * buttonWidth - 10, top, buttonWidth, 27));
        EXPECT_EQ(no->geometry(), QRect(width - 14 - buttonWidth, top, buttonWidth, 27));
        EXPECT_TRUE(yes->isDefault());
        // Alt+O and Alt+N answer, as the buttons underline.
        EXPECT_EQ(yes->text(), QStringLiteral("&Overwrite"));
        EXPECT_EQ(no->text(), QStringLiteral("&No"));
        EXPECT_TRUE(yes->icon().isNull()) << "icons only when asked for";
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Question"));
        return 0;
    });
    AskYesNo(QStringLiteral("Question"), QStringLiteral("Top\n") + longLine, QStringLiteral("Overwrite"),
             false, QStringLiteral("No"));
}

TEST_F(DialogsTest, StandardMessagesUseTheirCaptionIconAndOneOkButton) {
    struct Case {
        MessageKind kind;
        const char* caption;
        QMessageBox::Icon icon;
    };
    for (const Case& c : {Case{MessageKind::Information, "Information", QMessageBox::Information},
                          Case{MessageKind::Warning, "Warning", QMessageBox::Warning},
                          Case{MessageKind::Error, "Error", QMessageBox::Critical}}) {
        // The checks inside the callback run only if a dialog opens. This flag makes the test fail
        // when none does.
        bool asked = false;
        ScopedModalAnswerer answerer([&](QDialog& dialog) {
            asked = true;
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            EXPECT_NE(box, nullptr);
            if (box == nullptr)
                return 0;
            EXPECT_EQ(box->windowTitle(), QString::fromLatin1(c.caption));
            EXPECT_EQ(box->icon(), c.icon);
            // The tags must arrive unchanged and, with the plain text format, appear as typed
            // instead of as bold text.
            EXPECT_EQ(box->text(), QStringLiteral("<b>not markup</b>"));
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->buttons().constFirst()->text(), QStringLiteral("&OK"));
            return 0;
        });
        ShowStandardMessage(c.kind, QStringLiteral("<b>not markup</b>"));
        EXPECT_TRUE(asked);
    }
}

} // namespace
} // namespace quillarc
