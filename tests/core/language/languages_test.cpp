/*
 * Checks how a display language is numbered, chosen at start, read from its stored setting and
 * turned into texts. The choice runs from a stored value, or else the system's identifier, to a
 * language number, with English where nothing offered matches. Loading a number then fills the
 * global string table, including entries put together from others. The program folder, the
 * configuration path and the loaded language are shared by the whole process, so the fixtures set
 * or restore them around their tests.
 */
#include "core/language/Languages.h"
#include "core/language/StringTable.h"
#include "core/storage/ConfigFolders.h"
#include "tests/support/TestFiles.h"

#include <array>
#include <gtest/gtest.h>

namespace quillarc {
namespace {

// Two numberings exist side by side: the fixed language number and the ordinal of DisplayLanguage.
// The test goes both ways between them, so that neither can be passed for the other unnoticed.
TEST(Languages, NumbersCodesAndNamesStayApart) {
    struct Case {
        int number;
        const char* code;
        const char* iso;
        DisplayLanguage member;
    };
    const std::array cases{
        Case{0, "EN", "en", langEN},     Case{1, "DE", "de", langDE},  Case{2, "DA", "da", langDA},
        Case{3, "PTBR", "pt", langPTBR}, Case{4, "ES", "es", langES},  Case{5, "ZHSIMP", "zh", langZHSIMP},
        Case{6, "FR", "fr", langFR},     Case{7, "RU", "ru", langRU},  Case{8, "NL", "nl", langNL},
        Case{9, "IT", "it", langIT},     Case{10, "JA", "ja", langJA}, Case{11, "SR", "sr", langSR},
        Case{12, "PL", "pl", langPL}};
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageCode(c.number), c.code);
        EXPECT_EQ(LanguageIsoCode(c.number, false), c.iso);
        EXPECT_EQ(LanguageNumberOf(c.member), c.number) << c.code;
        EXPECT_EQ(LanguageOrdinalOf(c.number), c.member) << c.code;
    }
    EXPECT_EQ(LanguageIsoCode(5, true), "ZH");
    // 13 is the first number past the last language, 12. Each lookup answers with its own marker
    // for "none" instead of reading beyond its table.
    for (const int outside : {-1, 13, 99}) {
        EXPECT_EQ(LanguageCode(outside), "");
        EXPECT_EQ(LanguageIsoCode(outside, false), "xx");
        EXPECT_EQ(LanguageIsoCode(outside, true), "XX");
        EXPECT_EQ(LanguageNativeName(outside), "");
        EXPECT_EQ(LanguageNumberOf(outside), -1);
    }
}

TEST(Languages, ThisProgramOffersSevenInDisplayOrder) {
    std::vector<std::string> offered;
    const LanguageSet enabled = programLanguages();
    // The set and the native names are indexed by ordinal, not by language number. Going up the
    // ordinals yields Polski, Русский, 简体中文, whose language numbers are 12, 7 and 5.
    for (int ordinal = 0; ordinal < kLanguageCount; ++ordinal) {
        if (enabled.test(static_cast<std::size_t>(ordinal)))
            offered.push_back(LanguageNativeName(ordinal));
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"English", "Deutsch", "Español", "Français", "Polski",
                                                 "Русский", "简体中文"}));
    EXPECT_EQ(defaultLanguages(), languageSet({langEN, langDE}));
}

// Any stored text settles the matter, even one that is unknown or not offered: "xx" on a German
// system gives English, not German. The system's language counts only when nothing is stored.
TEST(StartLanguage, StoredValueFirstThenTheSystem) {
    struct Case {
        const char* stored;
        const char* identifier;
        const char* fallback;
        int expected;
    };
    const std::array cases{
        Case{"ru", "en_US", "en", kLanguageRussian},
        Case{"sr", "de_DE", "de", kLanguageEnglish}, // a stored value replaces the system's language
        Case{"DE", "fr_FR", "fr", kLanguageGerman},  // the value is lower-cased before matching
        Case{"zhsimp", "", "", kLanguageSimplifiedChinese},
        Case{"pl", "", "", kLanguagePolish},
        Case{"xx", "de_DE", "de", kLanguageEnglish},
        Case{"", "de_DE", "de", kLanguageGerman},
        Case{"", "es_MX", "es", kLanguageSpanish},
        Case{"", "fr_CA", "fr", kLanguageFrench},
        Case{"", "zh_CN", "zh", kLanguageSimplifiedChinese},
        Case{"", "ru_RU", "ru", kLanguageRussian},
        Case{"", "pl_PL", "pl", kLanguagePolish},
        Case{"", "it_IT", "it", kLanguageEnglish}, // not offered by this program
        Case{"", "", "", kLanguageEnglish},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseStartLanguageNumber(c.stored, c.identifier, c.fallback, programLanguages()),
                  c.expected)
            << "stored '" << c.stored << "', system " << c.identifier;
    }
}

