/*
 * Checks that text held as UTF-8 in memory reaches the disk in a chosen code page and comes back
 * unchanged, for replacing, appending, reading with a known code page and reading with a detected
 * one. One side of a check usually goes through raw byte helpers, so that a mistake shared by the
 * writer and the reader cannot cancel itself out. Failure tests tell a missing file, which reads
 * as empty text without error, from one that exists but cannot be read. Tests that rely on Unix
 * permissions, pipes or devices are left out on Windows.
 */
#include "core/text/TextFiles.h"
#include "tests/core/text/TextTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillarc {
namespace {

using namespace std::string_literals;
using testing_text::hex;
using testing_text::pathOf;
using testing_text::readRaw;
using testing_text::TempFolder;
using testing_text::writeRaw;

namespace fs = std::filesystem;

// Asks for the effective user id because that is the one permission checks go by. Tests that take
// rights away must skip when it is 0, since root would pass the checks they expect to fail.
bool runningAsRoot() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

class TextFilesTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so file names may repeat between tests
    // without one seeing the files of another.
    TempFolder folder_;
};

// The mark depends on both the code page and the flag: kCpUtf8 writes it when asked, kCpUtf8Bom
// writes it even with the flag off, and Windows-1252 has none to write even with the flag on.
TEST_F(TextFilesTest, WritesExactlyTheBytesTheCodePageAsksFor) {
    struct Case {
        int codePage;
        bool writeBom;
        std::string text;
        std::string bytes;
    };
    // Literals holding NUL bytes need the s suffix, or the string would end at the first NUL. Some
    // are split because a hex escape takes every hex digit after it, such as the "e" after \x9F.
    // In the ASCII case the four bytes C3 BC C3 9F are two characters, so they become two question
    // marks, not four.
    const Case cases[] = {
        {kCpUtf8, false, "line 1\r\nline 2\nK\xC3\xA4se\r", "line 1\r\nline 2\nK\xC3\xA4se\r"},
        {kCpUtf8, false, "", ""},
        {kCpUtf8, true, "x", "\xEF\xBB\xBFx"},
        {kCpUtf8Bom, false, "x", "\xEF\xBB\xBFx"},
        {kCpUtf8Bom, true, "x", "\xEF\xBB\xBFx"},
        {kCpAscii, false,
         "Gr\xC3\xBC\xC3\x9F"
         "e\r\n",
         "Gr??e\r\n"},
        {kCpUtf16LE, true, "A\n",
         "\xFF\xFE"
         "A\x00\n\x00"s},
        {kCpUtf32BE, true, "A",
         "\x00\x00\xFE\xFF\x00\x00\x00"
         "A"s},
        {kCpUtf7, true, "A", "+/v8-A"},
        {kCpWindows1252, true, "\xE2\x82\xAC", "\x80"},
    };
    for (const Case& test : cases) {
        // The same name serves every case, so each write must also remove what the case before it
        // left; the empty text, for example, has to shorten a file of several lines to zero bytes.
        const std::string file = folder_.file("out.txt");
        std::error_code error;
        ASSERT_TRUE(WriteTextFile(test.text, file, test.codePage, false, test.writeBom, error))
            << test.codePage << ": " << error.message();
        EXPECT_FALSE(error);
        EXPECT_EQ(hex(readRaw(file)), hex(test.bytes)) << test.codePage;
    }
}

