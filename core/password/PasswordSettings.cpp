/*
 * Connects the password and passphrase settings with the generators that use them.
 * declarePasswordSettings registers the items in a SettingsModel and returns their handles, which
 * the read functions need to turn the model's values into PasswordOptions or PasswordSettings. The
 * switches come separately, from an IniDocument. Both then configure a PasswordGenerator or
 * PassphraseGenerator, or become a RuleDrawSetup or PasswordRules when the settings ask for more
 * than the plain generator is given. A readable rules text takes precedence over the class
 * settings when the entropy is computed.
 */
#include "core/password/PasswordSettings.h"

#include "core/generator/PassphraseGenerator.h"
#include "core/generator/PasswordGenerator.h"
#include "core/generator/RulePasswordGenerator.h"
#include "core/language/StringTable.h"
#include "core/settings/SettingsModel.h"
#include "core/storage/IniDocument.h"
#include "core/text/IntegerText.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace quillarc {

namespace {

// Item captions are program strings, numbered after the framework's own.
int programString(int number) {
    // For example, 3 gives 762 + 3 = 765.
    return kFirstProgramString + number;
}

constexpr int kStringIdRulesSetting = 808;

} // namespace

// Registers the items on three tabs and returns their handles. The tabs share one section, so each
// key must be unique across them, while captions may repeat.
PasswordSettingsItems declarePasswordSettings(SettingsModel& model) {
    // The main window reads this section itself, so a file that holds only a length is settings.
    model.DeclareOwnerSection(kPasswordSection);
    PasswordSettingsItems items;
    const int tab = model.AddTab(14, "general");
    model.AddLabel(tab, 348, true, false, 0, 0);
    items.lettersUpperCase = model.AddCustomInput(tab, 349, false, "letters_uppercase",
                                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, 0, -1);
    items.lettersLowerCase = model.AddCustomInput(tab, 350, false, "letters_lowercase",
                                                  "abcdefghijklmnopqrstuvwxyz", false, 0, -1);
    items.digits = model.AddCustomInput(tab, 311, false, "digits", "0123456789", false, 0, -1);
    items.specialCharacters =
        model.AddCustomInput(tab, 351, false, "specialcharacters", "!?.:,_(){}[]/\\%@#$~-+", false, 0, -1);
    model.AddLabel(tab, 19, true, false, 0, 0);
    items.atLeastOneOfEachClass =
        model.AddCheckBox(tab, programString(3), false, "atleastoneofeachcharacterclass", true, false, 0);
    items.newPasswordForClipboard =
        model.AddCheckBox(tab, programString(4), false, "createnewpasswordforclipboard", false, false, 0);
    items.clearClipboard =
        model.AddCheckBox(tab, programString(11), false, "clearclipboardafter30seconds", false, false, 0);
    items.saveInHistory =
        model.AddCheckBox(tab, programString(5), false, "savecreatedpasswordsinhistory", true, false, 0);
    items.leaveOutLookAlikes = model.AddCheckBox(tab, 784, false, "leaveoutlookalikes", false, false, 0);
    // The passphrase options have a tab of their own, so that the settings window still fits a
    // small screen; their keys stay in the same section as the other options.
    const int words = model.AddTab(785, "general");
    items.separator = model.AddCustomInput(words, 786, false, "separator", "-", false, 0, -1);
    items.capitalizeWords = model.AddCheckBox(words, 787, false, "capitalizewords", false, false, 0);
    items.addDigit = model.AddCheckBox(words, 788, false, "adddigit", false, false, 0);
    model.AddLabel(words, 789, true, false, 0, 0);
    // These three pass true where the other check boxes pass false, and readPasswordOptions treats
    // them as one choice.
    items.wordListEnglish = model.AddCheckBox(words, 790, true, "wordlist_english", true, false, 0);
    items.wordListGerman = model.AddCheckBox(words, 791, true, "wordlist_german", false, false, 0);
    items.wordListFromFile = model.AddCheckBox(words, 792, true, "wordlist_file", false, false, 0);
    items.wordListFile = model.AddCustomInput(words, 793, false, "wordlistfile", "", false, 0, -1);
    // Rules beyond "at least one of each" on a tab of their own; their keys stay in the same
    // section, with defaults that ask for nothing, so that older files load unchanged.
    const int rules = model.AddTab(801, "general");
    model.AddLabel(rules, 802, true, false, 0, 0);
    // Captions 349, 350, 311 and 351 are those of the character sets on the first tab; the "min_"
    // prefix keeps the keys apart.
    items.minLettersUpperCase = model.AddCustomInput(rules, 349, false, "min_letters_uppercase", "0", false, 0, -1);
    items.minLettersLowerCase = model.AddCustomInput(rules, 350, false, "min_letters_lowercase", "0", false, 0, -1);
    items.minDigits = model.AddCustomInput(rules, 311, false, "min_digits", "0", false, 0, -1);
    items.minSpecialCharacters =
        model.AddCustomInput(rules, 351, false, "min_specialcharacters", "0", false, 0, -1);
    items.maxConsecutive = model.AddCustomInput(rules, 803, false, "maxconsecutive", "0", false, 0, -1);
    // The counts share the longest password length as their limit. readPasswordOptions still
    // handles values outside it, since it checks the text itself.
    for (const int count : {items.minLettersUpperCase, items.minLettersLowerCase, items.minDigits,
                            items.minSpecialCharacters, items.maxConsecutive})
        model.SetItemNumberRange(count, PasswordGenerator::kMaxPasswordLength);
    items.leaveOutCharacters = model.AddCustomInput(rules, 804, false, "leaveoutcharacters", "", false, 0, -1);
    items.rules = model.AddCustomInput(rules, kStringIdRulesSetting, false, "rules", "", false, 0, -1);
    model.SetItemTakenWhenDone(items.rules);
    return items;
}

