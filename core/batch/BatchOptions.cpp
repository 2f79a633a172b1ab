/*
 * Turns the raw command line into decisions, in stages that each look at it differently. The early
 * stage scans the arguments for switches that are answered with a text and an exit status. The
 * check for a window start drops the toolkit's options, then refuses arguments that such a start
 * could not use. The batch stage works on arguments already sorted into options, files, folders
 * and others, and builds one request from them. Refusals in the first two stages are reported to a
 * stream and give an exit status, while the batch stage hands back its message as a string.
 */
#include "core/batch/BatchOptions.h"

#include "core/batch/BatchOutput.h"
#include "core/batch/CommandLineMessages.h"
#include "core/generator/PassphraseGenerator.h"
#include "core/generator/PasswordGenerator.h"
#include "core/generator/SiteRules.h"
#include "core/language/LanguageData.h"
#include "core/language/Languages.h"
#include "core/platform/UserLanguage.h"
#include "core/program/CommandLine.h"
#include "core/program/ProgramIdentity.h"
#include "core/program/ProgramTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>
#include <string_view>
#include <utility>

QUILLARC_OFFERED_TEXTS(kHelpTexts)

namespace quillarc {

namespace {

// Compares whole arguments, with case: "-batch=1" or "-Batch" does not match "-batch".
bool contains(const std::vector<std::string>& arguments, std::string_view switchName) {
    return std::find(arguments.begin(), arguments.end(), switchName) != arguments.end();
}

// An empty variable counts as unset, so DISPLAY="" is treated like no display at all.
bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

// Plain decimal digits only: a sign, blanks or the length box's hexadecimal forms in a script
// are more likely a mistake than a wish, and are refused rather than guessed at.
bool readWholeNumber(std::string_view text, std::uint32_t minimum, std::uint32_t maximum,
                     std::uint32_t& value) {
    // Without this check an empty text would skip the loop and pass as 0 wherever the minimum is
    // 0, so "count=" would be taken for "count=0".
    if (text.empty())
        return false;
    // Wider than the result, so that the limit can be tested after the digit is added. The number
    // is at most maximum before each multiplication, which keeps ten times that plus 9 well within
    // 64 bits, however many digits follow.
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        // Stops at the first digit that passes the limit: with a maximum of 1000000000, the text
        // "10000000000" still equals the limit after ten digits and is refused at the eleventh.
        // Leading zeros do no harm, "007" reads as 7.
        if (number > maximum)
            return false;
    }
    if (number < minimum)
        return false;
    // Written on success only; after a refusal the caller's variable keeps what it held.
    value = static_cast<std::uint32_t>(number);
    return true;
}

// Takes the value as the text that was typed, not as a number, because the refused input may be no
// number at all, such as "count=ten".
std::string rangeMessage(std::string_view key, std::uint32_t minimum, std::uint32_t maximum,
                         std::string_view value) {
    return commandLineMessage(messages::kStringIdNumberOutOfRange,
                              {key, std::to_string(minimum), std::to_string(maximum), value});
}

} // namespace

EarlyAction earlyAction(const std::vector<std::string>& arguments) {
    if (contains(arguments, "--help") || contains(arguments, "-h"))
        return EarlyAction::PrintUsage;
    if (contains(arguments, "--version") || contains(arguments, "-V"))
        return EarlyAction::PrintVersion;
    if (contains(arguments, kSiteRulesSwitch))
        return EarlyAction::PrintSiteRules;
    return EarlyAction::Start;
}

std::string usageText(int languageNumber) {
    std::string_view text = textsOfLanguage(kHelpTexts, languageNumber);
    if (text.empty())
        text = textsOfLanguage(kHelpTexts, kLanguageEnglish);
    std::string usage(text);
    // The limits come from the same constants that parseBatchRequest checks against, so the help
    // text follows when one of them changes.
    const std::pair<std::string_view, std::string> limits[] = {
        {"%COUNT%", std::to_string(kMaxBatchCount)},
        {"%LENGTH%", std::to_string(PasswordGenerator::kMaxPasswordLength)},
        {"%WORDS%", std::to_string(PassphraseGenerator::kMaxWords)},
        {"%SEPARATOR%", std::to_string(kMaxSeparatorCharacters)},
        {"%BITS%", std::to_string(kMaxTargetBits)},
    };
    for (const auto& [placeholder, value] : limits) {
        // Replaces the first occurrence only, so a help text can use each placeholder once. A text
        // that leaves one out is no error.
        if (const std::size_t at = usage.find(placeholder); at != std::string::npos)
            usage.replace(at, placeholder.size(), value);
    }
    return usage;
}

