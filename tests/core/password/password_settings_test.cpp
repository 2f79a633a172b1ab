/*
 * Checks how the password settings for character classes turn into a constrained draw. It covers
 * when settings need the rule-based draw at all, which characters and groups that draw gets, and
 * whether the same settings written as rules text and parsed again give an equal draw. The draw's
 * state tells whether the minimums can be met.
 */
#include "core/password/PasswordSettings.h"

#include "core/generator/RuleDraw.h"
#include "core/generator/RulePasswordGenerator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillarc {
namespace {

std::string joined(const std::vector<std::string>& characters) {
    std::string text;
    for (const std::string& character : characters)
        text += character;
    return text;
}

TEST(ClassRules, OnlyMoreThanTheGeneratorsOwnRuleAsksForThem) {
    PasswordOptions options;
    EXPECT_FALSE(asksForClassRules(options));
    options.minDigits = 1;
    EXPECT_FALSE(asksForClassRules(options)) << "one of each is what the option already asks";
    // With the general option off, nothing else demands a digit, so the same minimum of 1 now
    // makes a difference.
    options.atLeastOneOfEachCharacterClass = false;
    EXPECT_TRUE(asksForClassRules(options));
    options = PasswordOptions{};
    options.maxConsecutive = 2;
    EXPECT_TRUE(asksForClassRules(options));
    options = PasswordOptions{};
    // The doubled backslashes put a real backslash, an r and an n into the string, so there are
    // characters to leave out. The next string holds a real carriage return and line feed, which
    // count as blanks.
    options.leaveOutCharacters = " \\r\\n";
    EXPECT_TRUE(asksForClassRules(options));
    options.leaveOutCharacters = " \r\n";
    EXPECT_FALSE(asksForClassRules(options)) << "blanks and line breaks leave nothing out";
}

TEST(ClassRules, TheDrawHoldsTheChosenClassesLessWhatIsLeftOut) {
    PasswordSwitches switches;
    switches.useSpecialCharacters = false;
    PasswordSettings settings;
    settings.lettersUpperCase = "ABC";
    settings.lettersLowerCase = "abcc";
    settings.digits = "0123";
    settings.minDigits = 3;
    settings.leaveOutCharacters = "b2";
    settings.leaveOutLookAlikes = true;
    settings.maxConsecutive = 2;
    // Traced by class: ABC stays whole, abcc without b gives acc, and 0123 loses 2 to the left-out
    // list and 0 and 1 to the look-alikes, leaving 3. Special characters are switched off, hence
    // three groups and not four.
    const RuleDrawSetup setup = classRulesSetup(switches, settings, 12);
    // Repeats stay (c weighs twice); look-alikes (0 and 1) and left-out characters go.
    EXPECT_EQ(joined(setup.pool), "ABCacc3");
    ASSERT_EQ(setup.groups.size(), 3u);
    EXPECT_EQ(joined(setup.groups[0].characters), "ABC");
    // No minimum is set for capitals here; the 1 comes from the rule of at least one of each
    // class.
    EXPECT_EQ(setup.groups[0].minimum, 1);
    // A group lists c once, though the pool holds it twice: the group says what counts towards the
    // minimum, the pool how often a character is drawn.
    EXPECT_EQ(joined(setup.groups[1].characters), "ac");
    EXPECT_EQ(joined(setup.groups[2].characters), "3");
    EXPECT_EQ(setup.groups[2].minimum, 3);
    EXPECT_EQ(setup.maxConsecutive, 2);
    EXPECT_EQ(setup.length, 12);
    EXPECT_EQ(RuleDraw(setup).state(), RuleDraw::State::Ready);

    // A minimum for a class whose characters are all left out cannot be met.
    settings.leaveOutCharacters = "0123";
    EXPECT_EQ(RuleDraw(classRulesSetup(switches, settings, 12)).state(), RuleDraw::State::Impossible);
    // Without a minimum of its own, such a class asks nothing, as with the generator's rule.
    settings.minDigits = 0;
    EXPECT_EQ(RuleDraw(classRulesSetup(switches, settings, 12)).state(), RuleDraw::State::Ready);
}

// The settings as rules text, read back: the same pool, groups and run limit, and so the same
// figure.
TEST(ClassRules, WrittenAsRulesTheyDescribeTheSamePasswords) {
    PasswordSwitches switches;
    PasswordSettings settings;
    settings.minDigits = 2;
    settings.maxConsecutive = 2;
    settings.leaveOutCharacters = "xyz";
    const PasswordRules rules = rulesOfClassSettings(switches, settings, 14);
    const std::string text = formatPasswordRules(rules);
    // The 48 characters are exactly the length and run-limit part; the text for the character
    // classes follows and is checked by reading it back.
    EXPECT_EQ(text.substr(0, 48), "minlength: 14; maxlength: 14; max-consecutive: 2") << text;
    PasswordRules read;
    ASSERT_TRUE(parsePasswordRules(text, read)) << text;
    EXPECT_EQ(read, rules);
    const RuleDraw fromSettings(classRulesSetup(switches, settings, 14));
    const RuleDraw fromText(drawSetupOf(read, 14));
    ASSERT_EQ(fromText.state(), RuleDraw::State::Ready);
    // Both figures are floating-point results, so they are compared with a small tolerance.
    EXPECT_NEAR(fromText.entropyBits(), fromSettings.entropyBits(), 1e-9);
}

} // namespace
} // namespace quillarc
