// The program as a script meets it: the real executable with a command line, in a fresh home
// folder, on a machine without a display.
#include "tests/support/SettingsSamples.h"
#include "tests/support/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace quillarc {
namespace {

namespace fs = std::filesystem;

// Saving on exit is on, which a batch run must not do.
const std::string kSevens = std::string(test::kSevensSettings) + "[settings]\r\nautosave=1\r\n";

// The rows below fill these fields by position, so a new field belongs at the end or in every row.
// An empty text or a zero length switches its check off, except errPart, whose emptiness demands
// silence on standard error.
struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::optional<int> lines;   // lines on standard output
    // Counted in bytes, not characters: the row for ansi.qks expects 24 for twelve letters of two
    // UTF-8 bytes each.
    std::size_t lineLength = 0; // of every line, when not 0
    std::string line;           // every line, when not empty
    std::string outPart;        // found in standard output
    std::string errPart;        // found in standard error; empty: nothing on standard error
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Gives a test a prepared work folder, an empty home folder and a controlled environment. SetUp()
// writes the settings files that the tables name, start() launches the program among them, and
// run() adds the waiting and collects the results. Plain tests use it directly; the parameterized
// suites derive from it and add their row type.
class ProgramRun : public testing::Test {
public:
    // Variables to set in the program's environment besides the test's own.
    using Environment = std::vector<std::pair<std::string, std::string>>;

protected:
    // Googletest calls this before each test, on a new fixture object, so a test may add or change
    // files in work() without touching another test's. The rows refer to these files by their bare
    // names, which works because start() makes work() the current folder.
    void SetUp() override {
        fs::create_directories(home());
        fs::create_directories(runtime());
        // Qt wants its runtime folder private; without one it warns and makes one in /tmp.
        fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
        test::writeFile(work() / "sevens.qks", kSevens);
        test::writeFile(work() / "longer.qks", "[password]\r\nlength=9\r\n");
        // With all four character classes off there is nothing to draw from. The file itself is
        // readable, so the expected end is status 1 with "the settings make no password", not the
        // status 2 of a file that cannot be loaded.
        test::writeFile(work() / "none.qks",
                        "[password]\r\nuse_letters_uppercase=0\r\nuse_letters_lowercase=0\r\n"
                        "use_digits=0\r\nuse_specialcharacters=0\r\n");
        test::writeFile(work() / "notes.txt", "not settings");
        // Minimums of the rules tab: nine digits of eight cannot be.
        test::writeFile(work() / "minimums.qks", "[general]\r\nmin_digits=9\r\n[password]\r\nlength=8\r\n");
        // The length of 12 differs from the default of 10, so a run that ignored this file would
        // show itself by the length of its lines.
        test::writeFile(work() / "runs.qks", "[general]\r\nmaxconsecutive=1\r\n[password]\r\nlength=12\r\n");
        // A rules setting, as the window keeps rules that the classes cannot state: one group of
        // two letters, so every password is made of a and b.
        test::writeFile(work() / "ab.qks", "[general]\r\nrules=required: [a], [b]; maxlength: 7\r\n");
        // The bracket is left open on purpose. In "required: [ab" it is the eleventh character,
        // counted from one, and that is the position the expected message names.
        test::writeFile(work() / "badrules.qks", "[general]\r\nrules=required: [ab\r\n");
        // Passphrases of three words from a list of two words of two letters: every line is
        // eight characters long.
        test::writeFile(work() / "pair.txt", "aa\nbb\n");
        // Builds settings for passphrases of three words from a list in work(). The list is
        // written with its full path and the English list is unchecked. The length of a line
        // follows from the parts: with pair.txt and the default "+" it is 2+1+2+1+2 = 8, and with
        // separator= on the command line it is 6.
        const auto wordsFile = [this](const std::string& list, const std::string& separator = "+") {
            return "[general]\r\nseparator=" + separator +
                   "\r\nwordlist_english=0\r\nwordlist_file=1\r\nwordlistfile=" + (work() / list).string() +
                   "\r\n[password]\r\nuse_words=1\r\nwords=3\r\n";
        };
        // Three words from a list of two give 2·2·2 = 8 passphrases, which is the 3.00 bits
        // expected of this file. Each further word adds one bit, so the target bits=5 is met by
        // five words and the figure is 5.00.
        test::writeFile(work() / "words.qks", wordsFile("pair.txt"));
        // The file's word list is named without unchecking the default English list: the
        // three lists are one choice, and the file's choice wins.
        test::writeFile(work() / "pairchoice.qks",
                        "[general]\r\nwordlist_file=1\r\nwordlistfile=" + (work() / "pair.txt").string() +
                            "\r\n[password]\r\nuse_words=1\r\nwords=3\r\n");
        // Capitals saved as Windows-1252 without a mark, as "ANSI" editors write them.
        test::writeFile(work() / "ansi.qks",
                        "[general]\r\nletters_uppercase=\xC4\xD6\xDC\xC9\r\n[password]\r\n"
                        "length=12\r\nuse_letters_lowercase=0\r\nuse_digits=0\r\n"
                        "use_specialcharacters=0\r\n");
        // The list missing.txt is never written, here or in a test, so the settings load but their
        // word list does not. A test that creates a file of that name in work() would have to
        // leave this row and the wordlist=missing.txt runs in mind.
        test::writeFile(work() / "lost.qks", wordsFile("missing.txt"));
        // A separator with an escape sequence and a line break: "[1m+" is what may stand.
        test::writeFile(work() / "escape.qks", wordsFile("pair.txt", "\x1B[1m\\r\\n+"));
        test::writeFile(work() / "longseparator.qks", wordsFile("pair.txt", std::string(40, '+')));
        // Words that run together without a separator: aaaa is a·a·aa, a·aa·a and aa·a·a.
        test::writeFile(work() / "a-aa.txt", "a\naa\n");
        // With an empty separator different word choices can print the same text, so the 3.00 bits
        // of three words from two are only an upper bound, shown as "<=3.00". The row with
        // separator=- gets the plain 3.00, and bits=2 is refused because a bound cannot promise a
        // target. A single word has no such doubt.
        test::writeFile(work() / "runtogether.qks", wordsFile("a-aa.txt", ""));
        // The second line carries a number in front of its word, which does not count as part of
        // it. Both lines therefore hold the word "same", and the list has one different word where
        // two are needed.
        test::writeFile(work() / "one.txt", "same\n11111 same\n");
        test::writeFile(work() / "few.qks", wordsFile("one.txt"));
        test::writeFile(work() / "long.txt", "aa\nbb\n" + std::string(65, 'c') + "\n");
        test::writeFile(work() / "long.qks", wordsFile("long.txt"));
        // Digits with a line break, a tab, an escape, DEL and the C1 line break U+0085 among them.
        test::writeFile(work() / "controls.qks", "[general]\r\n"
                                                 "digits=1\\r\\n2\t3\x1B"
                                                 "4\x7F"
                                                 "5\xC2\x85"
                                                 "6\r\n"
                                                 "[password]\r\n"
                                                 "length=8\r\n"
                                                 "use_letters_uppercase=0\r\n"
                                                 "use_letters_lowercase=0\r\n"
                                                 "use_digits=1\r\n"
                                                 "use_specialcharacters=0\r\n");
        // A folder whose name ends like a settings file passes a check of the name and fails only
        // when it is read.
        fs::create_directories(work() / "folder.qks");
    }