// A default-constructed PasswordOptions supplies the fallbacks, so defaults for unset items follow
// that type. The character sets are not read here; settingsWith adds them.
PasswordOptions readPasswordOptions(const SettingsModel& model, const PasswordSettingsItems& items) {
    const PasswordOptions defaults;
    PasswordOptions options;
    options.atLeastOneOfEachCharacterClass =
        model.GetItemChecked(items.atLeastOneOfEachClass, defaults.atLeastOneOfEachCharacterClass);
    options.createNewPasswordForClipboard =
        model.GetItemChecked(items.newPasswordForClipboard, defaults.createNewPasswordForClipboard);
    options.clearClipboardAfter30Seconds =
        model.GetItemChecked(items.clearClipboard, defaults.clearClipboardAfter30Seconds);
    options.saveCreatedPasswordsInHistory =
        model.GetItemChecked(items.saveInHistory, defaults.saveCreatedPasswordsInHistory);
    options.leaveOutLookAlikes = model.GetItemChecked(items.leaveOutLookAlikes, defaults.leaveOutLookAlikes);
    // A count that is no whole number, or below 0, asks for nothing; one beyond the longest
    // password cannot be met and is kept, so that the window can say so.
    const auto count = [&model](int item) {
        std::int32_t value = 0;
        // "abc" and "-3" give 0, and "5" gives 5. A huge number is cut to one above the longest
        // password: still recognisable as too large, but small enough that rulesOfClassSettings,
        // which makes that many copies of a requirement, stays bounded.
        return readIntegerText(model.GetItemTextView(item, "0"), value) && value > 0
                   ? std::min(value, PasswordGenerator::kMaxPasswordLength + 1)
                   : 0;
    };
    options.minLettersUpperCase = count(items.minLettersUpperCase);
    options.minLettersLowerCase = count(items.minLettersLowerCase);
    options.minDigits = count(items.minDigits);
    options.minSpecialCharacters = count(items.minSpecialCharacters);
    options.maxConsecutive = count(items.maxConsecutive);
    options.leaveOutCharacters = model.GetItemText(items.leaveOutCharacters, defaults.leaveOutCharacters);
    options.rules = model.GetItemText(items.rules, defaults.rules);
    // A settings file may hold anything here; what is beyond the passphrases' separator is
    // dropped at once rather than carried along.
    options.separator = usableSeparator(model.GetItemTextView(items.separator, defaults.separator)).text;
    options.capitalizeWords = model.GetItemChecked(items.capitalizeWords, defaults.capitalizeWords);
    options.addDigit = model.GetItemChecked(items.addDigit, defaults.addDigit);
    // The radio buttons: a file saved by hand may check several or none; the first checked
    // one counts, and none means the default list.
    if (model.GetItemChecked(items.wordListEnglish, false))
        options.wordList = WordListChoice::English;
    else if (model.GetItemChecked(items.wordListGerman, false))
        options.wordList = WordListChoice::German;
    else if (model.GetItemChecked(items.wordListFromFile, false))
        options.wordList = WordListChoice::File;
    // Read whichever list is chosen; configurePassphraseGenerator looks at the path only when the
    // choice is File.
    options.wordListFile = model.GetItemText(items.wordListFile, defaults.wordListFile);
    return options;
}

