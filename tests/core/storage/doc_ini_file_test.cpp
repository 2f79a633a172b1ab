// Loading and saving documents as files.

#include "core/storage/IniDocument.h"
#include "core/text/TextFiles.h"
#include "core/text/Utf8Path.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quillarc {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// Already in normal form, with CR LF after each line, so both GetText and the saved bytes can be
// compared with it directly. It covers a comment, a non-ASCII value and a line break stored as the
// four characters \r\n, backslashes included.
const std::string kSettings = "#settings\r\n[s]\r\nk=\xC3\xBC\r\nn=a\\r\\nb\r\n";

TEST(DocIniFile, SaveWritesTheTextAsUtf8WithoutMarkAndCreatesFolders) {
    TempFolder folder;
    IniDocument document;
    document.SetText(kSettings);
    // Neither "new" nor "deeper" exists yet, so the save has to create two levels.
    const std::string file = folder.file("new/deeper/start.qks");
    std::error_code error;
    ASSERT_TRUE(document.SaveToFile(file, error)) << error.message();
    // A byte-for-byte match, which also rules out a byte-order mark at the front.
    EXPECT_EQ(readFile(file), kSettings);

    IniDocument loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file, error)) << error.message();
    EXPECT_FALSE(error);
    EXPECT_EQ(loaded.GetText(), kSettings);
    // The escaped break in the file reads back as a real CR LF.
    EXPECT_EQ(loaded.ReadString("s", "n", "-"), "a\r\nb");
    EXPECT_EQ(IniDocument::CreateFromFile(file).ReadString("s", "k", "-"), "\xC3\xBC");
}

TEST(DocIniFile, SaveReplacesAnOldFile) {
    TempFolder folder;
    const std::string file = folder.file("start.qks");
    // Much longer than the 10 bytes saved below. Writing over it without cutting it off would
    // leave 4990 of the old characters behind.
    writeFile(file, std::string(5000, 'x'));
    IniDocument document;
    document.WriteString("s", "k", "v");
    ASSERT_TRUE(document.SaveToFile(file));
    EXPECT_EQ(readFile(file), "[s]\r\nk=v\r\n");
}

TEST(DocIniFile, EmptyDocumentSavesAnEmptyFile) {
    TempFolder folder;
    const std::string file = folder.file("empty.qks");
    writeFile(file, "old");
    EXPECT_TRUE(IniDocument().SaveToFile(file));
    EXPECT_EQ(readFile(file), "");
    // Saving nothing must leave an empty file in place, not remove the old one.
    EXPECT_TRUE(fs::is_regular_file(utf8Path(file)));
}

// A save that cannot complete leaves whatever stood at the target.
TEST(DocIniFile, FailedSaveLeavesTheOldContent) {
    TempFolder folder;
    IniDocument document;
    document.WriteString("s", "k", "v");
    std::error_code error;

    // A directory with something in it stands at the target path, so no file can take its place.
    const fs::path directory = folder.path() / "start.qks";
    writeFile(directory / "inside.txt", "precious");
    EXPECT_FALSE(document.SaveToFile(pathUtf8(directory), error));
    EXPECT_TRUE(error);
    EXPECT_EQ(readFile(directory / "inside.txt"), "precious");

    // A file where the folder should be: the folder cannot be made.
    const fs::path blocker = folder.path() / "blocker";
    writeFile(blocker, "old bytes");
    EXPECT_FALSE(document.SaveToFile(pathUtf8(blocker / "start.qks"), error));
    EXPECT_TRUE(error);
    EXPECT_EQ(readFile(blocker), "old bytes");

#ifndef _WIN32
    // Root ignores permission bits, so the save would succeed and the case would prove nothing.
    if (::geteuid() != 0) {
        const fs::path locked = folder.path() / "locked";
        writeFile(locked / "start.qks", "old settings");
        // The folder can be read and entered but takes no new entries, while the old file's own
        // permissions are untouched. The save is expected to fail all the same, so it must not
        // fall back to overwriting that file in place.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(document.SaveToFile(pathUtf8(locked / "start.qks"), error));
        // Write permission must return before entries in this folder can be removed again.
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_EQ(readFile(locked / "start.qks"), "old settings");
    }
#endif
    // The names allowed are those the test made itself, so a partly written helper file left by a
    // failed save shows up here.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "start.qks" || name == "inside.txt" || name == "blocker" || name == "locked")
            << "left behind: " << name;
    }
}

