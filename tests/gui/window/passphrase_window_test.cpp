/*
 * Drives the main window's word and character modes through an application fixture and compares
 * what the widgets show with the settings model, the history, the clipboard and saved files. A
 * test acts on one side, by a click, a keystroke or a model change, and reads the effect on
 * another, often without pressing Create, because many changes make a new password at once. Two
 * helpers support this: one cuts a hyphen-joined English passphrase into its words, the other
 * turns a settings key into the index the model works with. Tests that open word lists install a
 * scoped answerer for modal dialogs, which collects message texts and supplies the path held in a
 * local variable, so that variable has to be set before the action is triggered.
 */
#include "core/generator/PassphraseGenerator.h"
#include "core/generator/PasswordGenerator.h"
#include "core/generator/PasswordRules.h"
#include "core/generator/WordList.h"
#include "core/language/Languages.h"
#include "core/settings/SettingsModel.h"
#include "gui/program/ProgramObject.h"
#include "gui/widgets/InformationDialog.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/WindowAccessKeys.h"
#include "tests/gui/window/AppFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <algorithm>
#include <set>

namespace quillarc {
namespace {

using PassphraseWindowTest = AppFixture;

// Reads the words out of a fresh generator, so the tests compare with the list the program itself
// uses instead of a second copy. This relies on a default-constructed generator starting with the
// English list.
std::set<std::string> englishWords() {
    PassphraseGenerator list;
    std::set<std::string> words;
    for (std::size_t i = 0; i < list.ListSize(); ++i)
        words.emplace(list.WordAt(i));
    return words;
}

// A passphrase of the English list cut into its words. Four words of the list hold a hyphen
// themselves ("t-shirt"), so a plain split at the separator would cut them in two; no word is
// the first part of another, so joining the parts that make a listed word is unambiguous.
QStringList englishWordsOf(const QString& passphrase) {
    // Built on the first call and reused, since the list has thousands of words and the function
    // is called repeatedly.
    static const std::set<std::string> words = englishWords();
    const QStringList parts = passphrase.split(QLatin1Char('-'));
    QStringList result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString word = parts[i];
        // The last part has no neighbour to join, so it is taken as it stands. "t-shirt-red" gives
        // the parts t, shirt and red; "t-shirt" is listed, so shirt is skipped and the result is
        // t-shirt, red.
        if (i + 1 < parts.size()) {
            const QString joined = word + QLatin1Char('-') + parts[i + 1];
            // Lower case is used for the lookup alone, so "T-shirt" from a capitalised passphrase
            // is found and keeps its capital in the result. An added digit inside a hyphenated
            // word would prevent the match, so call this on passphrases without the digit, joined
            // by a plain hyphen.
            if (words.count(joined.toLower().toStdString())) {
                word = joined;
                ++i;
            }
        }
        result << word;
    }
    return result;
}

// The model addresses its items by index, so looking the index up by key keeps the tests
// independent of the order of the items. The tests pass the result straight on, without testing
// for -1, so the key has to match an item exactly.
int itemNamed(const SettingsModel& model, std::string_view key) {
    for (std::size_t i = 0; i < model.items().size(); ++i) {
        if (model.items()[i].key == key)
            return static_cast<int>(i);
    }
    return -1;
}

TEST_F(PassphraseWindowTest, WordModeMakesPassphrasesAndEachModeKeepsItsOwnLength) {
    const std::set<std::string> words = englishWords();
    // Taken before the switch, so that the later check sees exactly one new history line and not
    // two, as it would if both the mode change and the length change made a passphrase.
    const int before = static_cast<int>(historyLines().size());
    prog->rb_words->click();
    EXPECT_EQ(prog->st_options->currentWidget(), prog->pa_word_options);
    EXPECT_EQ(captionWithoutKey(prog->la_length->text()), QStringLiteral("Number of Words"));
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("6"));
    // The list offers 3 to 12, but the field can be edited freely: other tests enter 1 and 100
    // words.
    EXPECT_EQ(prog->cb_length->count(), 10) << "3 to 12 words";
    const QStringList phrase = englishWordsOf(password());
    ASSERT_EQ(phrase.size(), 6) << password().toStdString();
    for (const QString& word : phrase)
        EXPECT_TRUE(words.count(word.toStdString())) << word.toStdString();
    EXPECT_EQ(historyLines().size(), before + 1) << "one passphrase for the switch";

