#include "core/settings/SettingsModel.h"
#include "gui/program/ProgramObject.h"
#include "gui/settings/SettingsDialog.h"
#include "gui/widgets/ModalSeam.h"
#include "tests/gui/window/AppFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <string>

namespace quillarc {
namespace {

// Answers every message box (noting its text) and every prompt with the next typed answer,
// noting what the prompt offered.
class SiteRulesWindowTest : public AppFixture {
protected:
    QStringList messages;
    QStringList typedAnswers;
    QStringList offered;
    ScopedModalAnswerer answerer{[this](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            messages << box->text();
            return 0;
        }
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("ed_input"));
        if (typedAnswers.isEmpty() || !edit)
            return int(QDialog::Rejected);
        offered << edit->text();
        edit->setText(typedAnswers.takeFirst());
        return int(QDialog::Accepted);
    }};

    SettingsModel& model() const { return prog->programObject->settings().model(); }
    std::string item(std::string_view key) const {
        for (const SettingsItem& entry : model().items()) {
            if (entry.key == key)
                return entry.valueText;
        }
        return {};
    }
    int itemNumber(std::string_view key) const {
        for (const SettingsItem& entry : model().items()) {
            if (entry.key == key)
                return entry.number;
        }
        return -1;
    }
    void typeSite(const QString& site) {
        prog->ed_site->setText(site);
        QTest::keyClick(prog->ed_site, Qt::Key_Return);
    }
    static int count(const std::string& text, bool (*inClass)(char)) {
        return static_cast<int>(std::count_if(text.begin(), text.end(), inClass));
    }
    static bool isLower(char c) { return c >= 'a' && c <= 'z'; }
    static bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
};

TEST_F(SiteRulesWindowTest, TheNewControlsHaveNamesAndComeInTheTabOrder) {
    for (const auto& [control, name] : {std::pair<QWidget*, const char*>{prog->ed_site, "Rules of a Web Site"},
                                        {prog->bt_rules, "Enter Rules..."}}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(name));
    }
    // Tab goes from the last class box to the site box and on to its button.
    prog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prog.get()));
    prog->cb_use_specialcharacters->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), prog->ed_site);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), prog->bt_rules);
}

TEST_F(SiteRulesWindowTest, ASiteThatTheClassesCanStateSetsTheClasses) {
    // ae.com: 8 to 25 long, a lower-case letter, a capital and a digit; nothing else.
    typeSite(QStringLiteral("https://www.ae.com/login"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prog->cb_use_letters_uppercase->isChecked());
    EXPECT_TRUE(prog->cb_use_letters_lowercase->isChecked());
    EXPECT_TRUE(prog->cb_use_digits->isChecked());
    EXPECT_FALSE(prog->cb_use_specialcharacters->isChecked());
    EXPECT_TRUE(prog->pa_rules_in_use->isHidden()) << "no rules setting: the classes say it all";
    EXPECT_TRUE(prog->pa_used_characters->isEnabled());
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("10")) << "10 lies within 8..25";
    for (int i = 0; i < 20; ++i) {
        prog->bt_create->click();
        const std::string made = password().toStdString();
        ASSERT_EQ(made.size(), 10u);
        EXPECT_EQ(count(made, isLower) + count(made, isUpper) + count(made, isDigit), 10) << made;
        EXPECT_GE(count(made, isDigit), 1) << made;
    }
}