int commandLineLanguage(const std::function<const char*(const char*)>& environment) {
    const std::string stored = readStoredLanguage(kProgramIdentity.name);
    // The first name that is set; LANGUAGE lists several, the first counts.
    std::string identifier;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(name);
        if (value != nullptr && *value != '\0') {
            identifier = value;
            break;
        }
    }
    // Windows keeps the user's language in the system rather than in the environment.
    if (identifier.empty())
        identifier = userInterfaceLocale();
    // LANGUAGE may hold a list: "de:en" becomes "de". Without a colon, find gives npos and substr
    // keeps the whole text.
    identifier = identifier.substr(0, identifier.find(':'));
    // "de_DE.UTF-8@euro" is de_DE; C and POSIX are no language.
    identifier = identifier.substr(0, identifier.find_first_of(".@"));
    // Compared after the encoding is cut off, so that "C.UTF-8" counts as C too. The system's
    // locale has been asked by now, so clearing the identifier here does not bring it back in.
    if (identifier == "C" || identifier == "POSIX")
        identifier.clear();
    // The language without its region: "de_DE" gives "de". An identifier without an underscore is
    // its own fallback.
    const std::string fallback = identifier.substr(0, identifier.find('_'));
    return chooseStartLanguageNumber(stored, identifier, fallback, programLanguages());
}

std::string versionText(std::string_view programName, std::string_view version) {
    return std::string(programName) + " " + std::string(version) + "\n";
}

namespace {

// "--rules DOMAIN": the site's rules text as the built-in list has it, on a line of its own.
int printSiteRules(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    // Runs only after earlyAction has found the switch, so the search succeeds and at + 1 is at
    // most the end. A call without the switch in the arguments would step past the end.
    const auto at = std::find(arguments.begin(), arguments.end(), kSiteRulesSwitch);
    // Accepts exactly the switch followed by one domain. "example.com --rules" fails because
    // nothing follows the switch, "--rules a.com b.com" because of the count.
    if (at + 1 == arguments.end() || arguments.size() != 2)
        return reportMessage(err, messages::kStringIdRulesSwitchUsage, {}, kExitUsageError);
    const std::optional<SiteRules> site = findSiteRules(*(at + 1));
    if (!site)
        return reportMessage(err, messages::kStringIdUnknownSite, {*(at + 1)}, kExitFailure);
    // The length is passed as the precision, so the text needs no terminating NUL. The flush
    // belongs to the test because a buffered write may fail only when the buffer goes out.
    if (std::fprintf(out, "%.*s\n", static_cast<int>(site->rules.size()), site->rules.data()) < 0 ||
        std::fflush(out) != 0)
        return reportMessage(err, messages::kStringIdCannotWriteRules, {}, kExitFailure);
    return 0;
}

} // namespace

std::optional<int> answerEarlyAction(const std::vector<std::string>& arguments, std::FILE* out,
                                     std::FILE* err) {
    // A help or version text that did not reach its reader (a full disk, a closed pipe) is a
    // failure like any other output, not a success in silence.
    const auto print = [out, err](const std::string& text) {
        if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0)
            return reportMessage(err, messages::kStringIdCannotWriteText, {}, kExitFailure);
        return 0;
    };
    switch (earlyAction(arguments)) {
    case EarlyAction::PrintSiteRules:
        return printSiteRules(arguments, out, err);
    case EarlyAction::PrintUsage:
        // Only the usage needs a language, so the stored setting and the environment are read in
        // this branch alone.
        return print(usageText(commandLineLanguage([](const char* name) { return std::getenv(name); })));
    case EarlyAction::PrintVersion:
        return print(versionText("Quillarc", versionFromDate(kProgCompilationDate)));
    case EarlyAction::Start:
        break;
    }
    return std::nullopt;
}

