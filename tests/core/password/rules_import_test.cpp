#include "core/password/RulesImport.h"

#include "core/generator/RuleDraw.h"
#include "core/generator/RulePasswordGenerator.h"
#include "core/generator/SiteRules.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace quillarc {
namespace {

struct Imported {
    RulesImported kind;
    PasswordSwitches switches;
    PasswordSettings settings;
};

Imported import(const std::string& text, PasswordSwitches switches = {}, PasswordSettings settings = {}) {
    PasswordRules rules;
    EXPECT_TRUE(parsePasswordRules(text, rules)) << text;
    const RulesImported kind = importPasswordRules(rules, text, switches, settings);
    return {kind, switches, settings};
}

TEST(RulesImport, RulesThatTheClassesCanStateBecomeClassSettings) {
    // Digits alone, two of them, no more than two alike in a row; the present length moves up
    // to minlength, and a word mode ends.
    PasswordSwitches switches;
    switches.useWords = true;
    Imported r = import("minlength: 12; required: digit; required: digit; max-consecutive: 2", switches);
    EXPECT_EQ(r.kind, RulesImported::AsClasses);
    EXPECT_FALSE(r.switches.useWords);
    EXPECT_EQ(r.switches.length, "12");
    EXPECT_FALSE(r.switches.useLettersUpperCase);
    EXPECT_FALSE(r.switches.useLettersLowerCase);
    EXPECT_TRUE(r.switches.useDigits);
    EXPECT_FALSE(r.switches.useSpecialCharacters);
    EXPECT_EQ(r.settings.digits, "0123456789");
    EXPECT_EQ(r.settings.minDigits, 2);
    EXPECT_EQ(r.settings.maxConsecutive, 2);
    EXPECT_TRUE(r.settings.atLeastOneOfEachCharacterClass) << "every chosen class is required";
    EXPECT_EQ(r.settings.lettersUpperCase, PasswordSettings{}.lettersUpperCase) << "a class left out keeps its set";

    // A site's typical rules: three classes required, a few symbols allowed. The symbols'
    // class is free, so "at least one of each" goes off and the minimums say the rest.
    PasswordSettings earlier;
    earlier.leaveOutCharacters = "xyz";
    earlier.rules = "required: lower, upper";
    r = import("minlength: 8; maxlength: 16; required: lower; required: upper; required: digit; allowed: [-@#.]",
               {}, earlier);
    EXPECT_EQ(r.kind, RulesImported::AsClasses);
    EXPECT_EQ(r.switches.length, "10");
    EXPECT_TRUE(r.switches.useSpecialCharacters);
    EXPECT_EQ(r.settings.specialCharacters, "#-.@");
    EXPECT_EQ(r.settings.lettersLowerCase, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_FALSE(r.settings.atLeastOneOfEachCharacterClass);
    EXPECT_EQ(r.settings.minLettersUpperCase, 1);
    EXPECT_EQ(r.settings.minLettersLowerCase, 1);
    EXPECT_EQ(r.settings.minDigits, 1);
    EXPECT_EQ(r.settings.minSpecialCharacters, 0);
    EXPECT_EQ(r.settings.leaveOutCharacters, "") << "the rules say which characters occur";
    EXPECT_EQ(r.settings.rules, "") << "an earlier rules setting gives way";

    // No rule on characters at all: every printable character, the blank among the symbols but
    // not at an end of the set, where a settings file would lose it.
    r = import("minlength: 20", {}, {});
    EXPECT_EQ(r.kind, RulesImported::AsClasses);
    EXPECT_EQ(r.switches.length, "20");
    EXPECT_EQ(r.settings.specialCharacters.size(), 33u);
    EXPECT_EQ(r.settings.specialCharacters.substr(0, 2), "! ");
    EXPECT_EQ(drawableCharacters(r.settings.specialCharacters, false).size(), 33u);
}

TEST(RulesImport, OtherRulesStayARulesSettingAndTheClassesStay) {
    for (const char* text : {
             "required: lower, upper",                       // one requirement over two classes
             "required: [!@#]; allowed: ascii-printable",   // some symbols required out of all
             "allowed: [ ]",                                 // a blank alone is no set
             "required: digit; required: [0123a]",            // two groups sharing characters
         }) {
        PasswordSwitches switches;
        switches.length = "500000";
        switches.useDigits = false;
        PasswordSettings settings;
        settings.minDigits = 3;
        const Imported r = import(text, switches, settings);
        EXPECT_EQ(r.kind, RulesImported::AsRulesSetting) << text;
        EXPECT_EQ(r.settings.rules, text);
        EXPECT_EQ(r.settings.minDigits, 3) << text;
        EXPECT_FALSE(r.switches.useDigits) << text;
        EXPECT_EQ(r.switches.length, std::to_string(PasswordGenerator::kMaxPasswordLength)) << text;
    }
}

// Every listed site: whatever the import makes of its rules draws passwords that the rules
// themselves describe, and the same figure.
TEST(RulesImport, EveryKnownSiteImportsToTheSameDraw) {
    int asClasses = 0;
    for (const SiteRules& site : knownSites()) {
        PasswordRules rules;
        ASSERT_TRUE(parsePasswordRules(site.rules, rules)) << site.domain;
        PasswordSwitches switches;
        PasswordSettings settings;
        if (importPasswordRules(rules, site.rules, switches, settings) == RulesImported::AsRulesSetting) {
            EXPECT_EQ(settings.rules, site.rules);
            continue;
        }
        ++asClasses;
        const std::int32_t length = passwordLengthOf(switches);
        const double expected = RuleDraw(drawSetupOf(rules, length)).entropyBits();
        EXPECT_NEAR(passwordBitsAt(switches, settings, length), expected, 1e-9) << site.domain;
    }
    EXPECT_GT(asClasses, 100) << "most sites' rules are classes with minimums";
}

TEST(RulesImport, TheRulesSettingDecidesTheFigure) {
    PasswordSwitches switches;
    PasswordSettings settings;
    settings.rules = "minlength: 4; maxlength: 4; required: [ab]; allowed: [c]";
    // Of the 3^4 words over a, b, c, those with an a or a b: 81 - 1.
    EXPECT_NEAR(passwordBitsAt(switches, settings, 10), std::log2(80.0), 1e-12);
    settings.rules = "required: [ab";
    RulesParseResult fault;
    EXPECT_FALSE(rulesOfSetting(settings, &fault));
    EXPECT_EQ(fault.error, RulesError::UnclosedBracket);
    settings.rules = "  ";
    EXPECT_FALSE(rulesOfSetting(settings)) << "blanks are no rules";
}

} // namespace
} // namespace quillarc