TEST_F(SiteRulesWindowTest, OtherRulesStayInForceUntilCleared) {
    // americanexpress.com asks for a letter of either case: one requirement over two classes.
    typeSite(QStringLiteral("americanexpress.com"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(prog->pa_rules_in_use->isHidden());
    EXPECT_TRUE(prog->la_rules_in_use->toolTip().startsWith(QStringLiteral("Rules in use: minlength: 8;")));
    EXPECT_FALSE(prog->pa_used_characters->isEnabled()) << "the classes do not apply meanwhile";
    const std::string allowed = "%&_?#=";
    for (int i = 0; i < 20; ++i) {
        prog->bt_create->click();
        const std::string made = password().toStdString();
        ASSERT_EQ(made.size(), 10u);
        EXPECT_GE(count(made, isLower) + count(made, isUpper), 1) << made;
        EXPECT_GE(count(made, isDigit), 1) << made;
        for (const char c : made)
            EXPECT_TRUE(isLower(c) || isUpper(c) || isDigit(c) || allowed.find(c) != std::string::npos) << made;
    }
    // A profile saved now keeps the rules.
    const std::string file = config.file("amex.qks");
    ASSERT_TRUE(model().SaveSettings(SettingsLocation::ExplicitPath, file, false));
    EXPECT_NE(test::readFile(file).find("rules=minlength: 8; maxlength: 20; max-consecutive: 4;"), std::string::npos);

    prog->bt_clear_rules->click();
    EXPECT_TRUE(prog->pa_rules_in_use->isHidden());
    EXPECT_TRUE(prog->pa_used_characters->isEnabled());
    EXPECT_EQ(item("rules"), "");
    ASSERT_TRUE(model().LoadSettings(file, false));
    EXPECT_FALSE(prog->pa_rules_in_use->isHidden()) << "loading the profile brings them back";
}

TEST_F(SiteRulesWindowTest, WhatCannotBeUsedIsSaidAndChangesNothing) {
    const QString before = password();
    typeSite(QStringLiteral("nowhere.example"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.takeFirst(), QStringLiteral("No password rules are known for this site: nowhere.example"));
    EXPECT_EQ(password(), before);

    // A text with a fault is offered again to be mended; rules that no password keeps are
    // refused; a good text then applies: here the lower-case class, a and b alone.
    typedAnswers = {QStringLiteral("required: [ab"), QStringLiteral("allowed: [a]; max-consecutive: 1; minlength: 3"),
                    QStringLiteral("minlength: 6; maxlength: 6; required: [ab]; max-consecutive: 1")};
    prog->bt_rules->click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("These rules cannot be read at character 11: [ab"));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("No password keeps these rules")));
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[1], QStringLiteral("required: [ab")) << "the faulty text comes back";
    const QString made = password();
    EXPECT_TRUE(made == QStringLiteral("ababab") || made == QStringLiteral("bababa")) << made.toStdString();
    EXPECT_EQ(item("letters_lowercase"), "ab");
    EXPECT_EQ(item("maxconsecutive"), "1");
    EXPECT_EQ(item("rules"), "");
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("6"));
    // Rules over two classes' characters become the rules setting.
    typedAnswers = {QStringLiteral("minlength: 4; maxlength: 4; required: [a1]")};
    prog->m_enter_rules->trigger();
    EXPECT_EQ(item("rules"), "minlength: 4; maxlength: 4; required: [a1]");
    EXPECT_EQ(password().toStdString().find_first_not_of("a1"), std::string::npos) << password().toStdString();

    // Typed in the settings window, the text goes in when it is complete, as a pasted one does:
    // two digits of their own become the digits class with a minimum of 2.
    model().ChangeTextItem(itemNumber("rules"), "required: digit; required: digit");
    EXPECT_EQ(item("rules"), "") << "the classes state it";
    EXPECT_EQ(item("min_digits"), "2");
    EXPECT_FALSE(prog->cb_use_letters_lowercase->isChecked());
    EXPECT_TRUE(prog->cb_use_digits->isChecked());
    EXPECT_TRUE(password().toStdString().find_first_not_of("0123456789") == std::string::npos);
    // A text that cannot be read stays in the box, says where on the rules line, and the
    // password stays.
    const QString kept = password();
    model().ChangeTextItem(itemNumber("rules"), "required: dgit");
    EXPECT_EQ(password(), kept);
    EXPECT_EQ(prog->la_rules_in_use->toolTip(), QStringLiteral("These rules cannot be read at character 11: dgit"));
}

TEST_F(SiteRulesWindowTest, AStrengthTargetPicksTheShortestLength) {
    // The default classes with "at least one of each": 12 characters give 76.6 bits, 13 give 82.5.
    typedAnswers = {QStringLiteral("eighty"), QStringLiteral("80")};
    prog->m_strength_target->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.takeFirst(), QStringLiteral("Please enter a whole number from 1 to 100000."));
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("13"));
    EXPECT_EQ(password().size(), 13);

    // Six words of the English list give 77.5 bits, 12.9 each: 60 bits take five.
    prog->rb_words->click();
    typedAnswers = {QStringLiteral("60")};
    prog->m_strength_target->trigger();
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("5"));

    // Rules that stop at 6 characters of two reach no 30 bits.
    prog->rb_characters->click();
    model().ChangeTextItem(itemNumber("rules"), "maxlength: 6; required: [a1]");
    typedAnswers = {QStringLiteral("30")};
    prog->m_strength_target->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), QStringLiteral("No length up to 6 reaches 30 bits with these settings."));
}