    // Editing the number makes a new passphrase by itself; no click on Create is needed before
    // reading the box.
    prog->cb_length->setEditText(QStringLiteral("4"));
    EXPECT_EQ(englishWordsOf(password()).size(), 4);

    // Going to characters and back shows that the two lengths are stored apart: 10 characters
    // return untouched by the 4 entered for words, and the 4 is still there afterwards.
    prog->rb_characters->click();
    EXPECT_EQ(prog->st_options->currentWidget(), prog->pa_characters);
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("10"));
    EXPECT_EQ(password().size(), 10);
    prog->rb_words->click();
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("4"));
}

TEST_F(PassphraseWindowTest, TheStrengthLineIsExactForMadePasswordsAndAnEstimateForTypedOnes) {
    // The figure is not simply length times log2 of the character count: ten free draws from 83
    // characters would give 63.75 bits, and the line shows less.
    EXPECT_EQ(prog->la_strength->text(), QStringLiteral("63.1 bits · Weak"));
    EXPECT_TRUE(prog->pb_strength->isVisible());
    EXPECT_EQ(prog->pb_strength->value(), 63);
    prog->cb_length->setEditText(QStringLiteral("16"));
    EXPECT_EQ(prog->la_strength->text(), QStringLiteral("101.7 bits · Excellent"));

    // Selecting first makes the keystrokes replace the made password. From then on the text did
    // not come from the generator, so the figure is marked with ≈.
    prog->ed_pw->selectAll();
    QTest::keyClicks(prog->ed_pw, QStringLiteral("password1"));
    EXPECT_TRUE(prog->la_strength->text().startsWith(QStringLiteral("≈ ")))
        << prog->la_strength->text().toStdString();
    EXPECT_TRUE(prog->la_strength->text().endsWith(QStringLiteral("Poor")));
    prog->ed_pw->selectAll();
    QTest::keyClick(prog->ed_pw, Qt::Key_Delete);
    EXPECT_FALSE(prog->pb_strength->isVisible()) << "the empty box shows no strength";

    // 6 × log2(7776) is 77.55 bits and is shown as 77.5. The digit adds log2(10) for its value and
    // log2(6) for the word that gets it, 5.91 together; the sum 83.456 is shown as 83.4, so
    // figures are cut and not rounded.
    prog->rb_words->click();
    EXPECT_EQ(prog->la_strength->text(), QStringLiteral("77.5 bits · Good")) << "6 words of 7,776";
    SettingsModel& model = prog->programObject->settings().model();
    model.ChangeCheckItem(itemNamed(model, "adddigit"), true);
    EXPECT_EQ(prog->la_strength->text(), QStringLiteral("83.4 bits · Good")) << "a digit in one of 6 words";
}

TEST_F(PassphraseWindowTest, LookAlikesLeftOutOfThePasswordsAndTheFigure) {
    SettingsModel& model = prog->programObject->settings().model();
    // The length makes a lucky pass practically impossible. At 10 characters, a set of 83 with ten
    // look-alikes would show none of them in more than a quarter of all passwords; at 200 the
    // chance is far below one in a billion.
    prog->cb_length->setEditText(QStringLiteral("200"));
    // Kept from before the change, because the last check needs to see the figure move with the
    // smaller character set.
    const QString figure = prog->la_strength->text();
    model.ChangeCheckItem(itemNamed(model, "leaveoutlookalikes"), true);
    for (const QChar c : QStringLiteral("Il1|i!O0oQD"))
        EXPECT_FALSE(password().contains(c)) << password().toStdString();
    EXPECT_EQ(password().size(), 200);
    EXPECT_NE(prog->la_strength->text(), figure) << "73 characters instead of 83";
}