TEST_F(TextFilesTest, ReplacingAFileLeavesNoOtherFileBehind) {
    const std::string file = folder_.file("settings.ini");
    writeRaw(file, "a much longer old content that must disappear completely");
    ASSERT_TRUE(WriteTextFile("new", file, kCpUtf8, false, false));
    EXPECT_EQ(readRaw(file), "new");
    // Exactly one entry may remain in the folder, so a helper file used during the replacement
    // would have to be gone by the time the call returns.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

// Each code page with a character of its own beyond ASCII.
std::string sampleFor(int codePage) {
    // Mixed line ends show that none are converted. The plus sign, tilde and backslash matter for
    // UTF-7, where a plus opens a base-64 run and the other two are not among the directly written
    // characters.
    const std::string ascii = "Passwords: x7#Lq-9!+~\\\r\nsecond line\n";
    switch (codePage) {
    case kCpAscii:
        return ascii;
    case kCpWindows1251:
        return ascii + "\xD0\x96";
    case kCpWindows1253:
        return ascii + "\xCE\xA9";
    case kCpAnsi:
    case kCpWindows1250:
    case kCpWindows1252:
    case kCpLatin1:
    case kCpLatin2:
        return ascii + "\xC3\xA4";
    // Code pages not named above get a Greek letter, a Japanese character and U+1F600, which needs
    // a surrogate pair in UTF-16. A newly offered code page that cannot hold all three needs a
    // case of its own here, or the round trip test fails.
    default:
        return ascii + "\xCE\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80";
    }
}

TEST_F(TextFilesTest, EveryOfferedCodePageRoundTripsThroughAFile) {
    for (const int codePage : CodePageList()) {
#ifdef _WIN32
        if (codePage == kCpAnsi)
            continue; // what it holds depends on the system
#endif
        const std::string text = sampleFor(codePage);
        // Reading must give the same text whether or not a mark was requested, so a mark that was
        // written may not show up as a character.
        for (const bool mark : {false, true}) {
            const std::string file = folder_.file("round trip " + std::to_string(codePage) + ".txt");
            ASSERT_TRUE(WriteTextFile(text, file, codePage, false, mark)) << codePage;
            EXPECT_EQ(ReadTextFile(file, codePage), text) << codePage << (mark ? " with mark" : "");
        }
    }
}

TEST_F(TextFilesTest, ReadingSkipsTheMarkOfTheCodePageOnly) {
    const std::string file = folder_.file("marked.txt");
    writeRaw(file, "\xEF\xBB\xBFK\xC3\xA4se");
    std::error_code error;
    EXPECT_EQ(ReadTextFile(file, kCpUtf8, error), "K\xC3\xA4se");
    EXPECT_FALSE(error);
    // Read as Windows-1252, each byte is a character: EF BB BF become U+00EF, U+00BB and U+00BF,
    // two UTF-8 bytes each, and the C3 A4 of the umlaut turns into two characters as well.
    EXPECT_EQ(ReadTextFile(file, kCpWindows1252), "\xC3\xAF\xC2\xBB\xC2\xBF"
                                                  "K\xC3\x83\xC2\xA4se")
        << "the three bytes of the mark stay, as three characters";

    // After the four mark bytes, 00 F6 01 00 in little-endian order is 0x0001F600. The first two
    // mark bytes alone would be a UTF-16LE mark, so the given code page decides how many bytes to
    // skip.
    writeRaw(file, "\xFF\xFE\x00\x00\x00\xF6\x01\x00"s);
    EXPECT_EQ(ReadTextFile(file, kCpUtf32LE), "\xF0\x9F\x98\x80")
        << "a UTF-32 file of its mark and one character";

    // Three bytes follow the mark: 41 00 is a whole unit, the letter A, while the single 42 is
    // half a unit and is dropped without failing the read.
    writeRaw(file, "\xFF\xFE"
                   "A\x00"
                   "B"s);
    EXPECT_EQ(ReadTextFile(file, kCpUtf16LE), "A") << "the incomplete unit at the end is lost";
}

TEST_F(TextFilesTest, ReadTextFileAutoUsesTheDetectedEncoding) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // FF FE 00 00 has to be recognised before the shorter FF FE, otherwise the UTF-32 file would
    // be taken for UTF-16 text starting with a NUL. The bytes F7 64 4C come back untouched,
    // although F7 cannot begin a valid UTF-8 sequence.
    const Case cases[] = {
        {"lang=de\r\n", "lang=de\r\n"},
        {"K\xC3\xA4se", "K\xC3\xA4se"},
        {"\xEF\xBB\xBFK\xC3\xA4se", "K\xC3\xA4se"},
#ifndef _WIN32
        {"K\xE4se \x80", "K\xC3\xA4se \xE2\x82\xAC"},
#endif
        {"\xFF\xFE"
         "A\x00\xE4\x00"s,
         "A\xC3\xA4"},
        {"\xFE\xFF\x00"
         "A\x00\xE4"s,
         "A\xC3\xA4"},
        {"\xFF\xFE\x00\x00"
         "A\x00\x00\x00"s,
         "A"},
        {"\x00\x00\xFE\xFF\x00\x00\x00"
         "A"s,
         "A"},
        {"+/v8-Hi +ZeU-", "Hi \xE6\x97\xA5"},
        {"\xF7\x64\x4C"
         "abc",
         "\xF7\x64\x4C"
         "abc"},
        {"x", "x"},
        {"", ""},
    };
    for (const Case& test : cases) {
        const std::string file = folder_.file("auto.txt");
        writeRaw(file, test.bytes);
        std::error_code error;
        EXPECT_EQ(hex(ReadTextFileAuto(file, error)), hex(test.text)) << hex(test.bytes);
        EXPECT_FALSE(error);
    }
}