// The entropy switch makes a batch start by itself, without "-batch" or "-cl".
bool isBatchStart(const std::vector<std::string>& arguments) {
    return contains(arguments, "-batch") || contains(arguments, "-cl") || contains(arguments, kEntropySwitch);
}

std::vector<std::string> withoutToolkitOptions(const std::vector<std::string>& arguments, bool x11) {
    // Plain arrays rather than sets: a handful of names each, read once per argument of a run
    // whose whole start is counted in microseconds.
    const auto isOneOf = [](std::string_view option, std::span<const std::string_view> names) {
        return std::find(names.begin(), names.end(), option) != names.end();
    };
    // Options whose value follows; the toolkit drops them, and their value when there is one.
    static constexpr std::string_view kTakenWithValue[] = {
        "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",
        "-qwindowgeometry", "-qwindowtitle",       "-qwindowicon"};
    // Options whose value follows, dropped only when the value is there too.
    static constexpr std::string_view kTakenWhenValued[] = {"-style", "-stylesheet", "-session"};
    static constexpr std::string_view kX11TakenWithValue[] = {"-geometry", "-title", "-icon"};
    static constexpr std::string_view kX11TakenWhenValued[] = {"-display", "-name"};
    static constexpr std::string_view kFlags[] = {"-reverse", "-widgetcount", "-testability", "-qdevel"};
    std::vector<std::string> kept;
    kept.reserve(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view option = arguments[i];
        // "--platform" is compared as "-platform". Only the view is shortened, so an argument that
        // is kept goes out as it was typed, and a bare "--" is left alone.
        if (option.size() > 2 && option.substr(0, 2) == "--")
            option.remove_prefix(1);
        const bool valueFollows = i + 1 < arguments.size();
        if (isOneOf(option, kTakenWithValue) || (x11 && isOneOf(option, kX11TakenWithValue))) {
            // Skips the value: {"-platform", "offscreen", "count=5"} leaves {"count=5"}. When the
            // option stands last, i merely passes the end and the loop stops.
            ++i;
        } else if ((isOneOf(option, kTakenWhenValued) || (x11 && isOneOf(option, kX11TakenWhenValued))) &&
                   valueFollows) {
            // Reached only when a value exists. A trailing "-style" falls through to the last
            // branch and is kept, so refuseWindowStart reports it as an unknown option.
            ++i;
        } else if (!isOneOf(option, kFlags) && option.rfind("-style=", 0) != 0 &&
                   option.rfind("-stylesheet=", 0) != 0 && option.rfind("-qmljsdebugger=", 0) != 0) {
            // Flags and the "-style=..." forms are a single argument each, so dropping them skips
            // nothing after them. With x11 false, "-display" and its value both arrive here and
            // are kept.
            kept.push_back(arguments[i]);
        }
    }
    return kept;
}

bool needsOffscreenPlatform(const std::vector<std::string>& arguments,
                            const std::function<const char*(const char*)>& environment) {
    // The variables are read only for a batch start, and any one of them that is not empty keeps
    // the normal platform.
    return isBatchStart(arguments) && !isSet(environment("DISPLAY")) &&
           !isSet(environment("WAYLAND_DISPLAY")) && !isSet(environment("QT_QPA_PLATFORM"));
}