// The options are tested in both directions: a widget has to change the model, and a model change
// has to reach the widget. Either one also has to reach the passphrase without a click on Create.
TEST_F(PassphraseWindowTest, TheWindowsWordOptionsAreTheSettings) {
    SettingsModel& model = prog->programObject->settings().model();
    prog->rb_words->click();
    prog->cb_capitalize_words->click();
    EXPECT_TRUE(model.GetItemChecked(itemNamed(model, "capitalizewords"), false));
    for (const QString& word : englishWordsOf(password()))
        EXPECT_TRUE(word.front().isUpper()) << password().toStdString();

    // The plus is typed behind the default hyphen, giving "-+". Hyphenated words do not disturb
    // the count of six here, because the split needs both characters together.
    QTest::keyClicks(prog->ed_separator, QStringLiteral("+"));
    EXPECT_EQ(model.GetItemText(itemNamed(model, "separator"), ""), "-+");
    EXPECT_EQ(password().split(QStringLiteral("-+")).size(), 6);

    // And the other way round, as the settings window changes them.
    model.ChangeCheckItem(itemNamed(model, "adddigit"), true);
    // None of the list's words holds a space, so a plain split counts the words and the helper for
    // hyphenated words is not needed.
    model.ChangeTextItem(itemNamed(model, "separator"), " ");
    EXPECT_TRUE(prog->cb_add_digit->isChecked());
    EXPECT_EQ(prog->ed_separator->text(), QStringLiteral(" "));
    EXPECT_EQ(password().split(QLatin1Char(' ')).size(), 6);
    EXPECT_TRUE(password().contains(QRegularExpression(QStringLiteral("[0-9]"))));
}

// Six of the longest words of each built-in list, capitalised, with a digit, stand whole in the
// box in the window's real font; for a long password the window grows no wider than the screen.
TEST_F(PassphraseWindowTest, TheLongestPassphraseOfEachListIsShownWhole) {
    SettingsModel& model = prog->programObject->settings().model();
    prog->rb_words->click();
    prog->cb_capitalize_words->click();
    prog->cb_add_digit->click();
    for (const auto& [key, list] : {std::pair{"wordlist_english", BuiltInWordList::English},
                                    std::pair{"wordlist_german", BuiltInWordList::German}}) {
        SCOPED_TRACE(key);
        model.ChangeCheckItem(itemNamed(model, key), true);
        prog->bt_create->click();
        // A second generator gives access to the whole list, so the longest word is found directly
        // instead of waiting for the window to draw it.
        PassphraseGenerator words;
        words.UseBuiltInList(list);
        QString longest;
        for (std::size_t i = 0; i < words.ListSize(); ++i) {
            // The words are UTF-8, where an umlaut takes two bytes, so they are converted before
            // their lengths are compared. Passing the size along with the pointer avoids relying
            // on a terminating null.
            const QString word =
                QString::fromUtf8(words.WordAt(i).data(), static_cast<qsizetype>(words.WordAt(i).size()));
            if (word.size() > longest.size())
                longest = word;
        }
        longest[0] = longest[0].toUpper();
        // Builds by hand the text the window could produce in this setting: six copies of the
        // capitalised word, one of them with a digit, joined by hyphens.
        QStringList six(6, longest);
        six[0] += QLatin1Char('9');
        const QString phrase = six.join(QLatin1Char('-'));
        // The line's room: the box less its frame and the line's margin of 2 on either side.
        const int frame =
            prog->ed_pw->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, prog->ed_pw);
        const int room = prog->ed_pw->width() - 2 * frame - 4;
        // Measured with the box's own font, since a width taken from another font would say
        // nothing about what is visible.
        EXPECT_LE(QFontMetrics(prog->ed_pw->font()).horizontalAdvance(phrase), room)
            << phrase.toStdString() << " in a box of " << prog->ed_pw->width();
    }

    // A long password widens the window, up to the screen.
    prog->rb_characters->click();
    prog->cb_length->setEditText(QStringLiteral("90"));
    prog->bt_create->click();
    EXPECT_EQ(prog->ed_pw->text().size(), 90);
    EXPECT_LE(prog->width(), prog->screen()->availableGeometry().width());
}

