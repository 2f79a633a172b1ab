/*
 * Checks the numbered text table from raw data to finished languages: text lines are parsed into
 * entries, entries are merged into a range of the table, and LoadLanguage refills the table and
 * calls the program's hook. StringTable and ProgramStringsHook are globals shared by these tests,
 * so a hook must be set before LoadLanguage and cleared again afterwards. The last test compares
 * the placeholders of the translations with those of the English texts.
 */
#include "core/language/Languages.h"
#include "core/language/StringTable.h"
#include "core/program/ProgramStrings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillarc {
namespace {

TEST(StringData, ParsesEntriesEscapesAndSkipsWhatIsNoEntry) {
    const auto entries = parseStringData("# comment\n"
                                         "1\tInformation\r\n"
                                         "\n"
                                         "no tab here\n"
                                         "12x\tbad number\n"
                                         "117\tline\\none\\ttab\\\\slash \\q kept\n"
                                         "2\t");
    // Seven lines give three entries: the comment, the empty line, the line without a tab and the
    // number "12x" are dropped, while "2" with nothing after its tab counts as an empty text.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, 1);
    EXPECT_EQ(entries[0].text, "Information");
    EXPECT_EQ(entries[1].id, 117);
    EXPECT_EQ(entries[1].text, "line\none\ttab\\slash \\q kept");
    EXPECT_EQ(entries[2].id, 2);
    EXPECT_EQ(entries[2].text, "");
}

TEST(StringData, ApplyKeepsToItsRange) {
    StringTable.assign(10, "old");
    // Only 5 and 9 lie within the range from 5 up to 12; the table grows from 10 to 12 entries,
    // and ID 0 keeps its old text although an entry for it is given.
    applyStrings({{0, "zero"}, {5, "five"}, {9, "nine"}, {20, "twenty"}, {-1, "minus"}}, 5, 12);
    ASSERT_EQ(StringTable.size(), 12u);
    EXPECT_EQ(StringTable[0], "old");
    EXPECT_EQ(StringTable[5], "five");
    EXPECT_EQ(StringTable[9], "nine");
    EXPECT_EQ(Str(20), "");
    EXPECT_EQ(Str(-1), "");
}

int hookCalls = 0;
int hookLanguage = -1;

void recordingHook(int language) {
    ++hookCalls;
    hookLanguage = language;
    // Indexing a vector past its size is undefined, so the table must be long enough before entry
    // 762 is written.
    StringTable.resize(kStringTableSize);
    StringTable[762] = "from hook";
}

TEST(LoadLanguage, FillsEnglishFixedEntriesAndCallsTheProgramHook) {
    StringTable.assign(3, "stale");
    ProgramStringsHook = recordingHook;
    hookCalls = 0;
    LoadLanguage(0);
    // Cleared before the first ASSERT, which would leave the test early and keep the hook set for
    // later tests.
    ProgramStringsHook = nullptr;

    ASSERT_EQ(StringTable.size(), static_cast<std::size_t>(kStringTableSize));
    EXPECT_EQ(Str(0), "");
    EXPECT_EQ(Str(1), "Information");
    EXPECT_EQ(Str(7), "Error");
    EXPECT_EQ(Str(152), "Create");
    EXPECT_EQ(Str(442), "Clipboard");
    EXPECT_EQ(Str(746), "English");
    EXPECT_EQ(Str(749), "Русский");
    EXPECT_EQ(Str(756), "URL-Encode (ab cd -> ab%20cd)");
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(hookLanguage, 0);
    EXPECT_EQ(Str(762), "from hook");
}

TEST(LoadLanguage, LanguageWithoutOwnTextsShowsEnglish) {
    ProgramStringsHook = nullptr;
    LoadLanguage(11);
    EXPECT_EQ(Str(174), "Exit");
    EXPECT_EQ(Str(0), "");
}

// The numbered placeholders of a text (%1 to %9), sorted: what the program fills in.
std::vector<std::string> placeholdersOf(const std::string& text) {
    // Repeats are kept and order is not: "%2 %1 %1" gives %1, %1, %2, so a translation may reorder
    // placeholders but not drop a repeated one.
    std::vector<std::string> found;
    for (std::size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size();
         at = text.find('%', at + 1)) {
        if (text[at + 1] >= '1' && text[at + 1] <= '9')
            found.push_back(text.substr(at, 2));
    }
    std::sort(found.begin(), found.end());
    return found;
}

class ProgramTexts : public testing::Test {
protected:
    void SetUp() override { ProgramStringsHook = FillProgramStrings; }
    void TearDown() override {
        ProgramStringsHook = nullptr;
        LoadLanguage(kLanguageEnglish);
    }
};

// A translation that drops, adds or mistypes a placeholder shows a raw "%2" or loses the file,
// number or reason that the message names. That every text is there at all, string_usage_tests
// checks.
TEST_F(ProgramTexts, EveryOfferedLanguageHasThePlaceholdersOfTheEnglishText) {
    LoadLanguage(kLanguageEnglish);
    // A copy, because each later LoadLanguage overwrites the global table.
    const std::vector<std::string> english = StringTable;
    // Guards against an empty pass: without loaded texts, the loop would compare nothing with
    // nothing and succeed.
    ASSERT_EQ(placeholdersOf(english[834]), (std::vector<std::string>{"%1", "%2", "%3", "%4"}));
    for (const int language : {kLanguageGerman, kLanguageSpanish, kLanguageFrench, kLanguagePolish,
                               kLanguageRussian, kLanguageSimplifiedChinese}) {
        LoadLanguage(language);
        for (int id = kFirstProgramString; id < kStringTableSize; ++id) {
            EXPECT_EQ(placeholdersOf(Str(id)), placeholdersOf(english[static_cast<std::size_t>(id)]))
                << "ID " << id << " in " << LanguageCode(language) << ": " << Str(id);
        }
    }
}

} // namespace
} // namespace quillarc
