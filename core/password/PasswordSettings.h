#pragma once

#include "core/generator/PasswordRules.h"
#include "core/generator/RuleDraw.h"
#include "core/generator/WordList.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quillarc {

class SettingsModel;
class IniDocument;
class PassphraseGenerator;
class PasswordGenerator;

// Where the words of a passphrase come from.
enum class WordListChoice { English, German, File };

// The options that CreatePW and the clipboard read besides the window's own controls.
struct PasswordOptions {
    bool atLeastOneOfEachCharacterClass = true;
    bool createNewPasswordForClipboard = false;
    bool clearClipboardAfter30Seconds = false;
    bool saveCreatedPasswordsInHistory = true;
    bool leaveOutLookAlikes = false;
    // Rules beyond "at least one of each": at least this many characters of a chosen class
    // (0: no more than that option asks), at most this many identical characters in a row
    // (0: no limit), and characters left out of every set.
    std::int32_t minLettersUpperCase = 0;
    std::int32_t minLettersLowerCase = 0;
    std::int32_t minDigits = 0;
    std::int32_t minSpecialCharacters = 0;
    std::int32_t maxConsecutive = 0;
    std::string leaveOutCharacters;
    // A password-rules text that the classes cannot state (a requirement over two classes, say):
    // while it is set, passwords keep these rules instead of the classes. Empty for none.
    std::string rules;
    // Passphrases.
    std::string separator = "-";
    bool capitalizeWords = false;
    bool addDigit = false;
    WordListChoice wordList = WordListChoice::English;
    std::string wordListFile;
};

// The options with the character sets.
struct PasswordSettings : PasswordOptions {
    std::string lettersUpperCase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string lettersLowerCase = "abcdefghijklmnopqrstuvwxyz";
    std::string digits = "0123456789";
    std::string specialCharacters = "!?.:,_(){}[]/\\%@#$~-+";
};

// The settings items of the program's own tab, by their numbers in the settings model.
struct PasswordSettingsItems {
    int lettersUpperCase = -1;
    int lettersLowerCase = -1;
    int digits = -1;
    int specialCharacters = -1;
    int atLeastOneOfEachClass = -1;
    int newPasswordForClipboard = -1;
    int clearClipboard = -1;
    int saveInHistory = -1;
    int leaveOutLookAlikes = -1;
    int minLettersUpperCase = -1;
    int minLettersLowerCase = -1;
    int minDigits = -1;
    int minSpecialCharacters = -1;
    int maxConsecutive = -1;
    int leaveOutCharacters = -1;
    int rules = -1;
    int separator = -1;
    int capitalizeWords = -1;
    int addDigit = -1;
    int wordListEnglish = -1;
    int wordListGerman = -1;
    int wordListFromFile = -1;
    int wordListFile = -1;
};

// Declares the program's tab and its items in the model, in the same order for the window and
// for a batch run, so that both read the same items from a settings file.
PasswordSettingsItems declarePasswordSettings(SettingsModel& model);

// The values of the declared items, or the defaults where an item is missing.
PasswordSettings readPasswordSettings(const SettingsModel& model, const PasswordSettingsItems& items);
// The same, handing the sets over and leaving their items empty: for a model that is done.
PasswordSettings takePasswordSettings(SettingsModel& model, const PasswordSettingsItems& items);
// The same without the character sets, which can be megabytes each.
PasswordOptions readPasswordOptions(const SettingsModel& model, const PasswordSettingsItems& items);

// Gives the generator the character sets of the settings, copying only a set that differs from
// the generator's: the window makes a password at every change of a switch, and a set can be
// many megabytes.
void updateGeneratorSets(PasswordGenerator& generator, const SettingsModel& model, const PasswordSettingsItems& items);

// What the main window's own controls hold: the length box and the four class boxes. These are
// kept in the "password" section of a settings file, beside the items of the settings model.
struct PasswordSwitches {
    std::string length = "10";
    // Passphrases instead of passwords, and how many words they have (a text like length).
    bool useWords = false;
    std::string words = "6";
    bool useLettersUpperCase = true;
    bool useLettersLowerCase = true;
    bool useDigits = true;
    bool useSpecialCharacters = true;
};

inline constexpr const char* kPasswordSection = "password";

// Reads the switches from a loaded settings document; what it lacks keeps its value.
void readPasswordSwitches(const IniDocument& document, PasswordSwitches& switches);

// Sets the generator up from the switches and the options, as a password of the window is made,
// the character sets aside: the window gives those with updateGeneratorSets.
void configurePasswordGenerator(PasswordGenerator& generator, const PasswordSwitches& switches,
                                const PasswordOptions& options);
// The same with the character sets of the settings. The settings are taken by value, so that a
// caller that no longer needs them hands the sets over instead of copying them (a set can be many
// megabytes).
void configurePasswordGenerator(PasswordGenerator& generator, const PasswordSwitches& switches,
                                PasswordSettings settings);

// Whether the options ask for more than the class generator's own rule: a minimum above what
// "at least one of each" gives, a limit on runs, or characters to leave out. Such passwords are
// drawn under rules instead (classRulesSetup).
bool asksForClassRules(const PasswordOptions& options);

// The draw that the switches and the settings describe under those rules: the chosen classes'
// characters as the generator takes them, less the left-out ones, and a group for every chosen
// class with a minimum (at least 1 of each with "at least one of each").
RuleDrawSetup classRulesSetup(const PasswordSwitches& switches, const PasswordSettings& settings,
                              std::int32_t length);

// The present settings as password rules, for a site's form or for sharing: the length as both
// minlength and maxlength, the run limit, a "required" line for every character a chosen class
// asks for, and every drawable character as allowed. Read back, they describe the same
// passwords (a character listed twice in a set weighs once there).
PasswordRules rulesOfClassSettings(const PasswordSwitches& switches, const PasswordSettings& settings,
                                   std::int32_t length);

// Passwords under rules list every character of the sets; beyond this many bytes of sets in all
// (a settings file with megabytes of characters) they are not drawn under rules.
inline constexpr std::size_t kMaxClassRulesSetBytes = std::size_t{1} << 20;
bool classRulesSetsFit(const PasswordSettings& settings);

// The rules of the rules setting; none when it is empty or cannot be read (result tells which
// fault and where, for a message).
std::optional<PasswordRules> rulesOfSetting(const PasswordOptions& options, RulesParseResult* result = nullptr);

// The exact figure of a password of this length as the settings make it: under the rules
// setting when one is in force (the length moved within its bounds), under the class rules when
// the options ask for them, else from the classes alone. 0 when no password keeps the rules.
double passwordBitsAt(const PasswordSwitches& switches, const PasswordSettings& settings, std::int32_t length);

// The length the switches ask for, read as the generator reads it.
std::int32_t passwordLengthOf(const PasswordSwitches& switches);

// The word list a passphrase generator holds, so that a file is read only when the choice changes.
struct WordListInUse {
    bool chosen = false;
    WordListChoice list = WordListChoice::English;
    std::string file;
};

// Sets the passphrase generator up from the switches and the options. The word list is taken
// only when it is another than the one in use; when the chosen file cannot be used, the result
// says why and the generator keeps its list.
WordListRead configurePassphraseGenerator(PassphraseGenerator& generator, const PasswordSwitches& switches,
                                          const PasswordOptions& options, WordListInUse& inUse);

// The number of words of the switches' text (read like the length); the default where it is
// no number.
std::int32_t wordCountOf(const PasswordSwitches& switches);

} // namespace quillarc