// A word list of two words of 20,000 characters once made passphrases that the box cut at
// 32,767 characters without a word, and Clipboard copied the cut text.
TEST_F(PassphraseWindowTest, TheBoxHoldsTheLongestPassphraseAndClipboardCopiesWhatWasMade) {
    const std::string huge = config.file("huge.txt");
    test::writeFile(huge, std::string(20000, 'a') + "\n" + std::string(20000, 'b') + "\n");
    // The string constructor can repeat a single byte only, and these characters take four bytes
    // each in UTF-8.
    const auto repeated = [](const char* text, int times) {
        std::string result;
        for (int i = 0; i < times; ++i)
            result += text;
        return result;
    };
    // The longest of everything: 100 words of 64 characters outside the BMP (two UTF-16 units
    // each), 99 separators of 32 such characters, and the digit.
    const std::string longest = config.file("longest.txt");
    // The two words must differ, as a list with fewer than two different words is refused. Each
    // has exactly 64 characters, the most that is accepted, although that is 256 bytes.
    test::writeFile(longest,
                    repeated("\xF0\x9F\x94\x91", 64) + "\n" + repeated("\xF0\x9F\x94\x92", 64) + "\n");
    QString answer;
    QStringList messages;
    // Both lambdas hold references to the locals, so they follow later assignments to answer. A
    // message box is recorded and closed with 0; the path request is served although its type is
    // named for saving.
    const ScopedModalAnswerer answerer(
        [&messages](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                messages << box->text();
            return 0;
        },
        {}, [&answer](const SaveFileRequest&) { return answer; });

    answer = QString::fromStdString(huge);
    prog->m_open_word_list->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("line 1 holds a word of more than 64 characters")))
        << messages.front().toStdString();
    // A refused list must leave the window in character mode; opening an accepted one further down
    // switches to word mode by itself.
    EXPECT_FALSE(prog->wordMode());

    SettingsModel& model = prog->programObject->settings().model();
    model.ChangeTextItem(itemNamed(model, "separator"), repeated("\xF0\x9F\x94\x90", 32));
    model.ChangeCheckItem(itemNamed(model, "adddigit"), true);
    answer = QString::fromStdString(longest);
    prog->m_open_word_list->trigger();
    ASSERT_TRUE(prog->wordMode());
    prog->cb_length->setEditText(QStringLiteral("100"));
    // In UTF-16 units: 12,800 for the words, 6,336 for the separators and 1 for the digit, 19,137
    // in all, which is below the 32,767 a line edit holds by default. The UTF-8 form checked next
    // comes to 38,273 bytes.
    constexpr qsizetype kLongest = 100 * 128 + 99 * 64 + 1;
    const QString made = password();
    ASSERT_EQ(made.size(), kLongest);
    EXPECT_EQ(made.toStdString().size(), 100 * 256 + 99 * 128 + 1u);
    prog->bt_clipboard->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), made);
    EXPECT_EQ(historyLines().last(), made);

    // Whatever the box does to a made text, Clipboard copies the text that was made; a text put
    // into the box afterwards is copied as it stands.
    prog->ed_pw->setMaxLength(10);
    // The box now cuts the new passphrase to 10 units. The clipboard must still receive all
    // 19,137, and its beginning must match what the box shows.
    prog->bt_create->click();
    ASSERT_EQ(password().size(), 10);
    prog->bt_clipboard->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().size(), kLongest);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(password()));
    prog->ed_pw->setText(QStringLiteral("typed"));
    prog->bt_clipboard->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("typed"));
    // Still the one refusal from the start: neither the long passphrase nor the cut one brings up
    // a message.
    EXPECT_EQ(messages.size(), 1);
}

// Covers two ways into the separator. Typing is stopped by the length limit of the field, while
// text set in the model does not pass through the keyboard and has to be cleaned of control
// characters separately.
TEST_F(PassphraseWindowTest, TheSeparatorTakesThirtyTwoCharactersAndNoControlCharacters) {
    SettingsModel& model = prog->programObject->settings().model();
    prog->rb_words->click();
    prog->ed_separator->selectAll();
    // Of the 40 dots typed the last 8 are dropped. Selecting first replaces the default hyphen,
    // which would otherwise take one of the 32 places.
    QTest::keyClicks(prog->ed_separator, QString(40, QLatin1Char('.')));
    EXPECT_EQ(prog->ed_separator->text(), QString(32, QLatin1Char('.')));
    EXPECT_EQ(model.GetItemText(itemNamed(model, "separator"), ""), std::string(32, '.'));
    EXPECT_EQ(password().split(QString(32, QLatin1Char('.'))).size(), 6) << password().toStdString();

    // A settings file or the settings window may hold them; they go before a passphrase is made.
    model.ChangeTextItem(itemNamed(model, "separator"), "\x1B[0m\r\n\t");
    // Escape, carriage return, line feed and tab are removed one by one. The printable rest of the
    // sequence, "[0m", stays and serves as the separator.
    EXPECT_EQ(prog->ed_separator->text(), QStringLiteral("[0m"));
    EXPECT_EQ(password().split(QStringLiteral("[0m")).size(), 6) << password().toStdString();
    EXPECT_FALSE(password().contains(QRegularExpression(QStringLiteral("[\\x00-\\x1F]"))));
}

