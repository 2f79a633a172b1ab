#include "core/generator/PasswordRules.h"

#include "core/generator/SiteRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillarc {
namespace {

struct Reading {
    const char* text;
    const char* canonical; // the rules written back by formatPasswordRules
};

// What a text means, seen through the canonical text of what was read.
TEST(PasswordRules, ReadsWhatTheTextMeans) {
    const std::vector<Reading> readings = {
        {"minlength: 12; max-consecutive: 2; required: lower, upper; required: digit; allowed: [-_.@]",
         "minlength: 12; max-consecutive: 2; required: upper, lower; required: digit; allowed: [-.@_];"},
        // The largest minlength, the smallest maxlength and max-consecutive; any letter case.
        {"MinLength: 8; minlength: 10; maxlength: 20; MAXLENGTH: 16; max-consecutive: 3; Max-Consecutive: 4",
         "minlength: 10; maxlength: 16; max-consecutive: 3;"},
        // Two equal lines ask for two characters.
        {"required: digit; required: digit", "required: digit; required: digit;"},
        // Unknown rules are skipped, a ";" inside their brackets included.
        {"passwordrules-version: [;]; required: upper", "required: upper;"},
        // "]" last and "-" first inside brackets.
        {"required: [-_.]]", "required: [-._]];"},
        {"required: []]", "required: []];"},
        {"required: [-]", "required: [-];"},
        // A custom class that a named one covers adds nothing; one that completes a class is named.
        {"allowed: [abc], lower", "allowed: lower;"},
        {"allowed: [0123456789]", "allowed: digit;"},
        {"required: [\xC3\xA4\xC2\xA7 ]", "required: [ \xC2\xA7\xC3\xA4];"},
        {"required: special; allowed: ascii-printable", "required: special; allowed: ascii-printable;"},
        {"required: unicode", "required: unicode;"},
        {"  ;; ;\t", ""},
        {"", ""},
    };
    for (const Reading& reading : readings) {
        PasswordRules rules;
        const RulesParseResult result = parsePasswordRules(reading.text, rules);
        ASSERT_TRUE(result) << reading.text << ": " << describeRulesError(result);
        EXPECT_EQ(formatPasswordRules(rules), reading.canonical) << reading.text;
        // The written text reads back to the same rules.
        PasswordRules again;
        ASSERT_TRUE(parsePasswordRules(formatPasswordRules(rules), again)) << reading.text;
        EXPECT_EQ(again, rules) << reading.text;
    }
}

struct Fault {
    const char* text;
    RulesError error;
    std::size_t column;
};

TEST(PasswordRules, NamesTheFaultAndWhereItStands) {
    const std::vector<Fault> faults = {
        {"minlength 8", RulesError::MissingColon, 11},
        {"required: lower; : digit", RulesError::MissingColon, 18},
        {"minlength: eight", RulesError::ExpectedNumber, 12},
        {"maxlength: 8 9", RulesError::ExpectedNumber, 14},
        {"minlength: -3", RulesError::ExpectedNumber, 12},
        {"minlength: 99999999999", RulesError::NumberTooLarge, 12},
        {"required: ", RulesError::ExpectedClass, 11},
        {"required: lower,, upper", RulesError::ExpectedClass, 17},
        {"required: lower upper", RulesError::ExpectedClass, 17},
        {"required: uper", RulesError::UnknownClass, 11},
        {"allowed: lower, 7", RulesError::UnknownClass, 17},
        {"required: [abc", RulesError::UnclosedBracket, 11},
        {"required: []", RulesError::EmptyBracket, 11},
        {"required: [a-z]", RulesError::MisplacedDash, 13},
        {"required: [a\tb]", RulesError::InvalidCharacter, 13},
        {"required: [a\xFF]", RulesError::InvalidCharacter, 13},
        // Columns count characters, not bytes.
        {"required: [\xC3\xA4\xC3\xB6-]", RulesError::MisplacedDash, 14},
        {"other: [\xC2\xA7", RulesError::UnclosedBracket, 8},
    };
    for (const Fault& fault : faults) {
        PasswordRules rules;
        ASSERT_TRUE(parsePasswordRules("minlength: 5; required: digit", rules));
        const PasswordRules before = rules;
        const RulesParseResult result = parsePasswordRules(fault.text, rules);
        EXPECT_EQ(result.error, fault.error) << fault.text;
        EXPECT_EQ(result.column, fault.column) << fault.text;
        EXPECT_FALSE(describeRulesError(result).empty()) << fault.text;
        // Nothing of a faulty text is taken.
        EXPECT_EQ(rules, before) << fault.text;
    }
}

TEST(PasswordRules, PermittedCharactersAreAllowedAndRequiredTogether) {
    PasswordRules rules;
    EXPECT_EQ(rules.permitted(), asciiPrintableRuleCharacters());
    ASSERT_TRUE(parsePasswordRules("minlength: 8", rules));
    EXPECT_EQ(rules.permitted(), asciiPrintableRuleCharacters());
    ASSERT_TRUE(parsePasswordRules("required: digit", rules));
    EXPECT_EQ(rules.permitted().listed(), "0123456789");
    ASSERT_TRUE(parsePasswordRules("allowed: [xy]; required: digit, [\xC2\xA3]", rules));
    EXPECT_EQ(rules.permitted().listed(), "0123456789xy\xC2\xA3");
    EXPECT_TRUE(rules.permitted().contains(rules.required.front()));
    EXPECT_FALSE(rules.required.front().contains(rules.permitted()));
}

// Every site of the built-in list, as its rules are written there.
TEST(PasswordRules, EveryKnownSiteReadsAndWritesBack) {
    for (const SiteRules& site : knownSites()) {
        PasswordRules rules;
        const RulesParseResult result = parsePasswordRules(site.rules, rules);
        ASSERT_TRUE(result) << site.domain << ": " << describeRulesError(result);
        EXPECT_FALSE(rules.permitted().empty()) << site.domain;
        PasswordRules again;
        ASSERT_TRUE(parsePasswordRules(formatPasswordRules(rules), again)) << site.domain;
        EXPECT_EQ(again, rules) << site.domain;
    }
}

} // namespace
} // namespace quillarc
