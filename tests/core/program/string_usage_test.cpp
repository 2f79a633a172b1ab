// Every string ID the code reads must have a text in English and a translation in each of
// the other languages this program offers. IDs are found in the source tree wherever code
// names them: uiText(N) or Str(N), a constant kStringId… = N, or a settings declaration
// (SettingsAddTab(N, …), SettingsAddLabel(tab, N, …), SettingsAddCustomInput(tab, N, …)).
#include "core/language/Languages.h"
#include "core/language/StringTable.h"
#include "core/program/ProgramStrings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace quillarc {
namespace {

namespace fs = std::filesystem;

std::set<int> stringIdsUsedInCode() {
    static const std::regex use(R"(\b(?:uiText|Str)\(\s*(\d+)\s*\))"
                                R"(|\bkStringId\w*\s*=\s*(\d+))"
                                R"(|\bSettingsAddTab\(\s*(\d+))"
                                R"(|\bSettingsAdd(?:Label|CustomInput)\(\s*\w+\s*,\s*(\d+))");
    std::set<int> ids;
    for (const char* folder : {"app", "core", "gui"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUILLARC_SOURCE_DIR) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            for (auto it = std::sregex_iterator(text.begin(), text.end(), use); it != std::sregex_iterator();
                 ++it) {
                for (std::size_t group = 1; group < it->size(); ++group) {
                    if ((*it)[group].matched)
                        ids.insert(std::stoi((*it)[group]));
                }
            }
        }
    }
    return ids;
}

// Texts that are rightly the same word as in English.
const std::map<int, std::set<int>> kSameAsEnglish = {
    {kLanguageGerman, {1, 143, 191, 641, 760}}, // Information, OK, Status, Software, Version
    // Error, General, No, and the strength line, whose "bits" is the Spanish and French word too
    {kLanguageSpanish, {7, 14, 145, 778, 779, 825}},
    {kLanguageFrench,
     {1, 2, 5, 19, 143, 760, 778, 779, 783, 825}}, // Information, Confirmation, Notification, Options, OK, Version, Excellent
    {kLanguagePolish, {143}},  // OK
    {kLanguageRussian, {143}}, // OK
    {kLanguageSimplifiedChinese, {}},
};

class StringUsage : public testing::Test {
protected:
    void SetUp() override { ProgramStringsHook = FillProgramStrings; }
    void TearDown() override { LoadLanguage(kLanguageEnglish); }
};

TEST_F(StringUsage, EveryUsedIdIsTextedInEnglishAndTranslatedInEveryOfferedLanguage) {
    const std::set<int> used = stringIdsUsedInCode();
    ASSERT_GT(used.size(), 20u) << "the scan found hardly any IDs: has the way code reads the table changed?";

    LoadLanguage(kLanguageEnglish);
    const std::vector<std::string> english = StringTable;
    for (const int id : used) {
        ASSERT_GE(id, 1);
        ASSERT_LT(id, kStringTableSize);
        EXPECT_FALSE(english[static_cast<std::size_t>(id)].empty()) << "ID " << id << " is empty in English";
    }

    for (const auto& [language, same] : kSameAsEnglish) {
        LoadLanguage(language);
        for (const int id : used) {
            const std::string& text = Str(id);
            EXPECT_FALSE(text.empty()) << "ID " << id << " is empty in " << LanguageCode(language);
            if (!same.contains(id)) {
                EXPECT_NE(text, english[static_cast<std::size_t>(id)])
                    << "ID " << id << " is still English in " << LanguageCode(language);
            }
        }
    }
}

TEST_F(StringUsage, ProgramTextsExistInEveryOfferedLanguage) {
    LoadLanguage(kLanguageEnglish);
    const std::vector<std::string> english = StringTable;
    for (const auto& [language, same] : kSameAsEnglish) {
        LoadLanguage(language);
        for (int id = kFirstProgramString; id < kStringTableSize; ++id) {
            EXPECT_FALSE(Str(id).empty()) << "ID " << id << " in " << LanguageCode(language);
            if (!same.contains(id)) {
                EXPECT_NE(Str(id), english[static_cast<std::size_t>(id)])
                    << "ID " << id << " in " << LanguageCode(language);
            }
        }
    }
    // Languages without program texts of their own show the English ones.
    LoadLanguage(kLanguageDanish);
    EXPECT_EQ(Str(762), "Password");
}

} // namespace
} // namespace quillarc
