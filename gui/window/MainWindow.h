#pragma once

#include "core/batch/BatchOptions.h"
#include "core/password/PasswordSettings.h"
#include "core/storage/IniDocument.h"

#include <QMainWindow>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

namespace quillarc {

class HistoryDialog;
class ProgramObject;
class PassphraseGenerator;
class PasswordGenerator;
enum class GenerationFailure;

// The main window: length, character classes, the password, Create and Clipboard.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Starts the program with the command line (without the program itself).
    explicit MainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The history dialog is made after this window (it does not exist while the window is
    // created) and belongs to it from then on.
    void attachHistory(std::unique_ptr<HistoryDialog> history);
    HistoryDialog* history() const;

    void CreatePW();
    void bt_clipboardClick();
    void m_historyClick();
    void m_closeClick();
    void SetLanguage(int code);
    // The language-change handler: this window's captions, then the history window's.
    void LanguageChange(int code);

    // The character sets and options as the settings hold them now.
    PasswordSettings passwordSettings() const;
    // The options alone, without copying the sets.
    PasswordOptions passwordOptions() const;
    // The generator kept for the passwords of this window; none before the first password.
    const PasswordGenerator* passwordGenerator() const { return generator_.get(); }
    // Whether the window makes passphrases of words instead of passwords of characters.
    bool wordMode() const;
    // Lets the user pick a word-list file and makes passphrases from it.
    void m_open_word_listClick();
    void m_copy_rulesClick();
    // Asks for a rules text and takes it into the settings (a rules text that the classes can
    // state becomes class settings, any other the rules setting).
    void m_enter_rulesClick();
    // The rules the built-in list knows for the site typed in the site box.
    void applySite();
    // Ends the rules setting: the classes apply again.
    void bt_clear_rulesClick();
    // Asks for a number of bits and sets the shortest length, or fewest words, that reaches it.
    void m_strength_targetClick();
    // Takes a rules text into the settings and makes a password under it; false, after a
    // message, when the text cannot be read or no password keeps the rules (nothing changes).
    bool applyRulesText(const std::string& text);

    // The end of a batch start, after its settings files were loaded: reports what the
    // command line asks for in vain, or prints the passwords its options ask for. Gives the
    // program's exit status.
    int runBatch();

    // How long a copied password stays on the clipboard when the clearing option is on.
    // Only tests change it, so that they need not wait the full 30 seconds; it applies from
    // the next copy.
    static void setClipboardClearDelayForTests(std::chrono::milliseconds delay);

    QWidget* pa_length = nullptr;
    QLabel* la_length = nullptr;
    QComboBox* cb_length = nullptr;
    // Passwords of characters or passphrases of words.
    QRadioButton* rb_characters = nullptr;
    QRadioButton* rb_words = nullptr;
    // The character classes, or in word mode the word options, in the same place.
    QStackedWidget* st_options = nullptr;
    QWidget* pa_characters = nullptr;
    QLabel* la_charclasses = nullptr;
    QWidget* pa_used_characters = nullptr;
    QWidget* pa_used_characters_left = nullptr;
    QCheckBox* cb_use_letters_uppercase = nullptr;
    QCheckBox* cb_use_letters_lowercase = nullptr;
    QWidget* pa_used_characters_right = nullptr;
    QCheckBox* cb_use_digits = nullptr;
    QCheckBox* cb_use_specialcharacters = nullptr;
    QWidget* pa_word_options = nullptr;
    QLabel* la_word_options = nullptr;
    QCheckBox* cb_capitalize_words = nullptr;
    QCheckBox* cb_add_digit = nullptr;
    QLabel* la_separator = nullptr;
    QLineEdit* ed_separator = nullptr;
    // A site's rules: the domain box with completion over the known sites, the rules entry, and
    // the line that shows a rules setting in force with its clear button.
    QWidget* pa_site = nullptr;
    QLabel* la_site = nullptr;
    QLineEdit* ed_site = nullptr;
    QPushButton* bt_rules = nullptr;
    QWidget* pa_rules_in_use = nullptr;
    QLabel* la_rules_in_use = nullptr;
    QPushButton* bt_clear_rules = nullptr;
    QWidget* pa_password = nullptr;
    QLabel* la_password = nullptr;
    QLineEdit* ed_pw = nullptr;
    // The strength line under the password: a bar coloured by quality and "<bits> bits · <quality>".
    QWidget* pa_strength = nullptr;
    QProgressBar* pb_strength = nullptr;
    QLabel* la_strength = nullptr;
    // Under the strength line while the figure of a passphrase is an upper bound: the words of the
    // list can run together.
    QLabel* la_words_run_together = nullptr;
    QWidget* pa_buttons = nullptr;
    QWidget* pa_buttons_small = nullptr;
    QPushButton* bt_create = nullptr;
    QPushButton* bt_clipboard = nullptr;

    ProgramObject* programObject = nullptr;

    QMenu* m_file = nullptr;
    QAction* m_create = nullptr;
    QAction* m_clipboard = nullptr;
    QAction* m_history = nullptr;
    QAction* m_open_word_list = nullptr;
    QAction* m_copy_rules = nullptr;
    QAction* m_enter_rules = nullptr;
    QAction* m_strength_target = nullptr;
    QAction* m_divider = nullptr;
    QAction* m_close = nullptr;
    QMenu* m_settings = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(const QStringList& arguments);
    // The generator as the controls and the settings describe it.
    void configureGenerator(PasswordGenerator& generator, const PasswordOptions& options) const;
    PasswordSettingsItems passwordItems() const;
    // The batch event only reads the options: the work waits in runBatch until every
    // settings file of the command line is loaded and checked.
    void batchProcess(const QStringList& files, const QStringList& folders,
                      const std::vector<std::pair<std::string, std::string>>& options,
                      const QStringList& parameters);
    void setIdentity();
    void declareSettings();
    // Handlers of the program object's notifications.
    void settingsSave(IniDocument& document);
    void settingsLoad(const IniDocument& document);
    void settingsReset();
    void settingsCustomInputChange(int item, const std::string& text, std::int32_t value);
    void FormShow();
    void buildControls();
    void buildMenu();
    void fitToContent();
    // Clearing the copied password: a pending clear is dropped when the option goes off, and
    // done at once when the program ends.
    void dropPendingClipboardClearIfOff();
    void clearPendingClipboardNow();
    void clearClipboardIfStillOurs();
    // Tells the user why CreatePW made no password although the settings allow one.
    void reportGenerationFailure(GenerationFailure failure);
    // Passwords of characters or passphrases of words: the length box's list and text, the
    // options shown and the heading follow the mode.
    void setWordMode(bool words);
    void showLengthHeading();
    void fitPasswordBox(std::size_t characters);
    void fillLengthList(bool words);
    // The word options of the main window show what the settings hold.
    void showWordOptions();
    PasswordSwitches switchesOfControls() const;
    // The controls as the switches say: mode, length or word count, the class boxes. Each
    // change asks for a password, so callers hold them until all are set.
    void showSwitches(const PasswordSwitches& switches);
    // What the strength line's figure is.
    enum class StrengthFigure {
        Exact,    // of the text the generator made
        AtMost,   // an upper bound: the words of a passphrase can run together
        Estimate, // of typed text
    };
    // Makes a passphrase into the box, with its figure and what that figure is.
    std::string createPassphrase(const PasswordOptions& options, double& bits, StrengthFigure& figure);
    // A password under the rules of the settings; false when no password keeps them.
    bool createUnderClassRules(std::string& password, double& bits, GenerationFailure& failure,
                               std::optional<double>& rulesCost);
    // The same under the rules setting.
    bool createUnderRulesSetting(const PasswordRules& rules, std::string& password, double& bits,
                                 GenerationFailure& failure, std::optional<double>& rulesCost);
    // A password from a counted draw; false, after one message, when no password keeps it.
    // freeBits: the figure of the same characters without the rules, for what they cost.
    bool createUnderRules(const RuleDrawSetup& setup, double freeBits, std::string& password, double& bits,
                          GenerationFailure& failure, std::optional<double>& rulesCost);
    // The rules line: shown while a rules setting is set, with the fault when it cannot be read;
    // the class boxes do not apply meanwhile.
    void showRulesInUse();
    // The length box shows the length or number of words in use where the typed one lies beyond
    // what can be made (the longest, a rules setting's bounds). Numbers too small are corrected
    // only when the box is left, so that typing 12 under minlength 8 is not cut off at the 1.
    void showSizeInUse(bool includingTooSmall);
    // The strength line: exact for what the generator made (or an upper bound, said under the
    // line), an estimate for typed text, nothing for the empty box.
    // rulesCost: the bits that the rules of the settings take from the classes' own figure.
    void showStrength(double bits, StrengthFigure figure, std::optional<double> rulesCost = std::nullopt);
    void fitStrengthLine(bool underRules);
    void passwordEdited(const QString& text);

    std::unique_ptr<HistoryDialog> history_;
    // Kept from one password to the next, so that its pool is built again only when the sets
    // or the class switches change: a large set costs its build once, not at every Create.
    std::unique_ptr<PasswordGenerator> generator_;
    // Item numbers of the declared settings, kept for the run.
    PasswordSettingsItems items_;
    // Kept like generator_ for the passphrases of this window, with the word list it holds.
    std::unique_ptr<PassphraseGenerator> passphrase_;
    WordListInUse wordListInUse_;
    // The word-list file whose failure was last reported, so that a bad file is reported once
    // and not at every new passphrase.
    std::string reportedWordList_;
    // The figure of the strength line and whether it is exact, to show it again in another language.
    std::pair<double, StrengthFigure> shownStrength_{0, StrengthFigure::Exact};
    std::optional<double> shownRulesCost_;
    // The strength line is as wide as its texts with the rules' cost.
    bool strengthLineUnderRules_ = false;
    std::string decimalSeparator_ = ".";
    // The length box's text of the mode that is not shown.
    QString otherModeLength_ = QStringLiteral("6");
    // While a settings file sets the controls one by one, each change would make a password
    // from a mix of old and new settings (and put it in the history). CreatePW only notes the
    // wish then, and the load makes one password when it is done.
    bool holdPasswords_ = false;
    bool passwordWanted_ = false;
    // The text the generator made while the box still shows it: Clipboard copies this, so that
    // nothing the box does to a text (its length limit, say) changes what is copied. Cleared once
    // the box's text is changed by anyone else; Clipboard then copies the box's text.
    QString madePassword_;
    bool showsMadePassword_ = false;
    int passwordBoxBaseWidth_ = 0;
    bool settingMadePassword_ = false;
    // Runs while a copied password waits to be cleared; copiedPassword_ is that password.
    QTimer* clipboardClearTimer_ = nullptr;
    QString copiedPassword_;
    // The random source failed: the program makes no more passwords and ends.
    bool noSecureRandom_ = false;
    // The last password failed because the character sets are too large to hold.
    bool setsTooLarge_ = false;
    // The rules of the settings were reported as kept by no password.
    bool rulesReported_ = false;
    // While a rules text goes into the settings item by item.
    bool importingRules_ = false;
    // The site whose rules were applied last, so that Enter on a chosen completion applies them
    // once.
    QString appliedSite_;
    // What the batch options ask for, or why they cannot be followed.
    BatchRequest batchRequest_;
    std::string batchError_;
};

// The program's main sequence after the application object exists: the main window (which
// starts the program object with the command line), then its hidden history dialog. The
// caller shows the window unless the program ran in batch mode.
std::unique_ptr<MainWindow> createMainWindows(const QStringList& arguments);

// Tells the user, in the language the program would start in, that the system offers no
// secure random numbers; for the program main, before any window exists. Gives the exit status.
int reportNoSecureRandom();

} // namespace quillarc