namespace {

// The settings with each set's text as text(item, fallback) gives it.
template <typename Text>
PasswordSettings settingsWith(const SettingsModel& model, const PasswordSettingsItems& items, Text text) {
    const PasswordSettings defaults;
    PasswordSettings settings;
    // The cast to a reference assigns only the PasswordOptions part of settings. The four
    // character sets belong to the derived type and are filled in below through the callable,
    // which decides how their texts leave the model.
    static_cast<PasswordOptions&>(settings) = readPasswordOptions(model, items);
    settings.lettersUpperCase = text(items.lettersUpperCase, defaults.lettersUpperCase);
    settings.lettersLowerCase = text(items.lettersLowerCase, defaults.lettersLowerCase);
    settings.digits = text(items.digits, defaults.digits);
    settings.specialCharacters = text(items.specialCharacters, defaults.specialCharacters);
    return settings;
}

} // namespace

// Works on a const model through GetItemText, so it suits callers that only look at the settings.
PasswordSettings readPasswordSettings(const SettingsModel& model, const PasswordSettingsItems& items) {
    return settingsWith(model, items,
                        [&model](int item, const std::string& fallback) { return model.GetItemText(item, fallback); });
}

// Differs from readPasswordSettings only in getting the four character sets through TakeItemText,
// which is why the model is not const. The options are read beforehand and in the same way, and do
// not depend on those four items.
PasswordSettings takePasswordSettings(SettingsModel& model, const PasswordSettingsItems& items) {
    return settingsWith(model, items,
                        [&model](int item, const std::string& fallback) { return model.TakeItemText(item, fallback); });
}

// Brings just the four character sets of an existing generator up to date; its length and switches
// stay as they are. The tuples hold pointers, so the loop compares and writes the generator's own
// strings rather than copies.
void updateGeneratorSets(PasswordGenerator& generator, const SettingsModel& model, const PasswordSettingsItems& items) {
    const PasswordSettings defaults;
    for (const auto& [item, fallback, set] :
         {std::tuple{items.lettersUpperCase, &defaults.lettersUpperCase, &generator.CharsLettersUpperCase},
          std::tuple{items.lettersLowerCase, &defaults.lettersLowerCase, &generator.CharsLettersLowerCase},
          std::tuple{items.digits, &defaults.digits, &generator.CharsDigits},
          std::tuple{items.specialCharacters, &defaults.specialCharacters, &generator.CharsSpecialCharacters}}) {
        const std::string_view text = model.GetItemTextView(item, *fallback);
        // An unchanged set is left alone, which saves rewriting it when this is called repeatedly.
        if (*set != text)
            set->assign(text);
    }
}