TEST(DocIniFile, LoadFailuresLeaveTheDocumentUnchanged) {
    TempFolder folder;
    writeFile(folder.path() / "empty.qks", "");
    fs::create_directories(folder.path() / "folder.qks");
    struct Case {
        const char* name;
        bool errorExpected;
    };
    // A missing or empty file makes the load return false without an error; only the directory
    // reports one. Callers who need the difference must look at the error code, not just the
    // result.
    const Case cases[] = {{"missing.qks", false}, {"empty.qks", false}, {"folder.qks", true}};
    for (const Case& c : cases) {
        IniDocument document;
        document.SetText("[s]\r\nk=v\r\n");
        // Starts with an unrelated error, so the two cases without one pass only if the load
        // clears it.
        std::error_code error = std::make_error_code(std::errc::interrupted);
        EXPECT_FALSE(document.LoadFromFile(folder.file(c.name), error)) << c.name;
        EXPECT_EQ(static_cast<bool>(error), c.errorExpected) << c.name << ": " << error.message();
        EXPECT_EQ(document.GetText(), "[s]\r\nk=v\r\n") << c.name;
        EXPECT_FALSE(document.LoadFromFile(folder.file(c.name))) << c.name;
    }
}

#ifndef _WIN32
TEST(DocIniFile, UnreadableFileReportsItsError) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempFolder folder;
    const fs::path file = folder.path() / "secret.qks";
    writeFile(file, kSettings);
    fs::permissions(file, fs::perms::none);
    IniDocument document;
    std::error_code error;
    EXPECT_FALSE(document.LoadFromFile(pathUtf8(file), error));
    // Compared with the portable condition, so the platform's own error number does not matter.
    EXPECT_EQ(error, std::errc::permission_denied) << error.message();
    EXPECT_EQ(document.GetText(), "");
}
#endif

TEST(DocIniFile, LoadSkipsAUtf8MarkAndMergesIntoWhatIsThere) {
    TempFolder folder;
    const std::string file = folder.file("marked.qks");
    // The mark has to go before parsing: left in place, the first line would not begin with a
    // bracket, and k=new would stand before any header and become a comment.
    writeFile(file, "\xEF\xBB\xBF[s]\r\nk=new\r\n[t]\r\nx=1");
    IniDocument document;
    document.SetText("[s]\r\nk=old\r\nj=gone\r\n[u]\r\ny=2");
    ASSERT_TRUE(document.LoadFromFile(file));
    // Section s is in both, so its keys are replaced as a whole and j disappears. Section u is
    // absent from the file and stays, and t is appended at the end.
    EXPECT_EQ(document.GetText(), "[s]\r\nk=new\r\n[u]\r\ny=2\r\n[t]\r\nx=1\r\n");
}

// Editors save a settings file in UTF-16 or UTF-32 with a byte-order mark; such a file holds the
// same settings. Without a mark UTF-8 stays as it is, and bytes that are not UTF-8 are the
// "ANSI" text that Windows editors write: Windows-1252, not bytes to drop.
TEST(DocIniFile, LoadReadsEveryUnicodeFormByItsByteOrderMark) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expectedK;
    };
    // C4 followed by D6 is not valid UTF-8, which sends the text to the Windows-1252 reading. Byte
    // 80 tells that code page from real Latin-1, despite the variable's name: it is the euro sign,
    // E2 82 AC in UTF-8.
    const std::string latin1 = "[s]\r\nk=\xC4\xD6\xDC\xC9 \x80\r\n";
    const Case cases[] = {
        {"utf-8", kSettings, "\xC3\xBC"},
        {"utf-8 with mark", encodeText(kSettings, kCpUtf8, true), "\xC3\xBC"},
        {"utf-16 le", encodeText(kSettings, kCpUtf16LE, true), "\xC3\xBC"},
        {"utf-16 be", encodeText(kSettings, kCpUtf16BE, true), "\xC3\xBC"},
        {"utf-32 le", encodeText(kSettings, kCpUtf32LE, true), "\xC3\xBC"},
        {"utf-32 be", encodeText(kSettings, kCpUtf32BE, true), "\xC3\xBC"},
        {"windows-1252 without a mark", latin1, "\xC3\x84\xC3\x96\xC3\x9C\xC3\x89 \xE2\x82\xAC"},
    };
    TempFolder folder;
    const std::string file = folder.file("settings.qks");
    for (const Case& c : cases) {
        writeFile(file, c.bytes);
        IniDocument document;
        ASSERT_TRUE(document.LoadFromFile(file)) << c.name;
        EXPECT_EQ(document.ReadString("s", "k", "-"), c.expectedK) << c.name;
        // The Windows-1252 text has neither the comment nor the key n, so these two checks cannot
        // apply to it.
        if (c.bytes != latin1) {
            EXPECT_EQ(document.GetText(), kSettings) << c.name;
            EXPECT_EQ(document.ReadString("s", "n", "-"), "a\r\nb") << c.name;
        }
    }
}

TEST(DocIniFile, Utf8FileNames) {
    TempFolder folder;
    // Two-byte and three-byte characters appear in the folder name and a two-byte one in the file
    // name, so both folder creation and file opening have to convert the path.
    const std::string file = folder.file("\xC3\xBC\xE6\x97\xA5/Einstellungen \xC3\xA4.qks");
    IniDocument document;
    document.WriteString("s", "k", "v");
    ASSERT_TRUE(document.SaveToFile(file));
    EXPECT_EQ(IniDocument::CreateFromFile(file).ReadString("s", "k", "-"), "v");
}

} // namespace
} // namespace quillarc