TEST_F(PassphraseWindowTest, AWordListFileIsUsedOrRefusedWithAMessage) {
    const std::string good = config.file("colours.txt");
    const std::string bad = config.file("one-word.txt");
    // Lines may carry a number and a tab before the word, and only the word goes into passphrases.
    // In the other file two equal lines count as one word, which is too few.
    test::writeFile(good, "11111\tred\n11112\tgreen\n11113\tblue\n");
    test::writeFile(bad, "red\nred\n");
    QString answer;
    QStringList messages;
    const ScopedModalAnswerer answerer(
        [&messages](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                messages << box->text();
            return 0;
        },
        {}, [&answer](const SaveFileRequest&) { return answer; });

    answer = QString::fromStdString(bad);
    prog->m_open_word_list->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("fewer than two different words")));
    EXPECT_FALSE(prog->wordMode()) << "nothing changed";

    answer = QString::fromStdString(good);
    prog->m_open_word_list->trigger();
    EXPECT_EQ(messages.size(), 1);
    ASSERT_TRUE(prog->wordMode());
    // None of the three words holds a hyphen, so a plain split is enough. The strength then is 6 ×
    // log2(3) = 9.51 bits.
    for (const QString& word : password().split(QLatin1Char('-')))
        EXPECT_TRUE(word == QStringLiteral("red") || word == QStringLiteral("green") ||
                    word == QStringLiteral("blue"))
            << password().toStdString();
    EXPECT_EQ(prog->la_strength->text(), QStringLiteral("9.5 bits · Poor")) << "6 words of 3";
    SettingsModel& model = prog->programObject->settings().model();
    EXPECT_TRUE(model.GetItemChecked(itemNamed(model, "wordlist_file"), false));
    // The lists exclude one another: opening the file selects it and takes the selection away from
    // the English list.
    EXPECT_FALSE(model.GetItemChecked(itemNamed(model, "wordlist_english"), true));

    // A file that goes bad later keeps the list in use and is reported once.
    test::writeFile(good, "");
    // The added space makes the text differ from the path chosen before. This change and the two
    // clicks together may bring one message, so the count goes from 1 to 2, and the figure still
    // stands for three words.
    model.ChangeTextItem(itemNamed(model, "wordlistfile"), good + " ");
    prog->bt_create->click();
    prog->bt_create->click();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(prog->la_strength->text(), QStringLiteral("9.5 bits · Poor"));
}