// The values already in switches serve as fallbacks, so a missing key keeps what the caller put
// there; fill in the defaults before calling. The length and the word count stay texts here and
// are converted later, by passwordLengthOf and wordCountOf for instance.
void readPasswordSwitches(const IniDocument& document, PasswordSwitches& switches) {
    switches.length = document.ReadString(kPasswordSection, "length", switches.length);
    switches.useWords = document.ReadBool(kPasswordSection, "use_words", switches.useWords);
    switches.words = document.ReadString(kPasswordSection, "words", switches.words);
    switches.useLettersUpperCase =
        document.ReadBool(kPasswordSection, "use_letters_uppercase", switches.useLettersUpperCase);
    switches.useLettersLowerCase =
        document.ReadBool(kPasswordSection, "use_letters_lowercase", switches.useLettersLowerCase);
    switches.useDigits = document.ReadBool(kPasswordSection, "use_digits", switches.useDigits);
    switches.useSpecialCharacters =
        document.ReadBool(kPasswordSection, "use_specialcharacters", switches.useSpecialCharacters);
}

// Leaves the generator's character sets untouched; they come from the other overload or from
// updateGeneratorSets. The minimum counts, the limit on consecutive characters, the left-out
// characters and the rules text are not passed on either: classRulesSetup and rulesOfSetting deal
// with those.
void configurePasswordGenerator(PasswordGenerator& generator, const PasswordSwitches& switches,
                                const PasswordOptions& options) {
    // A length text that is no number means the default length, as on a new generator.
    generator.PasswordLength = PasswordGenerator::kDefaultPasswordLength;
    generator.SetPasswordLengthFromText(switches.length);
    generator.UseLettersUpperCase = switches.useLettersUpperCase;
    generator.UseLettersLowerCase = switches.useLettersLowerCase;
    generator.UseDigits = switches.useDigits;
    generator.UseSpecialCharacters = switches.useSpecialCharacters;
    generator.AtLeastOneCharacterFromEachCharacterClass = options.atLeastOneOfEachCharacterClass;
    generator.LeaveOutLookAlikes = options.leaveOutLookAlikes;
}

// Takes the settings by value, so that the sets can be moved into the generator; a caller that no
// longer needs its settings can move them in.
void configurePasswordGenerator(PasswordGenerator& generator, const PasswordSwitches& switches,
                                PasswordSettings settings) {
    // The cast selects the overload for PasswordOptions. Without it, the argument would match this
    // function again and it would call itself without end.
    configurePasswordGenerator(generator, switches, static_cast<const PasswordOptions&>(settings));
    generator.CharsLettersUpperCase = std::move(settings.lettersUpperCase);
    generator.CharsLettersLowerCase = std::move(settings.lettersLowerCase);
    generator.CharsDigits = std::move(settings.digits);
    generator.CharsSpecialCharacters = std::move(settings.specialCharacters);
}

// Tells whether the options go beyond what the plain generator is given. With "at least one of
// each" on, a minimum of 1 adds nothing (1 > 1 is false) but 2 does; with it off, 1 is already
// enough. The left-out characters count only if drawableCharacters finds some in the text.
bool asksForClassRules(const PasswordOptions& options) {
    const std::int32_t implied = options.atLeastOneOfEachCharacterClass ? 1 : 0;
    return options.minLettersUpperCase > implied || options.minLettersLowerCase > implied ||
           options.minDigits > implied || options.minSpecialCharacters > implied || options.maxConsecutive > 0 ||
           !drawableCharacters(options.leaveOutCharacters, false).empty();
}