    fs::path home() const { return root.path() / "home"; }
    fs::path work() const { return root.path() / "work"; }
    fs::path runtime() const { return root.path() / "runtime"; }

    // The defaults describe a failed run, so a Result that was not filled in cannot pass for a
    // success.
    struct Result {
        bool finished = false;
        QProcess::ExitStatus status = QProcess::CrashExit;
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    // Starts the program with the command line; inChild runs in the new process before the
    // program does.
    void start(QProcess& program, const std::vector<std::string>& arguments, const Environment& extra = {},
               const std::function<void()>& inChild = {}) const {
        // Starts from the environment of the test process, which the program may need for its
        // libraries, and then replaces what could change the result. The order matters: removals
        // first, the test folders next, the language after them, and the caller's extra entries
        // last.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Nothing names a display or a platform: batch runs must manage without both.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        const auto put = [&](const char* name, const fs::path& path) {
            environment.insert(QString::fromLatin1(name), QString::fromStdString(pathUtf8(path)));
        };
        // Home and the XDG folders have to move together. If one still pointed at the real home
        // folder, a setting there could change the output, and files written there would escape
        // filesInHome().
        put("HOME", home());
        put("XDG_CONFIG_HOME", home() / ".config");
        put("XDG_DATA_HOME", home() / ".local" / "share");
        put("XDG_CACHE_HOME", home() / ".cache");
        put("XDG_CONFIG_DIRS", home() / "etc" / "xdg");
        put("QUILLARC_SYSTEM_ROOT", home());
        put("XDG_RUNTIME_DIR", runtime());
        // The messages compared here are the English ones, whatever the machine's language; the
        // cases of other languages name their own.
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        // Coming last, these entries replace whatever was set above. The language cases depend on
        // it: their LANGUAGE has to overwrite the "en" inserted just before.
        for (const auto& [name, value] : extra)
            environment.insert(QString::fromStdString(name), QString::fromStdString(value));

        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QString::fromStdString(pathUtf8(work())));
        // Has to be set before start(). The function runs between fork and exec in the child, so
        // what it changes, such as a resource limit, applies to the program and not to the test
        // process. It should keep to plain system calls, since the child is a copy of a process
        // that may have held locks.
        if (inChild)
            program.setChildProcessModifier(inChild);
        QStringList list;
        // The arguments go to the program as a list, without a shell. Spaces, quotes and
        // backslashes, as in the separator of the JSON test, need no quoting of their own.
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        program.start(QStringLiteral(QUILLARC_EXECUTABLE), list);
    }

    // Waits up to 60 seconds and takes the output afterwards; QProcess goes on emptying the pipes
    // while it waits, so a long output does not block the program. Check finished before the other
    // fields, since status and exit code say nothing about a program that is still running. In
    // that case the QProcess destructor kills it on return.
    Result run(const std::vector<std::string>& arguments, const Environment& extra = {},
               const std::function<void()>& inChild = {}) const {
        QProcess program;
        start(program, arguments, extra, inChild);
        Result result;
        result.finished = program.waitForFinished(60000);
        result.status = program.exitStatus();
        result.exitCode = program.exitCode();
        result.out = program.readAllStandardOutput().toStdString();
        result.err = program.readAllStandardError().toStdString();
        return result;
    }

    // Everything below the home folder, which every run must leave as empty as it found it.
    std::vector<std::string> filesInHome() const {
        // Folders are listed as well as files, so even an empty configuration folder left behind
        // would be found. The home folder itself is not an entry, and an untouched one gives an
        // empty list.
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(home()))
            found.push_back(pathUtf8(entry.path()));
        return found;
    }

    test::TempFolder root;
};