// Each input is built to fail for one reason, so that the message can be compared in full.
TEST_F(PassphraseWindowTest, AWordListRefusalSaysWhy) {
    // Writing a file inside it makes "folder" exist as a directory, which a later case then picks
    // as if it were a list.
    test::writeFile(config.file("folder/inside.txt"), "red\ngreen\n");
    // The second line names the same word with a number in front, so the file has two lines but
    // one word.
    test::writeFile(config.file("one-word.txt"), "red\n11111\tred\n");
    test::writeFile(config.file("long-word.txt"), "red\ngreen\n\n" + std::string(65, 'x') + "\n");
    // Ten bytes of valid words come before the padding, so the file is 10 bytes over the limit and
    // size is the sole ground for refusing it.
    test::writeFile(config.file("large.txt"), "red\ngreen\n" + std::string(kMaxWordListFileBytes, ' '));
    struct Case {
        const char* file;
        const char* message; // %1 stands for the path
    };
    const Case cases[] = {
        {"missing.txt", "The word list \"%1\" does not exist. The previous word list is kept."},
        {"folder", "\"%1\" cannot be used as a word list: it is not a file. The previous word list is kept."},
        {"one-word.txt", "The word list \"%1\" cannot be used: it holds fewer than two different words. The "
                         "previous word list is kept."},
        {"long-word.txt",
         "The word list \"%1\" cannot be used: line 4 holds a word of more than 64 characters. The "
         "previous word list is kept."},
        {"large.txt",
         "The word list \"%1\" cannot be used: it is larger than 16 MiB. The previous word list is kept."},
    };
    QString answer;
    QStringList messages;
    const ScopedModalAnswerer answerer(
        [&messages](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                messages << box->text();
            return 0;
        },
        {}, [&answer](const SaveFileRequest&) { return answer; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared in each round, so that the count of one applies to the current case.
        messages.clear();
        answer = QString::fromStdString(config.file(c.file));
        prog->m_open_word_list->trigger();
        ASSERT_EQ(messages.size(), 1);
        // The message shows the path with the separators of the platform, so the expected text
        // needs the same conversion or it would fail on Windows.
        EXPECT_EQ(messages.front(), QString::fromUtf8(c.message).replace(QStringLiteral("%1"),
                                                                         QDir::toNativeSeparators(answer)));
        EXPECT_FALSE(prog->wordMode()) << "nothing changed";
    }
}

// With the list {a, aa} and no separator, "aaaa" is a·a·aa, a·aa·a and aa·a·a: three words hold
// 1.81 bits, not the 3.00 of the draw. The figure is shown as a bound with the reason, until a
// separator makes it exact.
TEST_F(PassphraseWindowTest, WordsThatRunTogetherShowAnUpperBoundAndSaySo) {
    const std::string list = config.file("a-aa.txt");
    test::writeFile(list, "a\naa\n");
    const std::string fruit = config.file("fruit.txt");
    test::writeFile(fruit, "apple\nApple\npear\nplum\n");
    QString answer;
    QStringList typed;
    QStringList messages;
    // Message boxes are recorded; another dialog is taken for the strength target prompt and gets
    // the next entry of typed. When the queue is empty or the field is missing it is rejected, so
    // an unexpected prompt does not pick up a stale value.
    const ScopedModalAnswerer answerer(
        [&](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                messages << box->text();
                return 0;
            }
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("ed_input"));
            if (typed.isEmpty() || !edit)
                return int(QDialog::Rejected);
            edit->setText(typed.takeFirst());
            return int(QDialog::Accepted);
        },
        {}, [&answer](const SaveFileRequest&) { return answer; });
    SettingsModel& model = prog->programObject->settings().model();
    model.ChangeTextItem(itemNamed(model, "separator"), "");
    answer = QString::fromStdString(list);
    prog->m_open_word_list->trigger();
    ASSERT_TRUE(prog->wordMode());
    prog->cb_length->setEditText(QStringLiteral("3"));
    EXPECT_EQ(prog->la_strength->text(), QStringLiteral("≤ 3.0 bits · Poor"));
    EXPECT_TRUE(prog->la_words_run_together->isVisible());
    EXPECT_TRUE(prog->la_words_run_together->text().startsWith(
        QStringLiteral("Words of this list can run together")));

    // No number of words is sure to reach a target; one word is read back always.
    typed = {QStringLiteral("2")};
    // The target of 2 bits cannot be promised while words may run together, so a message appears
    // and the number of words stays at 3.
    prog->m_strength_target->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("No number of words is sure to reach 2 bits")));
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("3"));
    // One word of two gives log2(2) = 1 bit and cannot be misread, so a target of 1 is met: the
    // number becomes 1, without a bound sign or the warning.
    typed = {QStringLiteral("1")};
    prog->m_strength_target->trigger();
    EXPECT_EQ(prog->cb_length->currentText(), QStringLiteral("1"));
    EXPECT_EQ(prog->la_strength->text(), QStringLiteral("1.0 bits · Poor"));
    EXPECT_FALSE(prog->la_words_run_together->isVisible());

    prog->cb_length->setEditText(QStringLiteral("3"));
    EXPECT_TRUE(prog->la_words_run_together->isVisible());
    // With a hyphen between the words each passphrase can be read back in one way, so the same 3 ×
    // 1 bit is now exact and the warning goes.
    QTest::keyClicks(prog->ed_separator, QStringLiteral("-"));
    EXPECT_EQ(prog->la_strength->text(), QStringLiteral("3.0 bits · Poor"));
    EXPECT_FALSE(prog->la_words_run_together->isVisible());

    // With capitals, apple and Apple are one word: three words drawn alike, log2(3) bits each.
    model.ChangeCheckItem(itemNamed(model, "capitalizewords"), true);
    answer = QString::fromStdString(fruit);
    prog->m_open_word_list->trigger();
    prog->cb_length->setEditText(QStringLiteral("2"));
    EXPECT_EQ(prog->la_strength->text(), QStringLiteral("3.1 bits · Poor")) << "3.17, cut, never rounded up";
    // Fifty passphrases of two words give a hundred draws, enough that an entry escaping the
    // capitals or a wrongly merged pair would very likely show.
    for (int i = 0; i < 50; ++i) {
        prog->bt_create->click();
        for (const QString& word : password().split(QLatin1Char('-')))
            EXPECT_TRUE(word == QStringLiteral("Apple") || word == QStringLiteral("Pear") ||
                        word == QStringLiteral("Plum"))
                << password().toStdString();
    }
    // The one message is the refused target of 2 bits; opening both lists and reaching 1 bit
    // stayed silent.
    EXPECT_EQ(messages.size(), 1);
}