// Builds the setup for a draw from the class settings: the pool collects the characters of the
// chosen classes, and each class that requires something adds a group with its minimum.
// Look-alikes and left-out characters are removed before either is filled, so a group holds
// nothing that the pool lacks.
RuleDrawSetup classRulesSetup(const PasswordSwitches& switches, const PasswordSettings& settings,
                              std::int32_t length) {
    const std::vector<std::string> leftOut = drawableCharacters(settings.leaveOutCharacters, false);
    const auto isLeftOut = [&leftOut](const std::string& character) {
        return std::find(leftOut.begin(), leftOut.end(), character) != leftOut.end();
    };
    RuleDrawSetup setup;
    setup.length = length;
    setup.maxConsecutive = settings.maxConsecutive;
    const std::int32_t implied = settings.atLeastOneOfEachCharacterClass ? 1 : 0;
    for (const auto& [chosen, set, minimum] :
         {std::tuple{switches.useLettersUpperCase, &settings.lettersUpperCase, settings.minLettersUpperCase},
          std::tuple{switches.useLettersLowerCase, &settings.lettersLowerCase, settings.minLettersLowerCase},
          std::tuple{switches.useDigits, &settings.digits, settings.minDigits},
          std::tuple{switches.useSpecialCharacters, &settings.specialCharacters, settings.minSpecialCharacters}}) {
        // A class that is switched off adds nothing to the pool, and its minimum is ignored.
        if (!chosen)
            continue;
        std::vector<std::string> characters = drawableCharacters(*set, settings.leaveOutLookAlikes);
        std::erase_if(characters, isLeftOut);
        // The pool is filled before the sorting below, so repeats that drawableCharacters returns,
        // and characters found in two classes, stay in it more than once. The group gets each
        // character once.
        setup.pool.insert(setup.pool.end(), characters.begin(), characters.end());
        // A class whose set is empty asks nothing of "at least one of each", as with the
        // generator's own rule; a minimum of its own it cannot meet.
        const std::int32_t required = std::max(minimum, characters.empty() ? 0 : implied);
        // With "at least one of each" on, a minimum of 0 becomes 1 and a minimum of 3 stays 3. An
        // empty set with a minimum of 2 still makes a group, one without characters, so the demand
        // is not silently lost.
        if (required == 0)
            continue;
        // std::unique removes only neighbouring duplicates, so the characters must be sorted
        // first.
        std::sort(characters.begin(), characters.end());
        characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
        setup.groups.push_back({std::move(characters), required});
    }
    return setup;
}

// Expresses the class settings as PasswordRules by converting the setup from classRulesSetup, so
// both forms follow the same decisions about classes, minimums and left-out characters. The length
// is exact: the lower and upper limits are equal.
PasswordRules rulesOfClassSettings(const PasswordSwitches& switches, const PasswordSettings& settings,
                                   std::int32_t length) {
    const RuleDrawSetup setup = classRulesSetup(switches, settings, length);
    PasswordRules rules;
    rules.minLength = length;
    rules.maxLength = length;
    // 0 stands for no limit, so the field then keeps its default instead of being set to 0.
    if (setup.maxConsecutive > 0)
        rules.maxConsecutive = setup.maxConsecutive;
    for (const RequirementGroup& group : setup.groups) {
        RuleCharacters characters;
        for (const std::string& character : group.characters)
            characters.add(character);
        // A minimum is expressed by repetition: a group that requires 3 digits becomes three equal
        // entries in required.
        rules.required.insert(rules.required.end(), static_cast<std::size_t>(group.minimum), characters);
    }
    for (const std::string& character : setup.pool)
        rules.allowed.add(character);
    return rules;
}

// Compares the total size in bytes, not in characters, so an "ä" in UTF-8 counts as 2. All four
// sets count, including those of classes that are switched off; a total equal to the limit still
// fits.
bool classRulesSetsFit(const PasswordSettings& settings) {
    return settings.lettersUpperCase.size() + settings.lettersLowerCase.size() + settings.digits.size() +
               settings.specialCharacters.size() <=
           kMaxClassRulesSetBytes;
}