// Takes its rows through WithParamInterface, because ProgramRun is already a testing::Test;
// TestWithParam would bring in a second one.
class CommandLine : public ProgramRun, public testing::WithParamInterface<Case> {};

// Treats the line break as the end of a line, not as a separator: "777\n777\n" gives two lines,
// empty text gives none, and a lone line break gives one empty line. The tests count passwords by
// this.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            // A rest without a line break is reported and left out of the result. ADD_FAILURE is
            // used because googletest's fatal assertions need a function that returns void; the
            // caller goes on with the lines found so far.
            ADD_FAILURE() << "output does not end with a line break: " << text.substr(at);
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Checks one row in the order of how much the later checks need: the program ended, it ended
// normally, its status, its lines, its messages. The first two are fatal. The home folder comes
// last, after the program is gone and can write no more.
TEST_P(CommandLine, Run) {
    const Case& c = GetParam();
    const Result result = run(c.arguments);
    ASSERT_TRUE(result.finished) << "the program must end by itself";
    ASSERT_EQ(result.status, QProcess::NormalExit) << result.err;
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;

    const std::vector<std::string> lines = linesOf(result.out);
    // Only the help texts leave the number open. An expected 0 is a real check: it demands that a
    // refused command line prints no password.
    if (c.lines) {
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(*c.lines)) << result.out;
    }
    for (const std::string& line : lines) {
        if (c.lineLength != 0) {
            EXPECT_EQ(line.size(), c.lineLength) << line;
        }
        if (!c.line.empty()) {
            EXPECT_EQ(line, c.line);
        }
    }
    // An empty outPart is found at position 0 and so always passes. The part is searched in the
    // whole output, not per line.
    EXPECT_NE(result.out.find(c.outPart), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(c.errPart), std::string::npos) << result.err;
    // Makes the search above strict: with an empty errPart it demands no line at all, otherwise
    // exactly one. A message split over two lines, or a second message for the same fault, fails
    // here.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.errPart.empty() ? 0 : 1)
        << "nothing on success, one line per fault: " << result.err;

    EXPECT_EQ(filesInHome(), std::vector<std::string>{}) << "the program wrote into the home folder";
}

