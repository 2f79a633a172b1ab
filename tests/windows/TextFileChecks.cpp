// The Win32 halves of the text library: replacing a file atomically with Win32 handles, reading
// and appending text files under names outside the ANSI code page, and the ANSI code page itself.

#include "core/text/AtomicFile.h"
#include "core/text/TextFiles.h"
#include "core/text/Utf8Path.h"
#include "tests/windows/Check.h"
#include "tests/windows/Checks.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <windows.h>

namespace quillarc::wintest {

namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Files of the folder other than the one named: what a save left behind.
int otherFiles(const fs::path& folder, const fs::path& kept) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename() == kept.filename() ? 0 : 1;
    return count;
}

} // namespace

void checkTextFiles() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const fs::path folder = fs::path(temp) / L"quillarc-text-checks";
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);

    // "Passwörter ✓.txt": the check mark is in no ANSI code page, so only wide calls reach it.
    const fs::path target = folder / utf8Path("Passw\xC3\xB6rter \xE2\x9C\x93.txt");
    check(writeFileAtomically(target, "first", error), "an atomic write creates a new file", error.message());
    checkEqual(fileBytes(target), std::string("first"), "the new file holds the bytes");
    check(writeSecretFileAtomically(target, "second\r\n", error), "an atomic write replaces the file",
          error.message());
    checkEqual(fileBytes(target), std::string("second\r\n"), "the replaced file holds the new bytes");
    checkEqual(otherFiles(folder, target), 0, "no temporary file is left beside the target");

    const std::string name = pathUtf8(folder / utf8Path("Verlauf \xE2\x9C\x93.txt"));
    check(WriteTextFile("Zeile 1\r\n", name, kCpUtf8, false, true, error), "a text file is written",
          error.message());
    check(WriteTextFile("Zeile 2 \xE2\x9C\x93\r\n", name, kCpUtf8, true, true, error), "text is appended",
          error.message());
    checkEqual(ReadTextFileAuto(name, error), std::string("Zeile 1\r\nZeile 2 \xE2\x9C\x93\r\n"),
               "the file reads back with one byte-order mark");
    checkEqual(fileBytes(utf8Path(name)).substr(0, 3), std::string("\xEF\xBB\xBF"),
               "the byte-order mark opens the file");

    // As on every system, a file that is not there reads as empty and is no error.
    error.clear();
    const std::string missing = ReadTextFile(pathUtf8(folder / "missing.txt"), kCpUtf8, error);
    check(missing.empty() && !error, "a missing file reads as empty without an error", error.message());
    // A folder is no text file: that is an error.
    ReadTextFile(pathUtf8(folder), kCpUtf8, error);
    check(static_cast<bool>(error), "reading a folder reports an error");

    // The system's ANSI code page: ASCII text passes unchanged both ways.
    checkEqual(decodeText(encodeText("Quillarc 2019", kCpAnsi, false), kCpAnsi), std::string("Quillarc 2019"),
               "text passes through the ANSI code page");

    fs::remove_all(folder, error);
}

} // namespace quillarc::wintest