std::optional<int> refuseWindowStart(const std::vector<std::string>& arguments,
                                     const std::function<const char*(const char*)>& environment,
                                     std::FILE* err) {
    static const std::set<std::string_view> kFrameworkSwitches = {"-hide", "-tray", "-wait750"};
    const std::vector<std::string> own = withoutToolkitOptions(arguments, true);
    // The toolkit's own options may name the platform or the X display themselves.
    static const std::set<std::string_view> kDisplayOptions = {"-platform", "--platform", "-display",
                                                               "--display"};
    // Searches the full arguments, since the list in own has already lost these options.
    const bool displayNamed =
        std::any_of(arguments.begin(), arguments.end(),
                    [](const std::string& argument) { return kDisplayOptions.count(argument) != 0; });
    for (const std::string& argument : own) {
        // A lone "-" is not taken for an option. The argument checks come before the display
        // check, so a mistyped option is reported with its own status even where there is no
        // display.
        if (argument.starts_with('-') && argument.size() > 1 && !kFrameworkSwitches.count(argument))
            return reportMessage(err, messages::kStringIdUnknownOption, {argument}, kExitUsageError);
        // key=value belongs to a batch run; a window start would drop it without a word. A file
        // that happens to hold "=" in its name is a file.
        std::error_code ignored;
        std::string suffix = fileSuffix(argument);
        // Lower-cased so that the extension matches in any case. The lambda takes an unsigned char
        // because tolower is undefined for negative values, which a plain char can hold for
        // non-ASCII bytes.
        std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The overload with an error code does not throw; a path that cannot be examined counts as
        // absent. A name with the settings extension passes even if no such file exists, so it is
        // not mistaken for an option.
        if (argument.find('=') != std::string::npos && !std::filesystem::exists(argument, ignored) &&
            suffix != kProgramIdentity.settingsExtension)
            return reportMessage(err, messages::kStringIdOptionNeedsBatch, {argument}, kExitUsageError);
    }
    if (!displayNamed && !isSet(environment("DISPLAY")) && !isSet(environment("WAYLAND_DISPLAY")) &&
        !isSet(environment("QT_QPA_PLATFORM")))
        return reportMessage(err, messages::kStringIdNoDisplay, {}, kExitFailure);
    return std::nullopt;
}