// The common beginning of the messages for a bad count. The rows add the rejected text, so they
// also check that the message repeats what the user typed.
const std::string kCountRange = "quillarc: count must be a whole number from 0 to 1000000000: ";

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    testing::Values(
        Case{"Help", {"--help"}, 0, std::nullopt, 0, "", "Usage: quillarc", ""},
        Case{"Version", {"--version"}, 0, 1, 0, "Quillarc 20.2.24", "", ""},
        Case{"ShortHelp", {"-h"}, 0, std::nullopt, 0, "", "Usage: quillarc", ""},
        Case{"ShortVersion", {"-V"}, 0, 1, 0, "Quillarc 20.2.24", "", ""},
        // Starts that would open the window are checked before it is loaded.
        Case{"ABatchOptionWithoutBatch",
             {"count=5"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: options such as this one need -batch or --entropy: count=5"},
        Case{"AnUnknownOption",
             {"--bogus"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: unknown option (see quillarc --help): --bogus"},
        Case{"AWindowStartWithoutADisplay",
             {"sevens.qks"},
             1,
             0,
             0,
             "",
             "",
             "quillarc: no display to open the window on"},
        Case{"ACountForTheFigure",
             {"--entropy", "count=3"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: count= does not apply to --entropy, which prints one figure: count=3"},
        Case{"Count", {"-batch", "count=5"}, 0, 5, 10, "", "", ""},
        Case{"CountAndLength", {"-batch", "count=3", "length=20"}, 0, 3, 20, "", "", ""},
        Case{"LengthAloneMakesOne", {"-batch", "length=7"}, 0, 1, 7, "", "", ""},
        Case{"CountZero", {"-batch", "count=0"}, 0, 0, 0, "", "", ""},
        Case{"SettingsOnlyPrintNothing", {"-batch", "sevens.qks"}, 0, 0, 0, "", "", ""},
        Case{"TheOtherBatchSwitch", {"-cl", "count=2"}, 0, 2, 10, "", "", ""},
        Case{"SettingsFile", {"-batch", "sevens.qks", "count=4"}, 0, 4, 0, "777777", "", ""},
        Case{"ALaterSettingsFileOverrides",
             {"-batch", "sevens.qks", "longer.qks", "count=2"},
             0,
             2,
             0,
             "777777777",
             "",
             ""},
        Case{"LengthOverridesTheSettings",
             {"-batch", "sevens.qks", "count=2", "length=3"},
             0,
             2,
             0,
             "777",
             "",
             ""},
        Case{"CountNotANumber", {"-batch", "count=abc"}, 2, 0, 0, "", "", kCountRange + "abc"},
        Case{"CountNegative", {"-batch", "count=-1"}, 2, 0, 0, "", "", kCountRange + "-1"},
        Case{"LengthZero",
             {"-batch", "length=0", "count=3"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: length must be a whole number from 1 to 10000: 0"},
        Case{"UnknownOption", {"-batch", "count=3", "foo=1"}, 2, 0, 0, "", "", "unknown option"},
        Case{"MissingSettingsFile",
             {"-batch", "missing.qks", "count=3"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: cannot read the settings file: missing.qks"},
        Case{"MissingSettingsFileWithoutCount",
             {"-batch", "missing.qks"},
             2,
             0,
             0,
             "",
             "",
             "cannot read the settings file: missing.qks"},
        Case{"AFolderIsNoSettingsFile",
             {"-batch", "folder.qks", "count=3"},
             2,
             0,
             0,
             "",
             "",
             "cannot read the settings file: folder.qks"},
        Case{"UnknownWord",
             {"-batch", "count=3", "word"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: unknown parameter (see quillarc --help): word"},
        Case{"AnotherFile",
             {"-batch", "notes.txt", "count=3"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: not a settings file (*.qks): notes.txt"},
        Case{"ControlCharactersNeverReachThePasswords",
             {"-batch", "controls.qks", "count=3"},
             0,
             3,
             8,
             "",
             "",
             ""},
        Case{"WordsPrintPassphrases", {"-batch", "words=4", "count=3"}, 0, 3, 0, "", "-", ""},
        Case{"PassphrasesOfASettingsFile", {"-batch", "words.qks", "count=2"}, 0, 2, 8, "", "+", ""},
        Case{"SeparatorOverridesTheSettings",
             {"-batch", "words.qks", "separator=", "count=2"},
             0,
             2,
             6,
             "",
             "",
             ""},
        Case{"ControlCharactersNeverReachThePassphrases",
             {"-batch", "escape.qks", "count=3"},
             0,
             3,
             14,
             "",
             "[1m+",
             ""},
        Case{"ASettingsFilesSeparatorKeepsThirtyTwoCharacters",
             {"-batch", "longseparator.qks", "count=2"},
             0,
             2,
             70,
             "",
             "",
             ""},
        Case{"ASeparatorBeyondThirtyTwoCharacters",
             {"-batch", "words=3", "separator=" + std::string(33, '.')},
             2,
             0,
             0,
             "",
             "",
             "quillarc: the separator may have at most 32 characters"},
        Case{"LengthMakesPasswordsDespiteTheSettings",
             {"-batch", "words.qks", "length=5"},
             0,
             1,
             5,
             "",
             "",
             ""},
        Case{"EntropyOfTheDefaults", {"--entropy"}, 0, 1, 0, "63.10", "", ""},
        Case{"EntropyOfALength", {"--entropy", "length=16"}, 0, 1, 0, "101.78", "", ""},
        // 77.5489 bits, rounded down as the window rounds them (77.5).
        Case{"EntropyOfWords", {"--entropy", "words=6"}, 0, 1, 0, "77.54", "", ""},
        Case{"EntropyOfASettingsFile", {"--entropy", "words.qks"}, 0, 1, 0, "3.00", "", ""},
        Case{"EntropyOfWordsThatRunTogetherIsABound",
             {"--entropy", "runtogether.qks"},
             0,
             1,
             0,
             "<=3.00",
             "",
             "quillarc: the words of the list can run together, so the figure is an upper bound"},
        Case{"ASeparatorMakesTheirFigureExact",
             {"--entropy", "runtogether.qks", "separator=-"},
             0,
             1,
             0,
             "3.00",
             "",
             ""},
        Case{"ABoundReachesNoTarget",
             {"-batch", "runtogether.qks", "bits=2"},
             1,
             0,
             0,
             "",
             "",
             "so no number of words is sure to reach 2 bits"},
        Case{"OneWordIsExactStill", {"--entropy", "runtogether.qks", "bits=1"}, 0, 1, 0, "1.00", "", ""},
        Case{"EntropyOfOnePossiblePassword", {"--entropy", "sevens.qks"}, 0, 1, 0, "0.00", "", ""},
        Case{"WordsOutOfRange",
             {"-batch", "words=101"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: words must be a whole number from 1 to 100: 101"},
        Case{"LengthAndWordsTogether",
             {"-batch", "words=3", "length=3"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: length= and words= cannot be used together"},
        Case{"AWordListThatCannotBeRead",
             {"-batch", "lost.qks", "count=2"},
             2,
             0,
             0,
             "",
             "",
             "missing.txt: it does not exist"},
        Case{"AWordListOfOneWord",
             {"-batch", "few.qks", "count=2"},
             2,
             0,
             0,
             "",
             "",
             "one.txt: it holds fewer than two different words"},
        Case{"AWordListWithAnOverlongWord",
             {"--entropy", "long.qks"},
             2,
             0,
             0,
             "",
             "",
             "long.txt: line 3 holds a word of more than 64 characters"},
        Case{"SettingsWithoutCharacters",
             {"-batch", "none.qks", "count=3"},
             1,
             0,
             0,
             "",
             "",
             "quillarc: the settings make no password"},
        // Two characters that may never stand twice in a row, six long: the length of
        // the settings moves to maxlength.
        Case{"RulesGiveThePool",
             {"-batch", "sevens.qks", "count=40", "rules=required: [ab]; max-consecutive: 1; maxlength: 6"},
             0,
             40,
             6,
             "",
             "ab",
             ""},
        Case{"EntropyOfRules",
             {"--entropy", "rules=required: [ab]; max-consecutive: 1; maxlength: 6"},
             0,
             1,
             0,
             "1.00",
             "",
             ""},
        Case{"RulesThatNoPasswordKeeps",
             {"-batch", "rules=allowed: [a]; max-consecutive: 1; minlength: 3"},
             1,
             0,
             0,
             "",
             "",
             "quillarc: no password keeps these rules"},
        Case{"RulesOfASite",
             {"--rules", "https://www.ae.com/login"},
             0,
             1,
             0,
             "minlength: 8; maxlength: 25; required: lower; required: upper; required: digit;",
             "",
             ""},
        Case{"RulesOfAnUnknownSite",
             {"--rules", "unknown.example"},
             1,
             0,
             0,
             "",
             "",
             "quillarc: no rules are known for this site: unknown.example"},
        Case{"PasswordsForASite", {"-batch", "site=ae.com", "count=5"}, 0, 5, 10, "", "", ""},
        // The shortest password of the default classes with at least 80 bits.
        Case{"EntropyOfATarget", {"--entropy", "bits=80"}, 0, 1, 0, "82.51", "", ""},
        Case{"PasswordsOfATarget", {"-batch", "bits=80", "count=2"}, 0, 2, 13, "", "", ""},
        // Words of a list of two: one bit each.
        Case{"WordsOfATarget", {"--entropy", "words.qks", "bits=5"}, 0, 1, 0, "5.00", "", ""},
        Case{"ATargetThatNoLengthReaches",
             {"-batch", "bits=30", "rules=allowed: [ab]; maxlength: 12"},
             1,
             0,
             0,
             "",
             "",
             "quillarc: no length that the rules allow reaches 30 bits"},
        Case{"RulesOfTheSettings", {"-batch", "runs.qks", "count=3"}, 0, 3, 12, "", "", ""},
        Case{"TheRulesSettingOfASettingsFile", {"-batch", "ab.qks", "count=5"}, 0, 5, 7, "", "ab", ""},
        Case{"ARulesSettingThatCannotBeRead",
             {"-batch", "badrules.qks"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: the rules of the settings cannot be read, at character 11"},
        Case{"AWordListChosenInAFile", {"-batch", "pairchoice.qks", "count=3"}, 0, 3, 8, "", "", ""},
        // Twelve letters of four, each two bytes in UTF-8.
        Case{"AnAnsiSettingsFileKeepsItsLetters", {"-batch", "ansi.qks", "count=3"}, 0, 3, 24, "", "", ""},
        Case{"MinimumsThatNoPasswordMeets",
             {"-batch", "minimums.qks", "count=3"},
             1,
             0,
             0,
             "",
             "",
             "quillarc: no password keeps these rules"},
        Case{"RulesThatCannotBeRead",
             {"-batch", "rules=required: [a"},
             2,
             0,
             0,
             "",
             "",
             "quillarc: the rules cannot be read, at character 11"}),
    [](const testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature, which is false in
// an ordinary build. The nesting matters: a compiler without __has_feature must not reach an
// expression that uses it. The test that limits the address space reads this constant to skip
// itself.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// The letters, the digits and 21 special characters, 83 in all. It has to match the program's
// default classes: a character added there and not here fails the runs without random numbers. The
// search uses a string_view, whose length leaves out the literal's closing NUL, so a NUL byte is
// not accepted.
bool isDefaultPoolCharacter(char c) {
    return std::string_view(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?.:,_(){}[]/\\%@#$~-+")
               .find(c) != std::string_view::npos;
}

// ---------------------------------------------------------------------------------------------
// A machine without secure random numbers: the shim preloaded into the program takes them away.

struct NoRandomCase {
    const char* name;
    ProgramRun::Environment shim; // the shim's settings
    std::vector<std::string> arguments;
    int exitCode;
    std::optional<std::size_t> lines; // nullopt: some, but fewer than asked for
    std::string err;                  // all of standard error
};

void PrintTo(const NoRandomCase& c, std::ostream* out) {
    *out << c.name;
}

class NoSecureRandom : public ProgramRun, public testing::WithParamInterface<NoRandomCase> {};

// A run that loses its random numbers may stop early, but what it has printed must be complete
// passwords, and the single message must be the whole of standard error. The shim's settings and
// the preloading reach the program as extra environment entries, so the test process keeps its own
// random numbers.
TEST_P(NoSecureRandom, EndsWithWholeLinesAndOneMessage) {
    const NoRandomCase& c = GetParam();
    Environment environment = c.shim;
    environment.emplace_back("LD_PRELOAD", QUILLARC_NO_RANDOM_SHIM);
    // AddressSanitizer wants to be loaded first; the shim only replaces a few calls of the C library.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // An extra entry replaces the inherited variable, so the options already set are repeated in
    // front and joined with a colon: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0". With none set there is no leading colon. A build
    // without the sanitizer ignores the variable.
    environment.emplace_back("ASAN_OPTIONS",
                             (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string()) +
                                 "verify_asan_link_order=0");
    const Result result = run(c.arguments, environment);
    ASSERT_TRUE(result.finished) << "the program must end by itself";
    ASSERT_EQ(result.status, QProcess::NormalExit) << result.err;
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.err, c.err);

    const std::vector<std::string> lines = linesOf(result.out);
    if (c.lines) {
        EXPECT_EQ(lines.size(), *c.lines);
    } else {
        // How many passwords are made before the numbers run out depends on how the program uses
        // its random bytes. The test therefore asks only that some were printed and that the run
        // stopped short of its 200000.
        EXPECT_GT(lines.size(), 0u);
        EXPECT_LT(lines.size(), 200000u);
    }
    for (const std::string& line : lines) {
        // A password cut off in the middle would have the wrong length here or be reported by
        // linesOf() for its missing line break. The checks are fatal, so one fault does not repeat
        // itself for thousands of lines.
        ASSERT_EQ(line.size(), 10u) << line;
        ASSERT_TRUE(std::all_of(line.begin(), line.end(), isDefaultPoolCharacter)) << line;
    }
}

// Holds the final line break because the test compares all of standard error for equality, unlike
// the partial texts of the Case table.
const std::string kNoRandomMessage =
    "quillarc: the system offers no secure random numbers, so no password can be made safely\n";

// The three rows cover a start without random numbers, which must print nothing, a failure in the
// middle, which must keep the finished lines, and the shim setting under which the run still has
// to succeed with all five passwords and no message.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoSecureRandom,
    testing::Values(
        NoRandomCase{"NeitherCallNorDevice", {}, {"-batch", "count=3"}, 1, 0, kNoRandomMessage},
        // The first blocks come from the system, then it fails for good: about a
        // hundred blocks of 4096 bytes, some 25,000 passwords.
        NoRandomCase{"FailsMidway",
                     {{"QUILLARC_SHIM_GETRANDOM_BYTES", "400000"}},
                     {"-batch", "count=200000"},
                     1,
                     std::nullopt,
                     kNoRandomMessage},
        NoRandomCase{
            "DeviceWithoutTheCall", {{"QUILLARC_SHIM_DEVICES", "open"}}, {"-batch", "count=5"}, 0, 5, ""}),
    [](const testing::TestParamInfo<NoRandomCase>& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------------
// Messages in the user's language, chosen as --help chooses its text: the fault named with the
// option, file or number filled in, and the exit status of the same run in English.

struct LanguageCase {
    const char* name;
    ProgramRun::Environment language;
    std::vector<std::string> arguments;
    int exitCode;
    std::string err; // all of standard error
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.name;
}

class TranslatedMessage : public ProgramRun, public testing::WithParamInterface<LanguageCase> {};

// Runs the same command line twice, so the English run supplies the exit status that the
// translated one has to match. The English text itself is checked only for its beginning, as its
// wording belongs to the Case table.
TEST_P(TranslatedMessage, NamesTheFaultWithTheStatusOfTheEnglishRun) {
    const LanguageCase& c = GetParam();
    // Without extra entries the LANGUAGE=en of start() stands. The second run passes the row's
    // entries, which replace it.
    const Result english = run(c.arguments);
    const Result translated = run(c.arguments, c.language);
    ASSERT_TRUE(english.finished && translated.finished) << "the program must end by itself";
    ASSERT_EQ(translated.status, QProcess::NormalExit) << translated.err;
    EXPECT_EQ(translated.err, c.err);
    // Standard output stays empty on a fault, so a script that reads passwords from it cannot take
    // a translated message for one.
    EXPECT_EQ(translated.out, "");
    EXPECT_EQ(english.exitCode, c.exitCode) << english.err;
    EXPECT_EQ(translated.exitCode, english.exitCode) << translated.err;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the prefix.
    EXPECT_EQ(english.err.rfind("quillarc: ", 0), 0u) << english.err;
    // Guards the table itself: a row whose expected text had been copied from the English message
    // would otherwise pass without a translation.
    EXPECT_NE(english.err, translated.err);
}

// One entry is enough, because gettext's LANGUAGE outranks the locale variables that the test
// machine may have set.
const ProgramRun::Environment kGerman = {{"LANGUAGE", "de"}};
const ProgramRun::Environment kChinese = {{"LANGUAGE", "zh_CN"}};
// The locale alone, as most systems set it.
const ProgramRun::Environment kRussianLocale = {
    {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ru_RU.UTF-8"}};

// The texts are complete, with the line break at the end, and show the typed option, number or
// file name filled into the translated sentence. Punctuation belongs to the translation: the
// Chinese rows have a full-width colon without a space before the value. A change of wording in a
// translation has to be repeated here.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslatedMessage,
    testing::Values(
        LanguageCase{"UnknownOptionInGerman",
                     kGerman,
                     {"--bogus"},
                     2,
                     "quillarc: unbekannte Option (siehe quillarc --help): --bogus\n"},
        LanguageCase{"UnknownBatchOptionInTheRussianLocale",
                     kRussianLocale,
                     {"-batch", "bogus=1"},
                     2,
                     "quillarc: неизвестный параметр (см. quillarc --help): bogus=1\n"},
        LanguageCase{"BadCountInChinese",
                     kChinese,
                     {"-batch", "count=many"},
                     2,
                     "quillarc: count 必须是 0 到 1000000000 之间的整数：many\n"},
        LanguageCase{"BadCountInTheRussianLocale",
                     kRussianLocale,
                     {"-batch", "count=-1"},
                     2,
                     "quillarc: значение count должно быть целым числом от 0 до 1000000000: -1\n"},
        LanguageCase{"UnreadableSettingsFileInTheRussianLocale",
                     kRussianLocale,
                     {"-batch", "missing.qks"},
                     2,
                     "quillarc: не удаётся прочитать файл настроек: missing.qks\n"},
        LanguageCase{"UnreadableSettingsFileInChinese",
                     kChinese,
                     {"-batch", "folder.qks", "count=2"},
                     2,
                     "quillarc: 无法读取设置文件：folder.qks\n"},
        LanguageCase{
            "WordTooLongInGerman",
            kGerman,
            {"-batch", "wordlist=long.txt"},
            2,
            "quillarc: die Wortliste long.txt kann nicht verwendet werden: Zeile 3 enthält ein Wort mit "
            "mehr als 64 Zeichen\n"},
        LanguageCase{"MissingWordListInChinese",
                     kChinese,
                     {"-batch", "wordlist=missing.txt"},
                     2,
                     "quillarc: 无法使用单词列表 missing.txt：文件不存在\n"}),
    [](const testing::TestParamInfo<LanguageCase>& test) { return std::string(test.param.name); });

// The language saved in the window wins over the environment, as it does for the window.
TEST_F(ProgramRun, TheWindowsLanguageSettingChoosesTheLanguageOfTheMessages) {
    // The file lies below the XDG_CONFIG_HOME that start() sets, so the program finds it as the
    // user's own setting. The run is given German in the environment and must answer in Polish,
    // which shows which of the two wins. Nothing here compares filesInHome(), since the test
    // itself has put a file there.
    test::writeFile(home() / ".config" / "Tevrano" / "Quillarc" / "lang.cfg", "lang=pl\r\n");
    const Result result = run({"-batch", "words=0"}, kGerman);
    ASSERT_TRUE(result.finished) << "the program must end by itself";
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(result.err, "quillarc: words musi być liczbą całkowitą od 1 do 100: 0\n");
}

// ---------------------------------------------------------------------------------------------
// Output for other programs: JSON objects, and NUL-ended passwords for xargs -0.

TEST_F(ProgramRun, JsonOutputParsesWithTheTextItsStrengthAndSettings) {
    // A bits value of 0 marks a row whose strength is not compared; its password is checked for
    // the eight characters that minlength and maxlength fix. The other figures equal those that
    // --entropy prints for the same length and number of words, so the two outputs have to round
    // alike.
    struct JsonCase {
        std::vector<std::string> arguments;
        const char* kind;
        double bits;
    } const cases[] = {
        {{"-batch", "count=3", "length=16", "format=json"}, "password", 101.78},
        {{"-batch", "count=3", "words=6", "separator= \"\\", "format=json"}, "passphrase", 77.54},
        {{"-batch", "count=3", "format=json",
          "rules=minlength: 8; maxlength: 8; required: digit; allowed: lower"},
         "password",
         0},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const Result result = run(c.arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::string> lines = linesOf(result.out);
        // The output is one JSON object per line, not one array, so each line has to parse by
        // itself. That also requires line breaks inside a text to be escaped.
        ASSERT_EQ(lines.size(), 3u) << result.out;
        for (const std::string& line : lines) {
            QJsonParseError fault;
            const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &fault);
            ASSERT_EQ(fault.error, QJsonParseError::NoError) << line;
            const QJsonObject object = document.object();
            // The text stands under "password" for passphrases too; only the kind inside
            // "settings" tells the two apart.
            EXPECT_FALSE(object.value(QStringLiteral("password")).toString().isEmpty()) << line;
            EXPECT_TRUE(object.value(QStringLiteral("exact")).toBool()) << line;
            EXPECT_EQ(
                object.value(QStringLiteral("settings")).toObject().value(QStringLiteral("kind")).toString(),
                QLatin1String(c.kind));
            // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the object must hold
            // the figure already rounded down to two decimals, 77.54 and not 77.5489.
            if (c.bits > 0)
                EXPECT_DOUBLE_EQ(object.value(QStringLiteral("bits")).toDouble(), c.bits) << line;
            else
                EXPECT_EQ(object.value(QStringLiteral("password")).toString().size(), 8) << line;
        }
    }
    // The separator comes back as it was given, quote and backslash included.
    const Result words = run({"-batch", "words=2", "separator= \"\\", "format=json"});
    // Words without a count make one passphrase, so the whole output is a single object and can be
    // parsed without splitting; JSON allows the line break after it.
    const QJsonObject settings = QJsonDocument::fromJson(QByteArray::fromStdString(words.out))
                                     .object()
                                     .value(QStringLiteral("settings"))
                                     .toObject();
    // The separator is three characters: a space, a quote and a backslash. The last two must be
    // escaped in JSON, and a mistake there would break the parsing or change the text.
    EXPECT_EQ(settings.value(QStringLiteral("separator")).toString(), QStringLiteral(" \"\\"));
    EXPECT_EQ(run({"-batch", "format=xml"}).exitCode, 2);
}

// Covers a word list named on the command line, without a settings file: the words it gives, a
// list that does not exist, and its clash with length=, which asks for passwords and not
// passphrases.
TEST_F(ProgramRun, AWordListFileGivesThePassphrases) {
    // Lines with a dice number and lines without one are mixed on purpose. The number must be
    // dropped: the expression below accepts "beta-alpha-gamma-beta" but nothing that contains
    // "11112".
    test::writeFile(work() / "words.txt", "11111 alpha\n11112 beta\ngamma\n");
    const Result result = run({"-batch", "wordlist=words.txt", "words=4", "count=20"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 20u);
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, std::regex("((alpha|beta|gamma)-){3}(alpha|beta|gamma)"))) << line;
    const Result missing = run({"-batch", "wordlist=missing.txt"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("missing.txt"), std::string::npos) << missing.err;
    EXPECT_EQ(run({"-batch", "wordlist=words.txt", "length=8"}).exitCode, 2);
}

// Both spellings of the option have to give the same format. The phrases contain spaces, which is
// where line-wise or word-wise splitting by other programs fails and NUL helps.
TEST_F(ProgramRun, NulOutputSplitsIntoThePasswords) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-batch", "count=4", "words=3", "separator= ", "-0"},
          std::vector<std::string>{"-batch", "count=4", "words=3", "separator= ", "format=nul"}}) {
        const Result result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Fatal because back() on an empty string is undefined.
        ASSERT_FALSE(result.out.empty());
        EXPECT_EQ(result.out.back(), '\0');
        EXPECT_EQ(result.out.find('\n'), std::string::npos);
        std::vector<std::string> parts;
        // Each NUL ends a phrase, the last one included, so the number of parts equals the number
        // of NULs. Stepping to end + 1 skips the NUL itself.
        for (std::size_t at = 0; at < result.out.size();) {
            const std::size_t end = result.out.find('\0', at);
            parts.push_back(result.out.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_EQ(parts.size(), 4u);
        // Three words have two separators between them. Another count would mean a lost separator
        // or two phrases joined into one.
        for (const std::string& phrase : parts)
            EXPECT_EQ(std::count(phrase.begin(), phrase.end(), ' '), 2) << phrase;
    }
}

// ---------------------------------------------------------------------------------------------
// Character sets too large for the memory, and core dumps.

TEST_F(ProgramRun, SetsTooLargeForTheMemoryMakeTheSettingsFileUnreadable) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space and cannot run under a limit";
    // 150 MiB of set text: the program cannot read the file and hold the set it holds within the
    // limit below.
    std::string set(150 << 20, 'x');
    // Runs through the 90 printable characters from "!" to "z". None of them is a space or a line
    // break, so the set stays one value on one line of the file.
    for (std::size_t i = 0; i < set.size(); ++i)
        set[i] = static_cast<char>('!' + i % 90);
    // The set alone is 157,286,400 bytes. Two copies of it, 314,572,800 bytes, already exceed the
    // limit of 300,000,000 set below.
    test::writeFile(work() / "big.qks", "[general]\r\nletters_uppercase=" + set + "\r\n");
    // The limit is set in the child only, so the test process keeps its memory, and it stays in
    // force when the program replaces the child. Soft and hard limit are equal, so an ordinary
    // user's program cannot raise it again.
    const Result result = run({"-batch", "big.qks", "count=2"}, {}, [] {
        const rlimit limit{300'000'000, 300'000'000};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    ASSERT_TRUE(result.finished);
    // Running out of memory has to end in the ordinary way, with the message and status of an
    // unreadable settings file, and not by an abort from an uncaught exception.
    ASSERT_EQ(result.status, QProcess::NormalExit) << result.err;
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quillarc: cannot read the settings file: big.qks\n");
}

TEST_F(ProgramRun, ALargeSettingsFileGivesThePasswordsOfItsSets) {
    // Large enough for the program to start again with large memory pages.
    const std::string set(9 << 20, 'q');
    // The other three classes are switched off and the set holds a single letter nine million
    // times over. Only one password is possible, so the output can be compared exactly although
    // the program draws at random.
    test::writeFile(work() / "large.qks", "[general]\r\nletters_lowercase=" + set +
                                              "\r\n[password]\r\nuse_letters_uppercase=0\r\n"
                                              "use_digits=0\r\nuse_specialcharacters=0\r\n");
    const Result result = run({"-batch", "large.qks", "count=2", "length=12"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Exactly two lines also show that nothing was printed twice if the program started itself
    // again along the way, and that its arguments survived.
    EXPECT_EQ(result.out, "qqqqqqqqqqqq\nqqqqqqqqqqqq\n");
    EXPECT_EQ(result.err, "");
}

// The values "offscreen" and "fusion" stand as words of their own, and a stray word is otherwise
// refused as an unknown parameter. The program therefore has to know which toolkit options take a
// value; -reverse takes none, and count=2 after it must still count. One and two hyphens both have
// to work.
TEST_F(ProgramRun, ToolkitOptionsInABatchRunAreNoMistake) {
    const Result result =
        run({"-batch", "-platform", "offscreen", "--style", "fusion", "-reverse", "count=2"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(linesOf(result.out).size(), 2u);
    EXPECT_EQ(result.err, "");
}

// Uses start() and not run(), because the program has to be examined while it is alive and would
// not end by itself within the waiting time.
TEST_F(ProgramRun, TheRunningProgramHasNoRoomForACoreDump) {
    QProcess program;
    // More passwords than the pipe takes: the program waits, alive, until it is killed.
    start(program, {"-batch", "count=1000000000"});
    // The first output shows that the program has finished its preparations and is making
    // passwords, so the limits read next are the ones in force during that work.
    ASSERT_TRUE(program.waitForReadyRead(60000)) << "the program made no password";
    // The file in /proc exists only as long as the process does, so it is read before the kill.
    // Its text is kept in a variable because the match below points into it.
    const std::string limits =
        test::readFile(fs::path("/proc") / std::to_string(program.processId()) / "limits");
    // The wait after the kill lets QProcess collect the ended child before the object is
    // destroyed.
    program.kill();
    program.waitForFinished(60000);
    std::smatch match;
    // The line reads like "Max core file size 0 0 bytes" with wide gaps; the first group is the
    // soft limit, the second the hard one. The check is fatal because without a match the groups
    // below would be empty.
    ASSERT_TRUE(std::regex_search(limits, match, std::regex(R"(Max core file size +(\S+) +(\S+))")))
        << limits;
    EXPECT_EQ(match[1], "0") << "soft limit";
    // The hard limit has to be 0 too: a process may raise its soft limit up to the hard one, but
    // without privileges it cannot raise the hard one.
    EXPECT_EQ(match[2], "0") << "hard limit";
}

} // namespace
} // namespace quillarc
