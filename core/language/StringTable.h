#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

// Number of entries of the string table: 0 is always empty, 1 to 761 belong to the
// framework, 762 to 881 are the program's own texts (from 828 on, the command line's messages).
inline constexpr int kStringTableSize = 882;
inline constexpr int kFrameworkStringCount = 762;
inline constexpr int kFirstProgramString = 762;

// The process-wide table of user-visible texts, UTF-8, indexed by string ID. Filled by
// LoadLanguage; every caption is read from it at the moment it is set.
extern std::vector<std::string> StringTable;

// Reads one entry; IDs outside the table give the empty text.
const std::string& Str(int id);

// The program's filler for its own texts, called with the language number at the end of
// every LoadLanguage.
using ProgramStringsHookProc = void (*)(int languageNumber);
extern ProgramStringsHookProc ProgramStringsHook;

// Fills StringTable for a language number: English first, then the language's own texts
// over them, so every text the language lacks stays English; then the program's hook.
void LoadLanguage(int languageNumber);

// One entry of a text data file.
struct StringEntry {
    int id = 0;
    std::string text;
};

// Parses a text data file: one entry per line, "id<TAB>text"; empty lines and lines that
// start with "#" are skipped. In the text, "\n", "\r", "\t" and "\\" stand for a line
// feed, a carriage return, a tab and a backslash. Lines that do not parse are skipped.
std::vector<StringEntry> parseStringData(std::string_view data);

// Writes the entries whose IDs lie in [firstId, endId) into StringTable, growing it to
// endId entries first; other entries are ignored.
void applyStrings(const std::vector<StringEntry>& entries, int firstId, int endId);

} // namespace quillarc