TEST_F(TextFilesTest, MissingFilesReadAsEmptyWithoutError) {
    for (const std::string& file :
         {folder_.file("missing.txt"), folder_.file("no/such/folder/file.txt"), ""s}) {
        // Starts with an error already set, so the check below passes only if the call clears it;
        // a fresh error_code would hide a call that leaves it alone. The same is done again before
        // the second reader.
        std::error_code error = std::make_error_code(std::errc::io_error);
        EXPECT_EQ(ReadTextFile(file, kCpUtf8, error), "");
        EXPECT_FALSE(error) << file;
        error = std::make_error_code(std::errc::io_error);
        EXPECT_EQ(ReadTextFileAuto(file, error), "");
        EXPECT_FALSE(error) << file;
    }
}

TEST_F(TextFilesTest, AFileThatCannotBeReadIsAnErrorNotEmptyText) {
    const std::string folderAsFile = folder_.file("a folder");
    // A folder exists under the name but has no bytes to read. Callers must be able to tell this
    // from a missing file, so the text is empty in both cases but the error is set only here.
    fs::create_directory(pathOf(folderAsFile));
    std::error_code error;
    EXPECT_EQ(ReadTextFile(folderAsFile, kCpUtf8, error), "");
    EXPECT_TRUE(error);
    error.clear();
    EXPECT_EQ(ReadTextFileAuto(folderAsFile, error), "");
    EXPECT_TRUE(error);
}

#ifndef _WIN32
TEST_F(TextFilesTest, AFileWithoutReadPermissionIsAnError) {
    if (runningAsRoot())
        GTEST_SKIP() << "root reads every file";
    const std::string file = folder_.file("secret.txt");
    writeRaw(file, "secret");
    // Leaves the owner the right to write but not to read, so the file is still found and the
    // failure comes from opening it.
    fs::permissions(pathOf(file), fs::perms::owner_write);
    std::error_code error;
    EXPECT_EQ(ReadTextFile(file, kCpUtf8, error), "");
    EXPECT_EQ(error, std::errc::permission_denied);
}

TEST_F(TextFilesTest, PipesAndDevicesAreNotRead) {
    std::error_code error;
    // This device delivers zero bytes without end, so a reader that waits for the end of the file
    // would never return.
    EXPECT_EQ(ReadTextFile("/dev/zero", kCpUtf8, error), "");
    EXPECT_TRUE(error);
    const std::string fifo = folder_.file("pipe");
    // Mode 0600 lets the owner open the pipe, so the refusal cannot come from permissions. A plain
    // blocking open for reading would hang here, as no process has the other end open.
    ASSERT_EQ(::mkfifo(pathOf(fifo).c_str(), 0600), 0);
    error.clear();
    EXPECT_EQ(ReadTextFile(fifo, kCpUtf8, error), "") << "must not wait for a writer";
    EXPECT_TRUE(error);
}
#endif

TEST_F(TextFilesTest, WritingIntoMissingFoldersCreatesThem) {
    const std::string file = folder_.file("new/nested/folder/history.txt");
    std::error_code error;
    ASSERT_TRUE(WriteTextFile("pw1\r\npw2", file, kCpUtf8, false, false, error)) << error.message();
    EXPECT_EQ(readRaw(file), "pw1\r\npw2");

    // Appending must create the missing parent folder too, and a file that does not exist yet
    // simply starts with the appended text.
    const std::string appended = folder_.file("other/appended.txt");
    ASSERT_TRUE(WriteTextFile("x", appended, kCpUtf8, true, false, error)) << error.message();
    EXPECT_EQ(readRaw(appended), "x");
}

TEST_F(TextFilesTest, AFailedWriteReportsAndKeepsWhatWasThere) {
    const std::string folderAsTarget = folder_.file("busy");
    // The inner folder keeps the target from being empty, so a plain remove could not clear it out
    // of the way, and its survival is checked after each attempt.
    fs::create_directories(pathOf(folderAsTarget) / "inside");
    const std::string fileAsFolder = folder_.file("plain.txt");
    writeRaw(fileAsFolder, "old bytes");
    for (const bool append : {false, true}) {
        std::error_code error;
        EXPECT_FALSE(WriteTextFile("x", folderAsTarget, kCpUtf8, append, false, error)) << append;
        EXPECT_TRUE(error) << append;
        EXPECT_TRUE(fs::is_directory(pathOf(folderAsTarget) / "inside"));

        error.clear();
        // A plain file stands where a parent folder is needed, so the folder cannot be created;
        // the file must not be sacrificed to make room for it.
        EXPECT_FALSE(WriteTextFile("x", fileAsFolder + "/inner.txt", kCpUtf8, append, false, error))
            << append;
        EXPECT_TRUE(error) << append;
        EXPECT_EQ(readRaw(fileAsFolder), "old bytes");

        error.clear();
        // An empty name is an error for writing, whereas both readers treat it like a missing file
        // and report nothing.
        EXPECT_FALSE(WriteTextFile("x", "", kCpUtf8, append, false, error)) << append;
        EXPECT_TRUE(error) << append;
    }
}

