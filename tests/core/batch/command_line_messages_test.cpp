// The command line's messages: the texts it reads for them and how it fills them in.
#include "core/batch/CommandLineMessages.h"
#include "core/generator/PasswordRules.h"
#include "core/language/Languages.h"
#include "core/language/StringTable.h"
#include "core/program/ProgramStrings.h"

#include <gtest/gtest.h>
#include <string>

namespace quillarc {
namespace {

// The command line reads its texts apart from the window's table: they must be the same texts,
// English where a language has none of its own.
TEST(CommandLineMessages, AreTheStringTableTextsOfTheLanguage) {
    ProgramStringsHook = FillProgramStrings;
    for (const int language :
         {kLanguageEnglish, kLanguageGerman, kLanguageSpanish, kLanguageFrench, kLanguagePolish,
          kLanguageRussian, kLanguageSimplifiedChinese, kLanguageDanish}) {
        LoadLanguage(language);
        for (int id = kFirstCommandLineString; id < kStringTableSize; ++id) {
            EXPECT_EQ(commandLineText(language, id), Str(id)) << "ID " << id << " in language " << language;
            EXPECT_FALSE(commandLineText(language, id).empty()) << "ID " << id << " in language " << language;
        }
    }
    ProgramStringsHook = nullptr;
    LoadLanguage(kLanguageEnglish);
    EXPECT_EQ(commandLineText(kLanguageDanish, messages::kStringIdUnknownOption),
              commandLineText(kLanguageEnglish, messages::kStringIdUnknownOption));
    EXPECT_EQ(commandLineText(kLanguageGerman, kStringTableSize), "");
}

TEST(CommandLineMessages, FillTheArgumentsInOnePassAfterTheProgramsName) {
    // A value that itself holds "%2" stays as it was typed.
    EXPECT_EQ(commandLineMessageIn(kLanguageEnglish, messages::kStringIdNumberOutOfRange,
                                   {"count", "0", "9", "%2x"}),
              "quillarc: count must be a whole number from 0 to 9: %2x");
    EXPECT_EQ(
        commandLineMessageIn(kLanguageGerman, messages::kStringIdWordListWordTooLong, {"a%1.txt", "3", "64"}),
        "quillarc: die Wortliste a%1.txt kann nicht verwendet werden: Zeile 3 enthält ein Wort mit mehr als "
        "64 "
        "Zeichen");
    EXPECT_EQ(commandLineMessageIn(kLanguageSimplifiedChinese, messages::kStringIdCannotWriteFigure),
              "quillarc: 无法写出数值");
}

// English messages stay what scripts have read so far: every reason the rules parser gives is
// the one of its own English description.
TEST(CommandLineMessages, NameEachRulesFaultAsTheRulesParserDescribesIt) {
    setCommandLineMessageLanguage(kLanguageEnglish);
    for (const RulesError error :
         {RulesError::MissingColon, RulesError::ExpectedNumber, RulesError::NumberTooLarge,
          RulesError::ExpectedClass, RulesError::UnknownClass, RulesError::UnclosedBracket,
          RulesError::EmptyBracket, RulesError::MisplacedDash, RulesError::InvalidCharacter}) {
        const RulesParseResult fault{error, 6, 7};
        EXPECT_EQ(rulesRefusal(messages::kStringIdRulesOptionUnreadable, fault, "x: [y"),
                  "quillarc: the rules cannot be read, " + describeRulesError(fault) + ": x: [y");
        EXPECT_EQ(rulesRefusal(messages::kStringIdSettingsRulesUnreadable, fault, "x: [y"),
                  "quillarc: the rules of the settings cannot be read, " + describeRulesError(fault) +
                      ": x: [y");
    }
    setCommandLineMessageLanguage(kLanguageFrench);
    EXPECT_EQ(rulesRefusal(messages::kStringIdRulesOptionUnreadable, {RulesError::EmptyBracket, 10, 11},
                           "required: []"),
              "quillarc: les règles ne peuvent pas être lues, au caractère 11 : \"[]\" ne contient aucun "
              "caractère : "
              "required: []");
    setCommandLineMessageLanguage(kLanguageEnglish);
}

} // namespace
} // namespace quillarc
