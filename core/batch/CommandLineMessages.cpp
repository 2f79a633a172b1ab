/*
 * Turns a message ID into a finished line for standard error: the ID and a language number pick a
 * text, its placeholders are filled, the prefix goes in front, and reportError writes the result.
 * One language's texts are held at a time and replaced when another is asked for. That table and
 * the chosen language are unguarded static state, so messages are to be made by one thread at a
 * time.
 */
#include "core/batch/CommandLineMessages.h"

#include "core/batch/BatchOptions.h"
#include "core/batch/BatchOutput.h"
#include "core/language/LanguageData.h"
#include "core/language/Languages.h"
#include "core/language/StringTable.h"

#include <cstdlib>
#include <utility>
#include <vector>

QUILLARC_OFFERED_TEXTS(kProgramTexts)

namespace quillarc {

namespace {

// Every message line starts with the program's name, in every language, as scripts and people
// expect of a command on standard error.
constexpr std::string_view kMessagePrefix = "quillarc: ";

// The program's texts of one language over the English ones, indexed from kFirstProgramString.
// Kept apart from the process-wide StringTable: a batch run inside the window program reports
// through these functions too, and must leave the window's table as it found it.
struct LoadedTexts {
    int language = -1;
    std::vector<std::string> texts;
};

// The reference points into the static table, and a call for another language replaces what it
// refers to; commandLineText therefore hands out a copy.
const std::vector<std::string>& programTexts(int languageNumber) {
    static LoadedTexts loaded;
    if (loaded.language != languageNumber) {
        std::vector<std::string> texts(static_cast<std::size_t>(kStringTableSize - kFirstProgramString));
        const auto apply = [&texts](std::string_view data) {
            for (const StringEntry& entry : parseStringData(data)) {
                // An ID outside the range would index past the vector, so such entries are
                // skipped.
                if (entry.id >= kFirstProgramString && entry.id < kStringTableSize)
                    texts[static_cast<std::size_t>(entry.id - kFirstProgramString)] = entry.text;
            }
        };
        // English goes in first and the other language over it, so an ID without a translation
        // keeps its English text.
        apply(textsOfLanguage(kProgramTexts, kLanguageEnglish));
        if (languageNumber != kLanguageEnglish)
            apply(textsOfLanguage(kProgramTexts, languageNumber));
        // Replaced only once the new texts are complete: an exception while parsing leaves the old
        // number and texts matching.
        loaded = {languageNumber, std::move(texts)};
    }
    return loaded.texts;
}

// -1 until the first message chooses it.
int messageLanguageChoice = -1;

int messageLanguage() {
    if (messageLanguageChoice < 0)
        messageLanguageChoice = commandLineLanguage([](const char* name) { return std::getenv(name); });
    return messageLanguageChoice;
}

// With the arguments "a" and "b", "%2 in %1, %3" becomes "b in a, %3": a placeholder without an
// argument stays as written. Only one digit is read, so "%10" is the first argument followed by
// "0".
std::string filled(std::string_view text, std::initializer_list<std::string_view> arguments) {
    std::string line;
    line.reserve(text.size() + 64);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto number = static_cast<std::size_t>(text[i + 1] - '1');
            if (number < arguments.size()) {
                line += arguments.begin()[number];
                // Steps onto the digit; the loop's own increment then passes it.
                ++i;
                continue;
            }
        }
        line += text[i];
    }
    return line;
}

int rulesErrorStringId(RulesError error) {
    switch (error) {
    case RulesError::MissingColon:
        return messages::kStringIdRulesMissingColon;
    case RulesError::ExpectedNumber:
        return messages::kStringIdRulesExpectedNumber;
    case RulesError::NumberTooLarge:
        return messages::kStringIdRulesNumberTooLarge;
    case RulesError::ExpectedClass:
        return messages::kStringIdRulesExpectedClass;
    case RulesError::UnknownClass:
        return messages::kStringIdRulesUnknownClass;
    case RulesError::UnclosedBracket:
        return messages::kStringIdRulesUnclosedBracket;
    case RulesError::EmptyBracket:
        return messages::kStringIdRulesEmptyBracket;
    case RulesError::MisplacedDash:
        return messages::kStringIdRulesMisplacedDash;
    case RulesError::InvalidCharacter:
        return messages::kStringIdRulesInvalidCharacter;
    case RulesError::None:
        break;
    }
    // Reached for None; 0 is none of the message IDs.
    return 0;
}

} // namespace

std::string commandLineText(int languageNumber, int id) {
    if (id < kFirstProgramString || id >= kStringTableSize)
        return {};
    return programTexts(languageNumber)[static_cast<std::size_t>(id - kFirstProgramString)];
}

std::string commandLineMessageIn(int languageNumber, int id,
                                 std::initializer_list<std::string_view> arguments) {
    // An ID outside the program's texts gives the prefix alone.
    return std::string(kMessagePrefix) + filled(commandLineText(languageNumber, id), arguments);
}

std::string commandLineMessage(int id, std::initializer_list<std::string_view> arguments) {
    return commandLineMessageIn(messageLanguage(), id, arguments);
}

int reportMessage(std::FILE* err, int id, std::initializer_list<std::string_view> arguments, int status) {
    return reportError(err, commandLineMessage(id, arguments), status);
}

std::string rulesRefusal(int id, const RulesParseResult& fault, std::string_view rules) {
    // Asked for once, so that the reason and the sentence around it share a language.
    const int language = messageLanguage();
    return commandLineMessageIn(
        language, id,
        {std::to_string(fault.column), commandLineText(language, rulesErrorStringId(fault.error)), rules});
}

// A negative number makes the next message choose the language anew. The loaded texts need no
// reset, as programTexts compares the number on each call.
void setCommandLineMessageLanguage(int languageNumber) {
    messageLanguageChoice = languageNumber;
}

} // namespace quillarc