// The rules tab: minimums and a run limit hold in every password, with the exact figure; rules
// that no password keeps are said once and leave the shown password as it was.
TEST_F(PassphraseWindowTest, TheRulesOfTheSettingsHoldOrAreReported) {
    QStringList messages;
    const ScopedModalAnswerer answerer([&messages](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            messages << box->text();
        return 0;
    });
    SettingsModel& model = prog->programObject->settings().model();
    model.ChangeTextItem(itemNamed(model, "min_digits"), "6");
    model.ChangeTextItem(itemNamed(model, "maxconsecutive"), "1");
    // The rules have to hold in each password, so one sample would prove little. A limit of 1
    // means that no character may equal its neighbour.
    for (int i = 0; i < 50; ++i) {
        prog->bt_create->click();
        const std::string made = password().toStdString();
        ASSERT_EQ(made.size(), 10u);
        EXPECT_GE(std::count_if(made.begin(), made.end(), [](char c) { return c >= '0' && c <= '9'; }), 6)
            << made;
        for (std::size_t at = 1; at < made.size(); ++at)
            EXPECT_NE(made[at], made[at - 1]) << made;
    }
    // The line says what the rules cost against the classes alone (63.1 bits at 10).
    const QString line = prog->la_strength->text();
    EXPECT_TRUE(line.contains(QStringLiteral(" bits · "))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" (rules: −"))) << line.toStdString();
    // Takes both figures out of the line: the text up to the first space, and the text between the
    // minus sign and the next space. That sign is the typographic minus, not a hyphen, so
    // searching for the ASCII character would fail.
    const double shown = line.left(line.indexOf(QLatin1Char(' '))).toDouble();
    const double cost =
        line.mid(line.indexOf(QStringLiteral("−")) + 1).section(QLatin1Char(' '), 0, 0).toDouble();
    // The figures have one decimal each, so their sum may miss the third by a tenth; the extra
    // 0.01 absorbs floating-point error.
    EXPECT_NEAR(shown + cost, 63.1, 0.11) << line.toStdString();
    EXPECT_TRUE(messages.isEmpty());
    // File > Copy Rules gives them as a rules text that reads back to passwords of the same kind.
    prog->m_copy_rules->trigger();
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    // The first 48 characters are exactly the two lengths and the run limit. The rest is checked
    // by parsing it, not by its wording.
    EXPECT_EQ(copied.substr(0, 48), "minlength: 10; maxlength: 10; max-consecutive: 1") << copied;
    PasswordRules rules;
    ASSERT_TRUE(parsePasswordRules(copied, rules)) << copied;
    // A minimum of six comes back as six equal entries in the required list. Index 2 picks the
    // entry to count, so this check depends on the order in which the classes are written.
    EXPECT_EQ(std::count(rules.required.begin(), rules.required.end(), rules.required[2]), 6) << copied;

    const QString before = password();
    // Five capitals and six digits need 11 places, but the password has 10. The change itself
    // reports this, and the click that follows must not repeat it for the same rules.
    model.ChangeTextItem(itemNamed(model, "min_letters_uppercase"), "5");
    prog->bt_create->click();
    ASSERT_EQ(messages.size(), 1) << "once for the change and the click together";
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("No password keeps these rules")));
    EXPECT_EQ(password(), before);

    // The order matters: dropping the capitals first makes the rules possible again without a
    // message. Leaving out the digits while six are still required then causes the second report,
    // and removing that minimum lets a password be made again.
    model.ChangeTextItem(itemNamed(model, "min_letters_uppercase"), "0");
    model.ChangeTextItem(itemNamed(model, "leaveoutcharacters"), "0123456789");
    EXPECT_EQ(messages.size(), 2) << "the digits are all left out";
    model.ChangeTextItem(itemNamed(model, "min_digits"), "0");
    const std::string made = password().toStdString();
    EXPECT_EQ(made.find_first_of("0123456789"), std::string::npos) << made;
}

