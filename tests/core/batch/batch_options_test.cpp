// The command line's options and the batch output, without a program around them.
#include "core/batch/BatchOptions.h"
#include "core/batch/BatchOutput.h"
#include "core/batch/CommandLineMessages.h"
#include "core/generator/PasswordGenerator.h"
#include "core/generator/RandomSource.h"
#include "core/language/Languages.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>

namespace quillarc {
namespace {

// The messages below are compared in English, whatever language the machine or a lang.cfg of
// the person running the tests would choose.
class EnglishMessages : public testing::Environment {
public:
    // The framework runs this once, after main has started and before the first test, so the
    // message tests below see English whichever of them is selected or runs first.
    void SetUp() override { setCommandLineMessageLanguage(kLanguageEnglish); }
};
// Exists only for its initializer, which registers the environment during static initialization,
// before the framework starts running tests. The framework takes ownership of the object and
// deletes it, so it must not be deleted here. The pointer is never read, hence maybe_unused.
[[maybe_unused]] testing::Environment* const kEnglishMessages =
    testing::AddGlobalTestEnvironment(new EnglishMessages);

// One row of the table below. For an invalid row only the error is compared, so its count and
// length are mere fillers (0 and nullopt). For a valid row the error is compared with the empty
// string, not with this struct's field.
struct ParseCase {
    const char* name;
    BatchParameters parameters;
    bool valid;
    std::uint32_t count;
    std::optional<std::int32_t> length;
    std::string error; // the whole message when invalid
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

// Carries no state of its own: each row parses into a fresh request and a fresh error string, so
// rows cannot influence one another.
class BatchRequestParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(BatchRequestParsing, ReadsTheOptionsOrNamesTheFault) {
    const ParseCase& c = GetParam();
    BatchRequest request;
    std::string error;
    // An ASSERT rather than an EXPECT, because the checks after it only make sense once the
    // verdict matches. Streaming the error shows why a row meant to be valid was turned down.
    ASSERT_EQ(parseBatchRequest(c.parameters, request, error), c.valid) << error;
    if (c.valid) {
        EXPECT_EQ(request.count, c.count);
        // Both sides are optionals, so a length that was not given (nullopt) is told apart from
        // one that was given as a number.
        EXPECT_EQ(request.length, c.length);
        EXPECT_EQ(error, "");
    } else {
        EXPECT_EQ(error, c.error);
    }
}

using Options = std::vector<std::pair<std::string, std::string>>;

// Shared beginnings of the range messages. The rows append the refused text exactly as it was
// typed, blanks and signs included; for an empty value the message therefore ends after the colon
// and its space.
const std::string kCountRange = "quillarc: count must be a whole number from 0 to 1000000000: ";
const std::string kLengthRange = "quillarc: length must be a whole number from 1 to 10000: ";

// A row's parameters are filled by position: key and value options, then files, folders and
// remaining words; lists left out at the end are empty. Without a count, a length, rules or a bits
// target asks for one password, but an explicit count=0 beside a length still means none. The
// 23-digit count must be refused rather than wrap into range. Positions in rule errors count from
// 1: in "required: digits" the colon is character 9, the blank 10 and the unknown class starts at
// 11. Names become test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchRequestParsing,
    testing::Values(
        ParseCase{"NothingAskedPrintsNothing", {}, true, 0, std::nullopt, ""},
        ParseCase{"Count", {Options{{"count", "5"}}}, true, 5, std::nullopt, ""},
        ParseCase{"CountZero", {Options{{"count", "0"}}}, true, 0, std::nullopt, ""},
        ParseCase{"UnknownFormat",
                  {Options{{"format", "JSON"}}},
                  false,
                  0,
                  std::nullopt,
                  "quillarc: format= is lines, nul or json: format=JSON"},
        ParseCase{"LeadingZeros", {Options{{"count", "007"}}}, true, 7, std::nullopt, ""},
        ParseCase{"LargestCount", {Options{{"count", "1000000000"}}}, true, 1000000000, std::nullopt, ""},
        ParseCase{"LengthAloneMeansOnePassword", {Options{{"length", "7"}}}, true, 1, 7, ""},
        ParseCase{"CountAndLength", {Options{{"count", "3"}, {"length", "20"}}}, true, 3, 20, ""},
        ParseCase{"CountZeroWithLength", {Options{{"length", "5"}, {"count", "0"}}}, true, 0, 5, ""},
        ParseCase{"LongestLength", {Options{{"length", "10000"}}}, true, 1, 10000, ""},
        ParseCase{"TheLastOfARepeatedOptionCounts",
                  {Options{{"count", "2"}, {"count", "4"}}},
                  true,
                  4,
                  std::nullopt,
                  ""},
        ParseCase{
            "CountNotANumber", {Options{{"count", "abc"}}}, false, 0, std::nullopt, kCountRange + "abc"},
        ParseCase{"CountNegative", {Options{{"count", "-1"}}}, false, 0, std::nullopt, kCountRange + "-1"},
        ParseCase{"CountWithSign", {Options{{"count", "+5"}}}, false, 0, std::nullopt, kCountRange + "+5"},
        ParseCase{"CountEmpty", {Options{{"count", ""}}}, false, 0, std::nullopt, kCountRange},
        ParseCase{"CountWithBlank", {Options{{"count", " 5"}}}, false, 0, std::nullopt, kCountRange + " 5"},
        ParseCase{
            "CountHexadecimal", {Options{{"count", "0x10"}}}, false, 0, std::nullopt, kCountRange + "0x10"},
        ParseCase{"CountTooLarge",
                  {Options{{"count", "1000000001"}}},
                  false,
                  0,
                  std::nullopt,
                  kCountRange + "1000000001"},
        ParseCase{"CountBeyondSixtyFourBits",
                  {Options{{"count", "99999999999999999999999"}}},
                  false,
                  0,
                  std::nullopt,
                  kCountRange + "99999999999999999999999"},
        ParseCase{"LengthZero", {Options{{"length", "0"}}}, false, 0, std::nullopt, kLengthRange + "0"},
        ParseCase{
            "LengthTooLarge", {Options{{"length", "10001"}}}, false, 0, std::nullopt, kLengthRange + "10001"},
        ParseCase{
            "LengthNotANumber", {Options{{"length", "ten"}}}, false, 0, std::nullopt, kLengthRange + "ten"},
        ParseCase{"ABadValueAfterAGoodOne",
                  {Options{{"count", "3"}, {"length", "x"}}},
                  false,
                  0,
                  std::nullopt,
                  kLengthRange + "x"},
        ParseCase{"UnknownKey",
                  {Options{{"foo", "1"}}},
                  false,
                  0,
                  std::nullopt,
                  "quillarc: unknown option (see quillarc --help): foo=1"},
        ParseCase{"KeysAreCaseSensitive",
                  {Options{{"Count", "1"}}},
                  false,
                  0,
                  std::nullopt,
                  "quillarc: unknown option (see quillarc --help): Count=1"},
        ParseCase{"UnknownParameter",
                  {{}, {}, {}, {"word"}},
                  false,
                  0,
                  std::nullopt,
                  "quillarc: unknown parameter (see quillarc --help): word"},
        ParseCase{"FrameworkSwitchesAreNoMistake",
                  {Options{{"count", "2"}}, {}, {}, {"-wait750", "-hide", "-tray"}},
                  true,
                  2,
                  std::nullopt,
                  ""},
        ParseCase{"AFileThatIsNoSettingsFile",
                  {{}, {"notes.txt"}, {}, {}},
                  false,
                  0,
                  std::nullopt,
                  "quillarc: not a settings file (*.qks): notes.txt"},
        ParseCase{"AFolder",
                  {{}, {}, {"/tmp"}, {}},
                  false,
                  0,
                  std::nullopt,
                  "quillarc: not a settings file (*.qks): /tmp"},
        ParseCase{"RulesAloneMakeOne",
                  {Options{{"rules", "minlength: 8; required: digit"}}},
                  true,
                  1,
                  std::nullopt,
                  ""},
        ParseCase{
            "RulesThatCannotBeRead",
            {Options{{"rules", "required: digits"}}},
            false,
            0,
            std::nullopt,
            "quillarc: the rules cannot be read, at character 11: unknown character class (upper, lower, "
            "digit, special, ascii-printable, unicode or [...]): required: digits"},
        ParseCase{"RulesMakeNoPassphrases",
                  {Options{{"rules", "required: digit"}, {"words", "4"}}},
                  false,
                  0,
                  std::nullopt,
                  "quillarc: rules= and site= make passwords, not passphrases: words=4"},
        ParseCase{"ASiteGivesItsRules",
                  {Options{{"site", "https://WWW.ae.com/login"}, {"count", "3"}}},
                  true,
                  3,
                  std::nullopt,
                  ""},
        ParseCase{"ATargetAloneMakesOne", {Options{{"bits", "80"}}}, true, 1, std::nullopt, ""},
        ParseCase{"ATargetOutOfRange",
                  {Options{{"bits", "0"}}},
                  false,
                  0,
                  std::nullopt,
                  "quillarc: bits must be a whole number from 1 to 100000: 0"},
        ParseCase{"ATargetChoosesTheLengthItself",
                  {Options{{"bits", "80"}, {"length", "9"}}},
                  false,
                  0,
                  std::nullopt,
                  "quillarc: bits= chooses the length or the number of words itself: length=9"},
        ParseCase{"AnUnknownSite",
                  {Options{{"site", "unknown.example"}}},
                  false,
                  0,
                  std::nullopt,
                  "quillarc: no rules are known for this site (see quillarc --rules): unknown.example"}),
    [](const testing::TestParamInfo<ParseCase>& test) { return std::string(test.param.name); });

// The whole argument list is searched, so the switch may stand behind -batch or other words. When
// both are present, help wins regardless of their order.
TEST(EarlyAction, HelpAndVersionAreFoundAnywhereAndHelpWins) {
    using Arguments = std::vector<std::string>;
    EXPECT_EQ(earlyAction(Arguments{}), EarlyAction::Start);
    EXPECT_EQ(earlyAction(Arguments{"-batch", "count=3"}), EarlyAction::Start);
    // Single-dash -help and -version and the bare word help are not these switches, so the program
    // starts normally.
    EXPECT_EQ(earlyAction(Arguments{"-help", "-version", "help"}), EarlyAction::Start);
    EXPECT_EQ(earlyAction(Arguments{"--help"}), EarlyAction::PrintUsage);
    EXPECT_EQ(earlyAction(Arguments{"-batch", "--version"}), EarlyAction::PrintVersion);
    EXPECT_EQ(earlyAction(Arguments{"--version", "--help"}), EarlyAction::PrintUsage);
    // The site after --rules does not disturb the recognition; the action alone is returned here,
    // without the site.
    EXPECT_EQ(earlyAction(Arguments{"--rules", "ae.com"}), EarlyAction::PrintSiteRules);
}

// The version text is compared whole, including its final newline. The usage text is only searched
// for essential parts, so its wording can change freely as long as these parts and the closing
// newline remain.
TEST(EarlyAction, TheTextsNameTheProgramAndEveryOption) {
    EXPECT_EQ(versionText("Quillarc", "20.2.24"), "Quillarc 20.2.24\n");
    const std::string usage = usageText();
    for (const char* part : {"Usage: quillarc", "--help", "--version", "-batch", "-cl", ".qks", "count=N",
                             "length=N", "1000000000", "10000"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_EQ(usage.back(), '\n');
}

// The environment is passed in as a lookup function, so the result does not depend on whether the
// machine running the tests has a display.
TEST(OffscreenPlatform, OnlyForBatchStartsWithoutDisplayOrPlatformChoice) {
    struct Case {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        bool offscreen;
    };
    // -batch and -cl both mark a batch start, while count=1 alone does not. A display variable
    // that is set but empty counts as no display. A platform already chosen through
    // QT_QPA_PLATFORM is respected, even with no display variable set.
    const Case cases[] = {
        {{"-batch", "count=1"}, {}, true},
        {{"-cl"}, {}, true},
        {{"-batch"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, true},
        {{"-batch"}, {{"DISPLAY", ":0"}}, false},
        {{"-batch"}, {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{"-batch"}, {{"QT_QPA_PLATFORM", "xcb"}}, false},
        {{}, {}, false},
        {{"count=1"}, {}, false},
    };
    for (const Case& c : cases) {
        // Imitates getenv: null for a variable that is not set, otherwise a pointer into the map's
        // string. The pointer stays valid because the case outlives the call.
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(needsOffscreenPlatform(c.arguments, lookup), c.offscreen)
            << testing::PrintToString(c.arguments) << " " << testing::PrintToString(c.environment);
    }
}

// What a window start may hold: settings files and other files, the framework's switches and
// the toolkit's options; a display, from the environment or the toolkit's options.
TEST(WindowStart, IsRefusedForOptionsItCannotTakeOrWithoutADisplay) {
    // A status of nullopt means the window may start; otherwise it is the exit status to end with.
    struct Case {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        std::optional<int> status;
    };
    const std::map<std::string, std::string> display = {{"DISPLAY", ":0"}};
    // The outcomes fall into three groups. Accepted rows have a display from the environment or
    // name a display or platform in the arguments, which is enough even with an empty environment.
    // Arguments a window start cannot take give a usage error although a display exists.
    // Acceptable arguments without a display give a plain failure. "a=b.qks" passes although it
    // contains an equals sign, whereas "count=5" is refused.
    const Case cases[] = {
        {{}, display, std::nullopt},
        {{"my.qks", "notes.txt", "-wait750", "-hide"}, display, std::nullopt},
        {{"-style", "fusion", "-reverse", "--platform", "xcb"}, {}, std::nullopt},
        {{"-display", ":1"}, {}, std::nullopt},
        {{"a=b.qks"}, display, std::nullopt},
        {{}, {{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt},
        {{}, {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt},
        {{"--bogus"}, display, kExitUsageError},
        {{"-x"}, display, kExitUsageError},
        {{"count=5"}, display, kExitUsageError},
        {{"my.qks"}, {}, kExitFailure},
        {{}, {{"DISPLAY", ""}}, kExitFailure},
    };
    for (const Case& c : cases) {
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        // Takes the explanation a refusal may print, keeping it out of the test log. The text is
        // not examined; the temporary file vanishes when the pointer closes it at the end of each
        // round.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> sink{std::tmpfile(), &std::fclose};
        EXPECT_EQ(refuseWindowStart(c.arguments, lookup, sink.get()), c.status)
            << testing::PrintToString(c.arguments) << " " << testing::PrintToString(c.environment);
    }
}

// Removing an option must also remove its value, or "offscreen" from "-platform offscreen" would
// be left behind as a stray word for the later parsing.
TEST(ToolkitOptions, AreDroppedWithTheirValuesAsTheToolkitDropsThem) {
    using Arguments = std::vector<std::string>;
    struct Case {
        Arguments arguments;
        bool x11;
        Arguments kept;
    };
    // One or two leading dashes are accepted, and a value may follow as its own argument or behind
    // an equals sign. Switches without a value, such as -reverse, take nothing else with them.
    // Names must match in full: -styles is not -style, so it stays together with the "x" after it.
    // With x11 false, -display and -geometry remain, values included.
    const Case cases[] = {
        {{"-batch", "-platform", "offscreen", "count=2"}, false, {"-batch", "count=2"}},
        {{"-batch", "--style", "fusion", "-reverse", "--widgetcount"}, false, {"-batch"}},
        {{"-batch", "-style=fusion", "-stylesheet=a.qss", "-qmljsdebugger=port:1"}, false, {"-batch"}},
        {{"-batch", "-stylesheet", "a.qss", "-plugin", "evdev", "-session", "id"}, false, {"-batch"}},
        {{"-batch", "-qwindowgeometry", "100x100", "-qwindowtitle", "T", "-qwindowicon", "i.png"},
         false,
         {"-batch"}},
        // Only X11 takes these.
        {{"-batch", "-display", ":1", "-geometry", "1x1", "-title", "T", "-icon", "i", "-name", "n"},
         true,
         {"-batch"}},
        {{"-batch", "-display", ":1", "-geometry", "1x1"},
         false,
         {"-batch", "-display", ":1", "-geometry", "1x1"}},
        // A value that would follow is missing: the platform options go anyway, the others stay.
        {{"-batch", "-platform"}, false, {"-batch"}},
        {{"-batch", "-style"}, false, {"-batch", "-style"}},
        // The program's own options and unknown ones stay, in order.
        {{"-cl", "length=5", "-wait750", "-styles", "x", "a.qks"},
         false,
         {"-cl", "length=5", "-wait750", "-styles", "x", "a.qks"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withoutToolkitOptions(c.arguments, c.x11), c.kept) << testing::PrintToString(c.arguments);
}

// Captures what printPasswords writes to its two streams.
class PasswordPrinting : public testing::Test {
protected:
    std::string outText() { return contents(out.get()); }
    std::string errText() { return contents(err.get()); }

    // Returns the file's whole content from the beginning. Buffered output has to be flushed
    // before a stream changes from writing to reading, and the rewind is needed because the
    // position stands behind the last byte written. Since it starts over on each call, it can be
    // called repeatedly.
    static std::string contents(std::FILE* file) {
        std::fflush(file);
        std::rewind(file);
        std::string text;
        char buffer[4096];
        // The length returned by fread decides how much is appended, so zero bytes in the output
        // would be kept and the final, partly filled buffer adds no leftovers. A result of 0 ends
        // the loop.
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, read);
        return text;
    }

    // Lets unique_ptr close a stream on each way out of a test, including an ASSERT that returns
    // early. It serves the two captures and the /dev/full streams alike.
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // tmpfile opens for both writing and reading, which contents() relies on, and the file is
    // removed once closed. Each test gets a new fixture and so starts with empty streams.
    std::unique_ptr<std::FILE, Closer> out{std::tmpfile()};
    std::unique_ptr<std::FILE, Closer> err{std::tmpfile()};
    PasswordGenerator generator;
};

TEST_F(PasswordPrinting, EveryPasswordOnItsOwnLineAcrossManyBufferFills) {
    // Only the digit 7 can be drawn, so the whole output is known; 5000 lines of 17 bytes
    // fill the output buffer more than once.
    generator.UseLettersUpperCase = false;
    generator.UseLettersLowerCase = false;
    generator.UseSpecialCharacters = false;
    generator.CharsDigits = "7";
    generator.PasswordLength = 16;
    // 5,000 lines of 17 bytes are 85,000 bytes, more than the 65,536 at which output is flushed.
    // The comparison thus covers both a flush in the middle and the remainder written at the end.
    ASSERT_EQ(printPasswords(generator, 5000, out.get(), err.get()), 0);
    std::string expected;
    for (int i = 0; i < 5000; ++i)
        expected += "7777777777777777\n";
    EXPECT_EQ(outText(), expected);
    EXPECT_EQ(errText(), "");
}

// A count of zero is a success with status 0, not an error, and leaves both streams untouched.
TEST_F(PasswordPrinting, NoCountPrintsNothing) {
    EXPECT_EQ(printPasswords(generator, 0, out.get(), err.get()), 0);
    EXPECT_EQ(outText(), "");
    EXPECT_EQ(errText(), "");
}

TEST_F(PasswordPrinting, SettingsThatMakeNoPasswordFailBeforeAnyOutput) {
    // Two separate ways to make a password impossible: a length of 0 with the default classes,
    // then the default length with all four classes switched off. Both must end in the same
    // message.
    for (const bool noLength : {false, true}) {
        PasswordGenerator impossible;
        if (noLength) {
            impossible.PasswordLength = 0;
        } else {
            impossible.UseLettersUpperCase = impossible.UseLettersLowerCase = false;
            impossible.UseDigits = impossible.UseSpecialCharacters = false;
        }
        EXPECT_EQ(printPasswords(impossible, 3, out.get(), err.get()), kExitFailure);
    }
    EXPECT_EQ(outText(), "");
    const std::string message = "quillarc: the settings make no password: no character class with characters "
                                "to draw from, or a length below 1\n";
    // Both rounds write to the same error stream, which is first read here, so the message is
    // expected twice in a row.
    EXPECT_EQ(errText(), message + message);
}

TEST_F(PasswordPrinting, AFailedWriteIsReported) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "needs a device that refuses every write";
    const std::unique_ptr<std::FILE, Closer> full{std::fopen("/dev/full", "w")};
    ASSERT_NE(full, nullptr);
    // Ten passwords are few enough to sit in a stream's buffer, and /dev/full refuses data only
    // when it is really written. The failure therefore shows only if the result of flushing is
    // checked before success is returned.
    EXPECT_EQ(printPasswords(generator, 10, full.get(), err.get()), kExitFailure);
    // rfind with position 0 tests whether the text starts with this prefix. What follows the colon
    // is left open.
    EXPECT_EQ(errText().rfind("quillarc: cannot write the passwords: ", 0), 0u) << errText();
}

// Help, version and a site's rules are output like the passwords: a write that fails is an
// error with status 1, not a silent success.
TEST_F(PasswordPrinting, AFailedHelpOrVersionIsReported) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "needs a device that refuses every write";
    // The first element spells out its type so that the list's element type can be deduced; the
    // shorter ones then convert to it. Long and short switches are both covered.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--version"}, {"-V"}, {"--rules", "ae.com"}}) {
        const std::unique_ptr<std::FILE, Closer> full{std::fopen("/dev/full", "w")};
        ASSERT_NE(full, nullptr);
        // The result is an optional status, so this checks both that the arguments were answered
        // early and that the failed write turned the answer into status 1.
        EXPECT_EQ(answerEarlyAction(arguments, full.get(), err.get()), std::optional<int>(kExitFailure))
            << arguments.front();
    }
    EXPECT_NE(errText().find("quillarc: cannot write the text"), std::string::npos) << errText();
}

// Draws index 0, and from the given draw on fails the way the case says.
class BreakingRandom final : public RandomSource {
public:
    // The failing draw is counted from 0: with 0 the very first draw throws, with 7 seven draws
    // succeed and the eighth throws.
    BreakingRandom(std::uint64_t firstFailingDraw, bool outOfMemory)
        : firstFailingDraw_(firstFailingDraw), outOfMemory_(outOfMemory) {}

    // Ignores the bound, since index 0 is valid for a set of whatever size, and so makes the
    // generator pick the first character each time. The counter rises before the throw and is
    // never reset, so once the source has failed, later draws fail as well.
    std::uint32_t below(std::uint32_t) override {
        if (draws_++ >= firstFailingDraw_) {
            if (outOfMemory_)
                throw std::bad_alloc();
            throw RandomSourceError();
        }
        return 0;
    }

private:
    std::uint64_t firstFailingDraw_;
    bool outOfMemory_;
    std::uint64_t draws_ = 0;
};

// One way for the random source to break during printing, with the output and status expected
// then. An empty settingsFile stands for a run whose settings came from no file.
struct FailureCase {
    const char* name;
    std::uint64_t firstFailingDraw; // passwords of 16 characters take 16 draws each
    bool outOfMemory;
    std::string settingsFile;
    std::size_t lines; // whole lines on standard output
    std::string message;
    int status;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds only the parameter interface to the existing fixture. Deriving from TestWithParam as well
// would bring in testing::Test a second time and make its members ambiguous.
class PasswordPrintingFailure : public PasswordPrinting, public testing::WithParamInterface<FailureCase> {};

TEST_P(PasswordPrintingFailure, WritesWholeLinesThenTheReason) {
    const FailureCase& c = GetParam();
    // Declared before the generator that draws from it, so that it is destroyed after it. The
    // fixture's own generator is not used here.
    BreakingRandom random(c.firstFailingDraw, c.outOfMemory);
    PasswordGenerator breaking(random);
    // With this off, a password costs exactly one draw per character, which the draw numbers in
    // the table depend on. Index 0 then gives "A" at each place.
    breaking.AtLeastOneCharacterFromEachCharacterClass = false;
    breaking.PasswordLength = 16;
    // The count of 200,000 lies far above the lines expected in the table, so the run ends through
    // the failure and not by finishing.
    EXPECT_EQ(printPasswords(breaking, 200000, out.get(), err.get(), c.settingsFile), c.status);
    std::string expected;
    for (std::size_t i = 0; i < c.lines; ++i)
        expected += "AAAAAAAAAAAAAAAA\n";
    // Compared as a whole, so a cut-off password at the end shows too.
    EXPECT_EQ(outText(), expected);
    // Exactly one message is expected, even when thousands of passwords came out before it.
    EXPECT_EQ(errText(), c.message + "\n");
}

const std::string kNoRandom =
    "quillarc: the system offers no secure random numbers, so no password can be made safely";

// In the midway case draws 0 to 32,006 succeed, which is 2,000 passwords and 7 characters of the
// next; those 7 must not appear, while the 34,000 bytes still below the flush size must. A draw
// number of 5,000 * 16 fails on the first character of password 5,001. Running out of memory on
// the first draw blames the sets, as a usage error when a settings file is named. After 3,000
// passwords the sets have proved usable, so the message speaks of memory although a file is named.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordPrintingFailure,
    testing::Values(
        FailureCase{"NoRandomnessAtAll", 0, false, "", 0, kNoRandom, kExitFailure},
        // 2,000 passwords, then a failure halfway through the next one; 5,000 lines of 17 bytes
        // pass the 64 KiB at which the output is flushed.
        FailureCase{"RandomnessEndsMidway", 2000 * 16 + 7, false, "", 2000, kNoRandom, kExitFailure},
        FailureCase{"RandomnessEndsAfterAFlush", 5000 * 16, false, "sets.qks", 5000, kNoRandom, kExitFailure},
        // Only the first password can show that the sets from the settings are too large.
        FailureCase{"SetsTooLargeFromASettingsFile", 0, true, "dir/big.qks", 0,
                    "quillarc: cannot read the settings file: dir/big.qks", kExitUsageError},
        FailureCase{"SetsTooLargeWithoutASettingsFile", 0, true, "", 0,
                    "quillarc: the character sets are too large to make passwords", kExitFailure},
        FailureCase{"MemoryRunsOutMidway", 3000 * 16 + 3, true, "big.qks", 3000,
                    "quillarc: the memory ran out while making the passwords", kExitFailure}),
    [](const testing::TestParamInfo<FailureCase>& test) { return std::string(test.param.name); });

} // namespace
} // namespace quillarc