bool parseBatchRequest(const BatchParameters& parameters, BatchRequest& request, std::string& error) {
    // Batch mode reads settings files only; any other file or folder is a mistyped name.
    for (const auto* paths : {&parameters.files, &parameters.folders}) {
        // Only the first name is reported, and files come before folders.
        if (!paths->empty()) {
            error = commandLineMessage(messages::kStringIdNotASettingsFile, {paths->front()});
            return false;
        }
    }
    // The framework's own switches reach the list of other parameters too; they are not
    // mistakes, since a restart as administrator passes "-wait750" along.
    BatchRequest result;
    for (const std::string& other : parameters.others) {
        if (other == "-wait750" || other == "-hide" || other == "-tray")
            continue;
        if (other == kEntropySwitch) {
            result.entropy = true;
            continue;
        }
        if (other == kNulSwitch) {
            // The switches are read before the key=value options, so format= overrides "-0"
            // wherever the two stand: "format=json -0" gives JSON.
            result.format = OutputFormat::Nul;
            continue;
        }
        error = commandLineMessage(messages::kStringIdUnknownParameter, {other});
        return false;
    }

    // Tells "count=0" from no count at all; both leave result.count at 0, but the checks at the
    // end treat them differently.
    bool countGiven = false;
    for (const auto& [key, value] : parameters.options) {
        if (key == "count") {
            if (!readWholeNumber(value, 0, kMaxBatchCount, result.count)) {
                error = rangeMessage(key, 0, kMaxBatchCount, value);
                return false;
            }
            countGiven = true;
        } else if (key == "wordlist") {
            if (value.empty()) {
                error = commandLineMessage(messages::kStringIdWordListOptionEmpty, {key + "="});
                return false;
            }
            // Only the name is kept here; the file is not opened, so a missing one is not noticed
            // at this point.
            result.wordListFile = value;
        } else if (key == "format") {
            // Names are matched exactly, so "format=JSON" is refused.
            static const std::pair<std::string_view, OutputFormat> kFormats[] = {
                {"lines", OutputFormat::Lines}, {"nul", OutputFormat::Nul}, {"json", OutputFormat::Json}};
            const auto* named = std::find_if(std::begin(kFormats), std::end(kFormats),
                                             [&value](const auto& format) { return format.first == value; });
            if (named == std::end(kFormats)) {
                error = commandLineMessage(messages::kStringIdUnknownFormat, {key + "=" + value});
                return false;
            }
            result.format = named->second;
        } else if (key == "length") {
            constexpr auto maxLength = static_cast<std::uint32_t>(PasswordGenerator::kMaxPasswordLength);
            std::uint32_t length = 0;
            if (!readWholeNumber(value, 1, maxLength, length)) {
                error = rangeMessage(key, 1, maxLength, value);
                return false;
            }
            result.length = static_cast<std::int32_t>(length);
        } else if (key == "words") {
            constexpr auto maxWords = static_cast<std::uint32_t>(PassphraseGenerator::kMaxWords);
            std::uint32_t words = 0;
            if (!readWholeNumber(value, 1, maxWords, words)) {
                error = rangeMessage(key, 1, maxWords, value);
                return false;
            }
            result.words = static_cast<std::int32_t>(words);
        } else if (key == "separator") {
            UsableSeparator separator = usableSeparator(value);
            // A separator that had to be cut is refused rather than used in its shortened form.
            if (separator.cut) {
                error = commandLineMessage(messages::kStringIdSeparatorTooLong,
                                           {std::to_string(kMaxSeparatorCharacters)});
                return false;
            }
            result.separator = std::move(separator.text);
        } else if (key == "bits") {
            std::uint32_t bits = 0;
            if (!readWholeNumber(value, 1, kMaxTargetBits, bits)) {
                error = rangeMessage(key, 1, kMaxTargetBits, value);
                return false;
            }
            result.bits = bits;
        } else if (key == "site") {
            const std::optional<SiteRules> site = findSiteRules(value);
            PasswordRules rules;
            // The built-in rules go through the same parser as rules=. An unknown site and rules
            // that cannot be parsed give the same message. Both options fill result.rules, so the
            // later of site= and rules= wins.
            if (!site || !parsePasswordRules(site->rules, rules)) {
                error = commandLineMessage(messages::kStringIdUnknownSiteOption, {value});
                return false;
            }
            result.rules = std::move(rules);
        } else if (key == "rules") {
            PasswordRules rules;
            const RulesParseResult read = parsePasswordRules(value, rules);
            // The parse result tests as true on success; on failure it is passed on to build the
            // message together with the text that was given.
            if (!read) {
                error = rulesRefusal(messages::kStringIdRulesOptionUnreadable, read, value);
                return false;
            }
            result.rules = std::move(rules);
        } else {
            error = commandLineMessage(messages::kStringIdUnknownOption, {key + "=" + value});
            return false;
        }
    }
    // Conflicts are checked only after all options are read, so the order on the command line
    // plays no part.
    if (result.length && result.words) {
        error = commandLineMessage(
            messages::kStringIdLengthAndWords,
            {"length=" + std::to_string(*result.length) + " words=" + std::to_string(*result.words)});
        return false;
    }
    if (result.bits && (result.length || result.words)) {
        // Length and words cannot both be set here, as the check above has returned; if length is
        // missing, words must hold a value and may be dereferenced.
        error = commandLineMessage(messages::kStringIdBitsWithSize,
                                   {result.length ? "length=" + std::to_string(*result.length)
                                                  : "words=" + std::to_string(*result.words)});
        return false;
    }
    // A word list still goes together with words= or bits=, which are not refused here.
    if (result.wordListFile && (result.length || result.rules)) {
        error = commandLineMessage(messages::kStringIdWordListWithPasswords,
                                   {"wordlist=" + *result.wordListFile});
        return false;
    }
    // Rules describe passwords, not passphrases; length= and bits= may still accompany them.
    if (result.rules && result.words) {
        error =
            commandLineMessage(messages::kStringIdRulesWithWords, {"words=" + std::to_string(*result.words)});
        return false;
    }
    // Even an explicit "count=0" conflicts, since only the presence of the option is tested.
    if (result.entropy && countGiven) {
        error = commandLineMessage(messages::kStringIdCountWithEntropy,
                                   {"count=" + std::to_string(result.count)});
        return false;
    }
    // Options that describe a password imply one: "length=20" alone prints one, while "count=0
    // length=20" stays at 0. separator= and format= alone imply nothing. With the entropy switch,
    // "length=20" sets the count to 1 as well, so a request can carry both.
    if (!countGiven && (result.length || result.words || result.rules || result.bits || result.wordListFile))
        result.count = 1;
    // The caller's request is assigned only here; every refusal above leaves it unchanged.
    request = result;
    return true;
}

std::string unreadableSettingsFileMessage(std::string_view file) {
    return commandLineMessage(messages::kStringIdSettingsFileUnreadable, {file});
}

} // namespace quillarc
