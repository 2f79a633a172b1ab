#pragma once

// The messages of the command line on standard error, in the user's language: texts of the
// program's string table, chosen as --help chooses its text. A run that prints no message never
// reads lang.cfg, the environment's language or the texts: a script's one password costs what a
// tiny tool costs, and only a run that has something to report pays for the table.

#include "core/generator/PasswordRules.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quillarc {

// String IDs of the messages: texts of core/program/texts, which core/language/texts/CONTEXT.md
// describes for translators.
// In a namespace of their own: the window names its own texts of the same subjects alike.
namespace messages {
// A refused start or command line.
inline constexpr int kStringIdUnknownOption = 828;
inline constexpr int kStringIdUnknownParameter = 829;
inline constexpr int kStringIdOptionNeedsBatch = 830;
inline constexpr int kStringIdNoDisplay = 831;
inline constexpr int kStringIdNotASettingsFile = 832;
inline constexpr int kStringIdSettingsFileUnreadable = 833;
inline constexpr int kStringIdNumberOutOfRange = 834;
inline constexpr int kStringIdWordListOptionEmpty = 835;
inline constexpr int kStringIdUnknownFormat = 836;
inline constexpr int kStringIdSeparatorTooLong = 837;
inline constexpr int kStringIdUnknownSiteOption = 838;
inline constexpr int kStringIdRulesOptionUnreadable = 839;
inline constexpr int kStringIdLengthAndWords = 840;
inline constexpr int kStringIdBitsWithSize = 841;
inline constexpr int kStringIdWordListWithPasswords = 842;
inline constexpr int kStringIdRulesWithWords = 843;
inline constexpr int kStringIdCountWithEntropy = 844;
// --rules, --help and --version.
inline constexpr int kStringIdRulesSwitchUsage = 845;
inline constexpr int kStringIdUnknownSite = 846;
inline constexpr int kStringIdCannotWriteRules = 847;
inline constexpr int kStringIdCannotWriteText = 848;
// The passwords and the figure.
inline constexpr int kStringIdNoSecureRandom = 849;
inline constexpr int kStringIdMemoryRanOut = 850;
inline constexpr int kStringIdSetsTooLarge = 851;
inline constexpr int kStringIdNoPassphrase = 852;
inline constexpr int kStringIdNoPassword = 853;
inline constexpr int kStringIdCannotWritePasswords = 854;
inline constexpr int kStringIdCannotWriteFigure = 855;
inline constexpr int kStringIdFigureIsUpperBound = 856;
inline constexpr int kStringIdNoWordCountIsSure = 857;
inline constexpr int kStringIdNoLengthUpTo = 858;
inline constexpr int kStringIdNoLengthOfTheRules = 859;
inline constexpr int kStringIdNoWordCountUpTo = 860;
inline constexpr int kStringIdNoPasswordKeepsRules = 861;
inline constexpr int kStringIdRulesTooComplex = 862;
inline constexpr int kStringIdSettingsRulesUnreadable = 863;
// A word-list file that cannot be used.
inline constexpr int kStringIdWordListUnreadable = 864;
inline constexpr int kStringIdWordListMissing = 865;
inline constexpr int kStringIdWordListNotAFile = 866;
inline constexpr int kStringIdWordListTooLarge = 867;
inline constexpr int kStringIdWordListTooFewWords = 868;
inline constexpr int kStringIdWordListWordTooLong = 869;
// Why a rules text cannot be read, filled into 839 and 863.
inline constexpr int kStringIdRulesMissingColon = 870;
inline constexpr int kStringIdRulesExpectedNumber = 871;
inline constexpr int kStringIdRulesNumberTooLarge = 872;
inline constexpr int kStringIdRulesExpectedClass = 873;
inline constexpr int kStringIdRulesUnknownClass = 874;
inline constexpr int kStringIdRulesUnclosedBracket = 875;
inline constexpr int kStringIdRulesEmptyBracket = 876;
inline constexpr int kStringIdRulesMisplacedDash = 877;
inline constexpr int kStringIdRulesInvalidCharacter = 878;
// The fronts that start the window program.
inline constexpr int kStringIdNoProgramFolder = 879;
inline constexpr int kStringIdCannotStartProgram = 880;
inline constexpr int kStringIdNoWindowProgram = 881;
} // namespace messages

// The first of the command line's texts, which run from here to 881.
inline constexpr int kFirstCommandLineString = messages::kStringIdUnknownOption;

// The text of a string ID in the language of that number as the command line reads it, without
// the program's name: English where the language has no text of its own, empty for an ID outside
// the program's texts.
std::string commandLineText(int languageNumber, int id);

// The message line of a string ID in the language of that number: "quillarc: " and the text, its
// %1, %2, ... replaced by the arguments in that order. The replacement is made in one pass, so a
// file name that holds "%2" stays as it is.
std::string commandLineMessageIn(int languageNumber, int id,
                                 std::initializer_list<std::string_view> arguments = {});

// The same in the language of the command line, chosen by commandLineLanguage when the first
// message is made and kept for the rest of the run.
//
// These three are marked cold: the compiler then moves the paths that lead to a message out of
// the functions that make passwords, so that a run that reports nothing runs through fewer
// pages of code (every page a start touches costs it time).
[[gnu::cold]] std::string commandLineMessage(int id, std::initializer_list<std::string_view> arguments = {});

// Writes the message as one line to err (see reportError) and gives status back; for the fronts
// as for the core.
[[gnu::cold]] int reportMessage(std::FILE* err, int id, std::initializer_list<std::string_view> arguments,
                                int status);

// Why a rules text cannot be read, as the message of that ID (kStringIdRulesOptionUnreadable or
// kStringIdSettingsRulesUnreadable) tells it: where, what is wrong there, and the text itself.
[[gnu::cold]] std::string rulesRefusal(int id, const RulesParseResult& fault, std::string_view rules);

// Fixes the language of the messages from now on, instead of the one the first message would
// choose; for tests, which compare texts whatever the machine's language.
void setCommandLineMessageLanguage(int languageNumber);

} // namespace quillarc
