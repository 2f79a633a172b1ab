#include "core/batch/BatchRun.h"

#include "core/batch/BatchOptions.h"
#include "core/batch/BatchOutput.h"
#include "core/batch/CommandLineMessages.h"
#include "core/generator/EntropyFigure.h"
#include "core/generator/PassphraseGenerator.h"
#include "core/generator/PasswordGenerator.h"
#include "core/generator/RulePasswordGenerator.h"
#include "core/generator/StrengthTarget.h"
#include "core/generator/WordList.h"
#include "core/password/PasswordSettings.h"
#include "core/program/CommandLine.h"
#include "core/program/ProgramIdentity.h"
#include "core/settings/SettingsModel.h"
#include "core/text/IntegerText.h"

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace quillarc {

namespace {

// The figure as a script reads it: two decimals, a point, a line of its own; rounded down as the
// window rounds it, so that both show the same digits. An upper bound is written "<=31.00", one
// word still, and a script that takes the line for a number fails or reads 0 rather than take
// the bound for the strength; the reason goes to standard error.
int printEntropy(double bits, std::FILE* out, std::FILE* err, bool exact = true) {
    const std::string figure = (exact ? "" : "<=") + formatBits(bits, ".", 2);
    if (std::fprintf(out, "%s\n", figure.c_str()) < 0 || std::fflush(out) != 0)
        return reportMessage(err, messages::kStringIdCannotWriteFigure, {}, kExitFailure);
    if (!exact)
        reportMessage(err, messages::kStringIdFigureIsUpperBound, {}, 0);
    return 0;
}

// Why a word-list file is refused, for standard error.
std::string wordListRefusal(const std::string& path, const WordListRead& read) {
    switch (read.fault) {
    case WordListFault::None:
    case WordListFault::Unreadable:
        break;
    case WordListFault::Missing:
        return commandLineMessage(messages::kStringIdWordListMissing, {path});
    case WordListFault::NotAFile:
        return commandLineMessage(messages::kStringIdWordListNotAFile, {path});
    case WordListFault::TooLarge:
        return commandLineMessage(messages::kStringIdWordListTooLarge,
                                  {path, std::to_string(kMaxWordListFileBytes >> 20)});
    case WordListFault::TooFewWords:
        return commandLineMessage(messages::kStringIdWordListTooFewWords, {path});
    case WordListFault::WordTooLong:
        return commandLineMessage(messages::kStringIdWordListWordTooLong,
                                  {path, std::to_string(read.line), std::to_string(kMaxWordCharacters)});
    }
    return commandLineMessage(messages::kStringIdWordListUnreadable, {path});
}

// A batch run shows nothing and saves nothing; it only keeps what a loaded file sets in the
// main window's own controls.
class BatchNotifications final : public SettingsNotifications {
public:
    PasswordSwitches switches;

    void saveSettings(IniDocument& /*document*/) override {}
    void loadSettings(const IniDocument& document) override {
        // Read into a copy: a failure on the way leaves the switches as they were, like the
        // settings model's own values.
        PasswordSwitches loaded = switches;
        readPasswordSwitches(document, loaded);
        switches = std::move(loaded);
    }
    void resetSettings() override {}
    void customControlChange(int /*item*/, const std::string& /*text*/, std::int32_t /*value*/) override {}
    void saveSettingsChange() override {}
    void profilesChange() override {}
    void refreshDialogControls() override {}
    void report(bool /*success*/, int /*stringId*/) override {}
};

// The size that bits= asks for: the smallest from first to last whose figure reaches the
// target; none, after a message on err, when not even the last one's does. refusal makes that
// message from the bits asked for.
std::optional<std::int32_t> sizeForTarget(std::uint32_t bits, std::int32_t first, std::int32_t last,
                                          const std::function<double(std::int32_t)>& figure,
                                          const std::function<std::string(const std::string&)>& refusal,
                                          std::FILE* err) {
    const std::optional<std::int32_t> size = smallestSizeReaching(bits, first, last, figure);
    if (!size)
        reportError(err, refusal(std::to_string(bits)), kExitFailure);
    return size;
}

// The refusal of sizeForTarget for sizes up to a largest one, with the message of that ID.
std::function<std::string(const std::string&)> refusalUpTo(int id, std::int32_t largest) {
    return [id, largest](const std::string& bits) {
        return commandLineMessage(id, {std::to_string(largest), bits});
    };
}

// How the passwords are written; the strength and the settings only where JSON asks for them,
// so that plain lines cost no figure.
template <typename Generator, typename Settings>
OutputStyle styleOf(const BatchRequest& request, Generator& generator, Settings settings) {
    OutputStyle style;
    style.format = request.format;
    if (request.format == OutputFormat::Json) {
        style.bits = generator.EntropyBits();
        if constexpr (std::is_same_v<Generator, PassphraseGenerator>)
            style.exact = generator.EntropyIsExact();
        style.settings = settings();
    }
    return style;
}

std::string passwordSettingsJson(std::int32_t length) {
    return "\"kind\":\"password\",\"length\":" + std::to_string(length);
}

int reportRulesState(RuleDraw::State state, std::FILE* err) {
    if (state == RuleDraw::State::Impossible)
        return reportMessage(err, messages::kStringIdNoPasswordKeepsRules, {}, kExitFailure);
    return reportMessage(err, messages::kStringIdRulesTooComplex, {}, kExitFailure);
}

// The settings' classes with minimums, a run limit or left-out characters: drawn under those
// rules, at the length of the switches, of length=, or the shortest that reaches bits=.
int runClassRulesRequest(const BatchRequest& request, const PasswordSwitches& switches,
                         const PasswordSettings& settings, std::FILE* out, std::FILE* err) {
    if (!classRulesSetsFit(settings))
        return reportRulesState(RuleDraw::State::TooComplex, err);
    std::int32_t length = request.length ? *request.length : passwordLengthOf(switches);
    if (request.bits) {
        const std::optional<std::int32_t> reaching = sizeForTarget(
            *request.bits, 1, PasswordGenerator::kMaxPasswordLength,
            [&](std::int32_t size) {
                return RuleDraw(classRulesSetup(switches, settings, size)).entropyBits();
            },
            refusalUpTo(messages::kStringIdNoLengthUpTo, PasswordGenerator::kMaxPasswordLength), err);
        if (!reaching)
            return kExitFailure;
        length = *reaching;
    }
    RulePasswordGenerator generator(classRulesSetup(switches, settings, length));
    if (generator.state() != RuleDraw::State::Ready)
        return reportRulesState(generator.state(), err);
    if (request.entropy)
        return printEntropy(generator.EntropyBits(), out, err);
    return printPasswords(generator, request.count, out, err, {},
                          styleOf(request, generator, [length] { return passwordSettingsJson(length); }));
}

// Passwords under rules take their pool from the rules; the settings give only the length,
// which moves within the rules' bounds.
int runRulesRequest(const BatchRequest& request, const PasswordRules& rules, const PasswordSwitches& switches,
                    std::FILE* out, std::FILE* err) {
    std::int32_t length = PasswordGenerator::kDefaultPasswordLength;
    readIntegerText(switches.length, length);
    if (request.length)
        length = *request.length;
    if (request.bits) {
        const std::optional<std::int32_t> reaching = sizeForTarget(
            *request.bits, lengthWithinRules(rules, 1),
            lengthWithinRules(rules, PasswordGenerator::kMaxPasswordLength),
            [&rules](std::int32_t size) { return RuleDraw(drawSetupOf(rules, size)).entropyBits(); },
            [](const std::string& bits) {
                return commandLineMessage(messages::kStringIdNoLengthOfTheRules, {bits});
            },
            err);
        if (!reaching)
            return kExitFailure;
        length = *reaching;
    }
    RulePasswordGenerator generator(rules, length);
    if (generator.state() != RuleDraw::State::Ready)
        return reportRulesState(generator.state(), err);
    if (request.entropy)
        return printEntropy(generator.EntropyBits(), out, err);
    return printPasswords(generator, request.count, out, err, {}, styleOf(request, generator, [&] {
                              return passwordSettingsJson(length) +
                                     ",\"rules\":" + jsonString(formatPasswordRules(rules));
                          }));
}

} // namespace

int runBatchCommandLine(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    BatchNotifications notifications;
    SettingsModel model(notifications);
    // The program's identity and the settings component's configuration, as the window's
    // program object sets them before it loads anything.
    declareProgramIdentity(model);
    model.BatchMode = true;
    const PasswordSettingsItems items = declarePasswordSettings(model);
    model.CommandLine = arguments;
    model.LoadStartSettings();
    const SortedCommandLine sorted = sortCommandLine(arguments, model);

    // Reported before anything is printed, so that a script never reads passwords made from
    // other settings than it named.
    if (!sorted.settingsFilesNotLoaded.empty())
        return reportError(err, unreadableSettingsFileMessage(sorted.settingsFilesNotLoaded.front()),
                           kExitUsageError);
    BatchRequest request;
    if (sorted.anything()) {
        std::string error;
        if (!parseBatchRequest({sorted.options, sorted.files, sorted.folders, sorted.others}, request, error))
            return reportError(err, error, kExitUsageError);
    }
    // The sets come from the settings files of the command line; the last one named is the one
    // in force last.
    std::string settingsFile;
    for (const std::string& argument : arguments) {
        if (hasSettingsFileSuffix(argument, model))
            settingsFile = argument;
    }
    // The model has done its work: the sets move on instead of being copied.
    return runBatchRequest(request, notifications.switches, takePasswordSettings(model, items), settingsFile,
                           out, err);
}

namespace {

// Passphrases from the settings' word list, or the one that wordlist= names.
int runPassphraseRequest(const BatchRequest& request, const PasswordSwitches& switches,
                         const PasswordSettings& settings, std::string_view settingsFile, std::FILE* out,
                         std::FILE* err) {
    PassphraseGenerator generator;
    WordListInUse inUse;
    if (const WordListRead read = configurePassphraseGenerator(generator, switches, settings, inUse); !read)
        return reportError(err, wordListRefusal(settings.wordListFile, read), kExitUsageError);
    if (request.words)
        generator.WordCount = *request.words;
    if (request.separator)
        generator.Separator = *request.separator;
    if (request.bits) {
        const std::optional<std::int32_t> reaching = sizeForTarget(
            *request.bits, 1, PassphraseGenerator::kMaxWords,
            [&generator](std::int32_t size) {
                generator.WordCount = size;
                return generator.EntropyBits();
            },
            refusalUpTo(messages::kStringIdNoWordCountUpTo, PassphraseGenerator::kMaxWords), err);
        if (!reaching)
            return kExitFailure;
        generator.WordCount = *reaching;
        // An upper bound that reaches the target promises nothing.
        if (!generator.EntropyIsExact())
            return reportMessage(err, messages::kStringIdNoWordCountIsSure, {std::to_string(*request.bits)},
                                 kExitFailure);
    }
    if (request.entropy)
        return printEntropy(generator.EntropyBits(), out, err, generator.EntropyIsExact());
    return printPasswords(generator, request.count, out, err, settingsFile, styleOf(request, generator, [&] {
                              return "\"kind\":\"passphrase\",\"words\":" + std::to_string(generator.WordCount) +
                                     ",\"separator\":" + jsonString(usableSeparator(generator.Separator).text) +
                                     ",\"capitals\":" + (generator.CapitalizeWords ? "true" : "false") +
                                     ",\"digit\":" + (generator.AddDigit ? "true" : "false");
                          }));
}

// Passwords from the settings' classes, at the length of the switches, of length=, or the
// shortest that reaches bits=.
int runPasswordRequest(const BatchRequest& request, const PasswordSwitches& switches, PasswordSettings settings,
                       std::string_view settingsFile, std::FILE* out, std::FILE* err) {
    PasswordGenerator generator;
    configurePasswordGenerator(generator, switches, std::move(settings));
    if (request.length)
        generator.PasswordLength = *request.length;
    if (request.bits) {
        const std::optional<std::int32_t> reaching = sizeForTarget(
            *request.bits, 1, PasswordGenerator::kMaxPasswordLength,
            [&generator](std::int32_t size) {
                generator.PasswordLength = size;
                return generator.EntropyBits();
            },
            refusalUpTo(messages::kStringIdNoLengthUpTo, PasswordGenerator::kMaxPasswordLength), err);
        if (!reaching)
            return kExitFailure;
        generator.PasswordLength = *reaching;
    }
    if (request.entropy)
        return printEntropy(generator.EntropyBits(), out, err);
    return printPasswords(generator, request.count, out, err, settingsFile, styleOf(request, generator, [&] {
                              return passwordSettingsJson(generator.PasswordLength);
                          }));
}

} // namespace

int runBatchRequest(const BatchRequest& request, const PasswordSwitches& switches, PasswordSettings settings,
                    std::string_view settingsFile, std::FILE* out, std::FILE* err) {
    if (request.rules)
        return runRulesRequest(request, *request.rules, switches, out, err);
    const bool words = request.words || request.wordListFile || (!request.length && switches.useWords);
    if (request.wordListFile) {
        settings.wordList = WordListChoice::File;
        settings.wordListFile = *request.wordListFile;
    }
    // The rules setting of a settings file stands for the classes, as in the window.
    RulesParseResult settingsRules;
    if (const std::optional<PasswordRules> rules = rulesOfSetting(settings, &settingsRules); rules && !words)
        return runRulesRequest(request, *rules, switches, out, err);
    if (!settingsRules && !words)
        return reportError(
            err, rulesRefusal(messages::kStringIdSettingsRulesUnreadable, settingsRules, settings.rules),
            kExitUsageError);
    if (words)
        return runPassphraseRequest(request, switches, settings, settingsFile, out, err);
    if (asksForClassRules(settings))
        return runClassRulesRequest(request, switches, settings, out, err);
    return runPasswordRequest(request, switches, std::move(settings), settingsFile, out, err);
}

} // namespace quillarc