TEST(StartLanguage, SubstringTestsInTheirOrderLastOneWins) {
    // With every language enabled, the results show the matching alone; the one call with
    // programLanguages() shows that a match which is not offered falls back to English.
    LanguageSet all;
    all.set();
    EXPECT_EQ(languageForIdentifier("pt_PT", "pt", all), kLanguageEnglish);
    EXPECT_EQ(languageForIdentifier("pt_BR", "pt", all), kLanguageBrazilianPortuguese);
    EXPECT_EQ(languageForIdentifier("pt_BR", "pt", programLanguages()), kLanguageEnglish);
    EXPECT_EQ(languageForIdentifier("sr_RS", "sr", all), kLanguageSerbian);
    EXPECT_EQ(languageForIdentifier("ja_JP", "ja", all), kLanguageJapanese);
    // "ptbr" contains "pt" and "br"; "dansk" holds "da" only.
    EXPECT_EQ(languageForIdentifier("ptbr", "", all), kLanguageBrazilianPortuguese);
    // "es" and "de" both match "de_es": German is tested later and wins.
    EXPECT_EQ(languageForIdentifier("de_ES", "", all), kLanguageGerman);
}

// Gives each test empty folders of its own for both places a language can be stored, so the
// settings of the user running the tests stay out of it.
class StoredLanguageTest : public testing::Test {
protected:
    void SetUp() override { setProgramFolderForTests(programFolder.file("")); }
    // Runs after a failed assertion too, so the override does not reach later tests.
    void TearDown() override { setProgramFolderForTests(""); }

    test::TempFolder home;
    test::TempFolder programFolder;
    // Must be declared after home, whose path it uses when it is initialised.
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.file("config")};
};

TEST_F(StoredLanguageTest, ProgramFolderWinsUnlessItsValueIsEmpty) {
    EXPECT_EQ(readStoredLanguage("Quillarc"), "");
    ASSERT_TRUE(SaveTextToConfigFolder("Quillarc", "lang.cfg", "lang=fr"));
    EXPECT_EQ(readStoredLanguage("Quillarc"), "fr");

    // Both places now hold a value, fr in the configuration folder and ru in the program folder.
    test::writeFile(programFolder.file("lang.cfg"), "lang=ru");
    EXPECT_EQ(readStoredLanguage("Quillarc"), "ru");

    // An empty value counts as none, and fr, saved earlier, shows through again.
    test::writeFile(programFolder.file("lang.cfg"), "lang=");
    EXPECT_EQ(readStoredLanguage("Quillarc"), "fr");
}

class StringTableTest : public testing::Test {
protected:
    // The string table is global, so English is put back for whatever test runs next.
    void TearDown() override { LoadLanguage(kLanguageEnglish); }
};

// Entries such as 750 are built from others, so each switch has to build them again. In English a
// language's own name is followed by its translation, "Deutsch (German)"; in German the addition
// is dropped.
TEST_F(StringTableTest, ComposedEntriesFollowTheLoadedLanguage) {
    LoadLanguage(kLanguageEnglish);
    EXPECT_EQ(Str(750), Str(744) + " (" + Str(366) + ")");
    EXPECT_EQ(Str(750), "Deutsch (German)");
    EXPECT_EQ(Str(752), "English");
    EXPECT_EQ(Str(390), Str(311) + " (0-9)");
    EXPECT_EQ(Str(426), Str(425) + "...");

    LoadLanguage(kLanguageGerman);
    EXPECT_EQ(Str(750), "Deutsch");
    EXPECT_EQ(Str(390), Str(311) + " (0-9)");
    // Proves that German texts were loaded; the comparison before it would hold with English ones
    // as well.
    EXPECT_NE(Str(311), "Digits");

    LoadLanguage(kLanguageFrench);
    EXPECT_EQ(Str(754), "Français");
    EXPECT_EQ(Str(390), Str(311) + " (0-9)");
}

TEST_F(StringTableTest, LanguagesWithoutTextsShowEnglishAfterAnySwitch) {
    LoadLanguage(kLanguageEnglish);
    // A copy, since each LoadLanguage below changes the table itself.
    const std::vector<std::string> english = StringTable;
    for (const int other : {kLanguageSerbian, kLanguageDanish, kLanguageItalian}) {
        // German goes in before each language, so that a text left over from the previous load
        // would show up as a difference.
        LoadLanguage(kLanguageGerman);
        // Without a real change to German first, the comparison below would prove nothing.
        ASSERT_NE(Str(174), english[174]);
        LoadLanguage(other);
        EXPECT_EQ(std::vector<std::string>(StringTable.begin(), StringTable.begin() + kFrameworkStringCount),
                  std::vector<std::string>(english.begin(), english.begin() + kFrameworkStringCount))
            << "language " << other;
    }
}

} // namespace
} // namespace quillarc