#ifndef _WIN32
TEST_F(TextFilesTest, AFileInAReadOnlyFolderKeepsItsOldBytes) {
    if (runningAsRoot())
        GTEST_SKIP() << "root ignores folder permissions";
    const std::string file = folder_.file("locked/keep.txt");
    fs::create_directory(pathOf(folder_.file("locked")));
    writeRaw(file, "precious");
    // Without write permission on the folder no entry can be created or renamed in it, though the
    // file itself could still be opened and overwritten. The expected failure therefore rules out
    // replacing the bytes in place.
    fs::permissions(pathOf(folder_.file("locked")), fs::perms::owner_read | fs::perms::owner_exec);
    std::error_code error;
    EXPECT_FALSE(WriteTextFile("replacement", file, kCpUtf8, false, false, error));
    EXPECT_TRUE(error);
    // Gives the rights back so that the folder can be cleaned up. The checks before it are EXPECT
    // and not ASSERT, so this line is reached even when one of them fails.
    fs::permissions(pathOf(folder_.file("locked")), fs::perms::owner_all);
    EXPECT_EQ(readRaw(file), "precious");
}
#endif

TEST_F(TextFilesTest, AppendingWritesInPlaceWithAMarkOnlyAtTheStart) {
    struct Case {
        int codePage;
        bool writeBom;
        std::string expected;
    };
    const Case cases[] = {
        {kCpUtf8, false, "onetwo"},
        {kCpUtf8, true, "\xEF\xBB\xBFonetwo"},
        {kCpUtf8Bom, false, "\xEF\xBB\xBFonetwo"},
        {kCpUtf16LE, true,
         "\xFF\xFEo\x00n\x00"
         "e\x00t\x00w\x00o\x00"s},
        {kCpUtf7, true, "+/v8-onetwo"},
        {kCpUtf7, false, "onetwo"},
    };
    for (const Case& test : cases) {
        // Code page and flag are both part of the name, so every case starts without a file and
        // its first append is the one that may write the mark.
        const std::string file = folder_.file("appended " + std::to_string(test.codePage) +
                                              (test.writeBom ? " mark" : "") + ".txt");
        ASSERT_TRUE(WriteTextFile("one", file, test.codePage, true, test.writeBom)) << test.codePage;
        // The file already has content now, so the mark must not be repeated even though the same
        // flag is passed; otherwise it would stand between "one" and "two".
        ASSERT_TRUE(WriteTextFile("two", file, test.codePage, true, test.writeBom)) << test.codePage;
        EXPECT_EQ(hex(readRaw(file)), hex(test.expected)) << test.codePage;
        EXPECT_EQ(ReadTextFile(file, test.codePage), "onetwo") << test.codePage;
    }
}

// Every UTF-7 piece ends its base-64 run, so appending to a file never runs into an open run.
TEST_F(TextFilesTest, AppendedUtf7PiecesReadBackAsOneText) {
    const std::string file = folder_.file("utf7.txt");
    // The character is written as the run +ZeU- after the mark. If the run stayed open, the
    // letters abc of the next piece would be decoded as base-64 digits, because all three belong
    // to that alphabet.
    ASSERT_TRUE(WriteTextFile("\xE6\x97\xA5", file, kCpUtf7, true, true));
    ASSERT_TRUE(WriteTextFile("abc", file, kCpUtf7, true, true));
    EXPECT_EQ(ReadTextFile(file, kCpUtf7), "\xE6\x97\xA5"
                                           "abc");
    EXPECT_EQ(ReadTextFileAuto(file), "\xE6\x97\xA5"
                                      "abc");
}

TEST_F(TextFilesTest, Utf8FileNames) {
    const std::string file = folder_.file("Gr\xC3\xBC\xC3\x9F"
                                          "e \xE6\x97\xA5\xE6\x9C\xAC/K\xC3\xA4se.txt");
    ASSERT_TRUE(WriteTextFile("content", file, kCpUtf8, false, false));
    // Looks for the file through paths built apart from the name that was passed in, to show that
    // its bytes were understood as UTF-8 for the folder as well as for the file.
    EXPECT_TRUE(fs::exists(folder_.path() / fs::path(u8"Grüße 日本") / fs::path(u8"Käse.txt")));
    EXPECT_EQ(ReadTextFile(file, kCpUtf8), "content");
}

} // namespace
} // namespace quillarc