TEST_F(SiteRulesWindowTest, TheUsualKeysMakeCopyAndOpen) {
    prog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prog.get()));
    prog->bt_create->setFocus();
    for (const QKeyCombination key : {QKeyCombination(Qt::ControlModifier, Qt::Key_N), QKeyCombination(Qt::Key_F5)}) {
        const qsizetype before = historyLines().size();
        QTest::keyClick(prog.get(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(historyLines().size(), before + 1) << "one new password";
    }
    // Ctrl+C copies the password, from the password box too unless text is selected there.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(prog.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), password());
    prog->ed_pw->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(prog->ed_pw, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), password());
    prog->ed_pw->setSelection(0, 3);
    QTest::keyClick(prog->ed_pw, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), password().left(3));

    prog->bt_create->setFocus();
    QTest::keyClick(prog.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(prog->history()->isVisible());
    prog->history()->hide();
    prog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prog.get()));
    QTest::keyClick(prog.get(), Qt::Key_Comma, Qt::ControlModifier);
    SettingsDialog* settings = prog->programObject->settings().window();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    settings->close();
    // The menus show the keys.
    EXPECT_EQ(prog->m_create->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(prog->m_history->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
}

TEST_F(SiteRulesWindowTest, TheLengthBoxShowsTheNumberInUse) {
    prog->cb_length->setEditText(QStringLiteral("50000"));
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("10000"));
    EXPECT_EQ(password().size(), 10000);
    prog->rb_words->click();
    // A separator that no English word holds ("yo-yo" has a hyphen), so the words can be counted.
    model().ChangeTextItem(itemNumber("separator"), "+");
    prog->cb_length->setEditText(QStringLiteral("101"));
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("100"));
    EXPECT_EQ(password().count(QLatin1Char('+')), 99);
    // Under a rules setting: beyond maxlength at once, below minlength when the box is left.
    prog->rb_characters->click();
    model().ChangeTextItem(itemNumber("rules"), "minlength: 4; maxlength: 6; required: [a1]");
    prog->cb_length->setEditText(QStringLiteral("9"));
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("6"));
    prog->cb_length->setEditText(QStringLiteral("2"));
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("2")) << "perhaps the first digit of 20";
    EXPECT_EQ(password().size(), 4);
    Q_EMIT prog->cb_length->lineEdit()->editingFinished();
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("4"));
}

TEST_F(SiteRulesWindowTest, TheSettingsWindowTakesCountsAsNumbersAndRulesWhenComplete) {
    prog->programObject->settings().ShowSettingsDialog(7002);
    SettingsDialog* settings = prog->programObject->settings().window();
    ASSERT_NE(settings, nullptr);
    const auto edit = [settings](int item) {
        return settings->findChild<QLineEdit*>(QStringLiteral("ed%1").arg(item));
    };
    QLineEdit* digits = edit(itemNumber("min_digits"));
    QLineEdit* rules = edit(itemNumber("rules"));
    ASSERT_TRUE(digits && rules);
    // A count takes digits alone: letters and signs never reach the settings.
    digits->clear();
    QTest::keyClicks(digits, QStringLiteral("-x2y"));
    EXPECT_EQ(item("min_digits"), "2");

    const QString before = password();
    QTest::keyClicks(rules, QStringLiteral("required: digit"));
    EXPECT_EQ(item("rules"), "") << "nothing while the text is typed";
    EXPECT_EQ(password(), before);
    QTest::keyClick(rules, Qt::Key_Return);
    EXPECT_EQ(item("rules"), "") << "the digits class states it";
    EXPECT_TRUE(prog->cb_use_digits->isChecked());
    EXPECT_FALSE(prog->cb_use_letters_uppercase->isChecked());
    EXPECT_EQ(rules->text(), QString()) << "the box shows what the settings hold";
    settings->close();
}

} // namespace
} // namespace quillarc