TEST_F(PassphraseWindowTest, TheInformationDialogCreditsTheWordListsInTheLanguage) {
    // The markup is read directly from the dialog object, so the page need not be opened. The text
    // is kept for comparison with the German version.
    const QString credit = prog->programObject->infoDialog().pageMarkup(5005);
    EXPECT_TRUE(credit.contains(QStringLiteral("EFF Large Wordlist")));
    EXPECT_TRUE(credit.contains(QStringLiteral("the German list is by Uli Fouquet. "
                                               "<a=creativecommons.org/licenses/by/3.0/>")))
        << credit.toStdString();
    EXPECT_TRUE(credit.contains(QStringLiteral("<a=opensource.org/licenses/MIT>"))) << credit.toStdString();
    EXPECT_TRUE(
        credit.contains(QStringLiteral("copyright 2020–2026 Apple Inc., published under the MIT licence")))
        << credit.toStdString();
    prog->programObject->ApplyLanguage(kLanguageGerman);
    EXPECT_TRUE(prog->programObject->infoDialog().pageMarkup(5005).contains(QStringLiteral("Uli Fouquet")));
    EXPECT_NE(prog->programObject->infoDialog().pageMarkup(5005), credit);
    // Goes back to English, the language in which the first text was read.
    prog->programObject->ApplyLanguage(kLanguageEnglish);
}

TEST_F(PassphraseWindowTest, TheModeAndTheWordCountAreSavedLoadedAndReset) {
    SettingsModel& model = prog->programObject->settings().model();
    prog->rb_words->click();
    prog->cb_length->setEditText(QStringLiteral("8"));
    const std::string file = config.file("words.qks");
    ASSERT_TRUE(model.SaveSettings(SettingsLocation::ExplicitPath, file, false));
    const std::string saved = test::readFile(file);
    // Pins the file format: the two keys stand next to each other in this order, with Windows line
    // ends.
    EXPECT_NE(saved.find("use_words=1\r\nwords=8\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("length=10\r\n"), std::string::npos) << "the character length is kept too";

    const std::string older = config.file("older.qks");
    test::writeFile(older, "[password]\r\nlength=12\r\n");
    // Leaves word mode first, so that loading the file has to bring it back; otherwise the next
    // check would pass even if the key were ignored.
    prog->rb_characters->click();
    ASSERT_TRUE(model.LoadSettings(file, false));
    EXPECT_TRUE(prog->wordMode());
    EXPECT_EQ(englishWordsOf(password()).size(), 8);
    ASSERT_TRUE(model.LoadSettings(older, false));
    EXPECT_TRUE(prog->wordMode()) << "a file without the key keeps the mode, like the other switches";
    // The reset has to undo both loaded files: word mode ends, and the length is the default 10,
    // not the 12 of the older file.
    model.ResetSettings();
    EXPECT_FALSE(prog->wordMode());
    EXPECT_EQ(password().size(), 10);
}

} // namespace
} // namespace quillarc
