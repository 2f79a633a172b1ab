// Settings files as a batch run meets them: saved by an editor in another Unicode form, or not
// settings at all. The real program, in a folder of its own.
#include "core/text/TextFiles.h"
#include "tests/support/SettingsSamples.h"
#include "tests/support/TestFiles.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace quillarc {
namespace {

using namespace std::string_literals;

const std::string kSevens(test::kSevensSettings);

struct Case {
    const char* name;
    std::string bytes;
    int exitCode;
    std::string out;
    std::string err;
};

// Googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Case. Without it a row would be shown as a dump of the struct's memory.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class BatchSettingsFile : public testing::TestWithParam<Case> {};

TEST_P(BatchSettingsFile, LoadsItsSettingsOrEndsWithTheMessage) {
    const Case& c = GetParam();
    test::TempFolder work;
    // Every row runs in its own TempFolder, so the fixed name file.qks meets no file of another
    // row. The same name stands in kNotLoaded.
    test::writeFile(work.path() / "file.qks", c.bytes);

    QProcess program;
    // English messages, whatever the machine's language or a language setting in the home
    // folder of the person running the tests.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(pathUtf8(work.path() / "home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QString::fromStdString(pathUtf8(work.path() / "home" / ".config")));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(pathUtf8(work.path())));
    program.start(QStringLiteral(QUILLARC_EXECUTABLE),
                  {QStringLiteral("-batch"), QStringLiteral("file.qks"), QStringLiteral("count=2")});
    // The fatal checks come first: an exit code has a meaning only for a program that has finished
    // normally, so a hang beyond 60 seconds or a crash ends the test before the comparisons.
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program must end by itself";
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.exitCode);
    EXPECT_EQ(program.readAllStandardOutput().toStdString(), c.out);
    EXPECT_EQ(program.readAllStandardError().toStdString(), c.err);
}

const std::string kPasswords = "777777\n777777\n";
const std::string kNotLoaded = "quillarc: cannot read the settings file: file.qks\n";

// Six rows hold the same settings in different encodings and must print the same two passwords;
// three hold nothing to load and must end with status 2. BinaryJunk needs the s suffix, because
// its bytes contain NULs and a string made from a plain literal would stop at the first.
// OnlyForeignSections uses the keys digits and length under other sections, so a key counts only
// together with its section.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchSettingsFile,
    testing::Values(
        Case{"Utf8", kSevens, 0, kPasswords, ""},
        Case{"Utf8WithMark", encodeText(kSevens, kCpUtf8, true), 0, kPasswords, ""},
        Case{"Utf16LittleEndian", encodeText(kSevens, kCpUtf16LE, true), 0, kPasswords, ""},
        Case{"Utf16BigEndian", encodeText(kSevens, kCpUtf16BE, true), 0, kPasswords, ""},
        Case{"Utf32LittleEndian", encodeText(kSevens, kCpUtf32LE, true), 0, kPasswords, ""},
        Case{"Utf32BigEndian", encodeText(kSevens, kCpUtf32BE, true), 0, kPasswords, ""},
        Case{"BinaryJunk", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06"s, 2, "", kNotLoaded},
        Case{"Empty", "", 2, "", kNotLoaded},
        Case{"OnlyForeignSections", "[colors]\r\ndigits=7\r\n[window]\r\nlength=6\r\n", 2, "", kNotLoaded}),
    [](const testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

} // namespace
} // namespace quillarc
