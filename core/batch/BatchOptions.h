#pragma once

// The program's own command line on top of the framework's switches: --help and --version,
// which need neither a window nor a display, and the options of a batch run that prints
// passwords instead of showing them.

#include "core/batch/BatchOutput.h"
#include "core/generator/PasswordRules.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillarc {

// Exit status of a start whose command line asks for something the program cannot do.
inline constexpr int kExitUsageError = 2;
// Exit status of a batch run that could not deliver its passwords.
inline constexpr int kExitFailure = 1;

// More passwords than anyone can use from one run; the bound keeps a typo such as an extra
// row of zeros from filling the disk behind a redirection.
inline constexpr std::uint32_t kMaxBatchCount = 1'000'000'000;

// What a start asks for before the application object exists.
enum class EarlyAction { Start, PrintUsage, PrintVersion, PrintSiteRules };
EarlyAction earlyAction(const std::vector<std::string>& arguments);

// The --help text in the language of that number (English for a language without a text of
// its own), with the program's limits filled in. Ends in a line break.
std::string usageText(int languageNumber = 0);

// The language of the command line's texts, as the window would start in: the one lang.cfg
// names, else the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set (English for C or
// POSIX), else the system's display language where it keeps one (Windows). environment reads a
// variable (nullptr when it is not set).
int commandLineLanguage(const std::function<const char*(const char*)>& environment);
// The program's name and version on one line, as the information dialog names them.
std::string versionText(std::string_view programName, std::string_view version);
// Asks for the rules text of a known site: "--rules example.com".
inline constexpr const char* kSiteRulesSwitch = "--rules";

// Prints the usage, the version or a site's rules to out when the start asks for one of them
// and gives the exit status, with a message on err when it cannot; nothing for every other
// start. Both programs answer these the same way.
std::optional<int> answerEarlyAction(const std::vector<std::string>& arguments, std::FILE* out,
                                     std::FILE* err);

bool isBatchStart(const std::vector<std::string>& arguments);

// The command line as the toolkit leaves it to a program: without the options it takes for
// itself (-platform NAME, -style NAME, -reverse, ... and, on X11, -display NAME, -geometry WxH+X+Y,
// ...; each also with two dashes). A batch run without the toolkit drops them the same way, so
// that a script that passes them gets its passwords as before instead of an "unknown parameter".
std::vector<std::string> withoutToolkitOptions(const std::vector<std::string>& arguments, bool x11);

// A batch start ("-batch" or "-cl") shows no window. Without a display and without an explicit
// platform choice it takes Qt's offscreen platform instead of failing to reach one.
// environment reads a variable (nullptr when it is not set).
bool needsOffscreenPlatform(const std::vector<std::string>& arguments,
                            const std::function<const char*(const char*)>& environment);

// A start that would open the window, checked before the window program is loaded: an unknown
// option ("--bogus") or a batch option without -batch ("count=5") ends with a message and
// status 2, and a start without a display (no DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM or
// -platform) with a message and status 1, instead of the toolkit's abort. Nothing for a start
// the window can take.
std::optional<int> refuseWindowStart(const std::vector<std::string>& arguments,
                                     const std::function<const char*(const char*)>& environment,
                                     std::FILE* err);

// The command line as the program object sorted it, without the settings files.
struct BatchParameters {
    std::vector<std::pair<std::string, std::string>> options{}; // key=value, split at the first "="
    std::vector<std::string> files{};
    std::vector<std::string> folders{};
    std::vector<std::string> others{};
};

// The passwords a batch run prints: none unless count=, length= or words= asks for them.
struct BatchRequest {
    std::uint32_t count = 0;
    std::optional<std::int32_t> length;      // overrides the length of the settings
    std::optional<std::int32_t> words;       // passphrases of this many words
    std::optional<std::string> separator;    // overrides the separator of the settings
    std::optional<std::string> wordListFile; // passphrases from this word-list file
    bool entropy = false;                    // print the strength of the settings instead
    // Passwords that keep these rules instead of the settings' classes (rules=).
    std::optional<PasswordRules> rules;
    // The smallest length, or number of words, whose strength reaches this many bits (bits=).
    std::optional<std::uint32_t> bits;
    // Lines, NUL-ended texts (format=nul or -0) or JSON objects (format=json).
    OutputFormat format = OutputFormat::Lines;
};

// Asks a batch run for NUL-ended passwords, as format=nul does.
inline constexpr const char* kNulSwitch = "-0";

// The largest strength target: far beyond any password a site takes, and a bound for typos.
inline constexpr std::uint32_t kMaxTargetBits = 100'000;

// Asks a batch run for the strength of its settings in bits instead of passwords.
inline constexpr const char* kEntropySwitch = "--entropy";

// Reads the batch options; false with a one-line message when the command line holds anything
// this program cannot do in batch mode. A repeated option takes its last value.
bool parseBatchRequest(const BatchParameters& parameters, BatchRequest& request, std::string& error);

std::string unreadableSettingsFileMessage(std::string_view file);

} // namespace quillarc