// Gives no rules both for a text of only spaces and tabs and for one that does not parse. To tell
// the two apart, pass result: it is written only when the text was parsed, so a blank text leaves
// it as the caller set it.
std::optional<PasswordRules> rulesOfSetting(const PasswordOptions& options, RulesParseResult* result) {
    if (options.rules.find_first_not_of(" \t") == std::string::npos)
        return std::nullopt;
    PasswordRules rules;
    const RulesParseResult read = parsePasswordRules(options.rules, rules);
    if (result)
        *result = read;
    if (!read)
        return std::nullopt;
    return rules;
}

// Computes the entropy in bits for the given length, not the one in the switches. The first case
// that applies decides: a readable rules text, then class rules, then the plain generator.
double passwordBitsAt(const PasswordSwitches& switches, const PasswordSettings& settings, std::int32_t length) {
    if (const std::optional<PasswordRules> rules = rulesOfSetting(settings))
        return RuleDraw(drawSetupOf(*rules, lengthWithinRules(*rules, length))).entropyBits();
    // Sets beyond the size limit give 0 bits without a setup being built for them.
    if (asksForClassRules(settings))
        return classRulesSetsFit(settings) ? RuleDraw(classRulesSetup(switches, settings, length)).entropyBits() : 0;
    PasswordGenerator generator;
    configurePasswordGenerator(generator, switches, settings);
    // Must follow the configuration, which has just set the length from the text in the switches.
    generator.PasswordLength = length;
    return generator.EntropyBits();
}

std::int32_t passwordLengthOf(const PasswordSwitches& switches) {
    // As SetPasswordLengthFromText reads it: a text that is no number means the default.
    std::int32_t length = PasswordGenerator::kDefaultPasswordLength;
    // The return value is not used, so the default survives only because a failed read leaves
    // length alone. The number is returned without a range check.
    readIntegerText(switches.length, length);
    return length;
}

std::int32_t wordCountOf(const PasswordSwitches& switches) {
    // A text that is no number means the default, as a length text does.
    constexpr std::int32_t kDefaultWordCount = 6;
    // Only an unreadable text gives 6: "0" is a number and returns 0, so limits are left to
    // whoever uses the count.
    std::int32_t count = 0;
    return readIntegerText(switches.words, count) ? count : kDefaultWordCount;
}

// Applies the passphrase options and loads the word list only when the choice differs from the one
// recorded in inUse. The caller must keep inUse together with its generator, since it describes
// the list that this generator holds; clearing its chosen flag forces a reload.
WordListRead configurePassphraseGenerator(PassphraseGenerator& generator, const PasswordSwitches& switches,
                                          const PasswordOptions& options, WordListInUse& inUse) {
    generator.WordCount = wordCountOf(switches);
    generator.Separator = options.separator;
    generator.CapitalizeWords = options.capitalizeWords;
    generator.AddDigit = options.addDigit;
    // For File the path must match too, but the content is not compared: a file edited under the
    // same path is not read again. For a built-in list a changed path does not matter.
    const bool sameList = inUse.chosen && inUse.list == options.wordList &&
                          (options.wordList != WordListChoice::File || inUse.file == options.wordListFile);
    if (sameList)
        return {};
    switch (options.wordList) {
    case WordListChoice::English:
        generator.UseBuiltInList(BuiltInWordList::English);
        break;
    case WordListChoice::German:
        generator.UseBuiltInList(BuiltInWordList::German);
        break;
    case WordListChoice::File: {
        // Reads into a local list, so a failed read leaves the generator's words as they were. The
        // early return also skips the update of inUse, so the next call with this file tries
        // again. The word count, separator and other options above have been applied by then.
        WordList words;
        if (const WordListRead read = readWordListFile(options.wordListFile, words); !read)
            return read;
        generator.UseWords(std::move(words));
        break;
    }
    }
    // Recorded only once the list is in place, so inUse never names a list that failed to load.
    inUse = {true, options.wordList, options.wordListFile};
    return {};
}

} // namespace quillarc
