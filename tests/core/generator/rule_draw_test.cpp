/*
 * Tests the drawing of random passwords under a character pool, required groups, a run limit and a
 * length. Small setups are checked against brute force: exactLaw lists every password, keepsRules
 * filters them, and the resulting probabilities give both the expected entropy and the expected
 * frequency of each drawn password. Setups too large to list are held to bounds, to a second way
 * of computing the figure, or to the rules that a drawn password must show. The last tests start
 * from rule text and go through drawSetupOf and RulePasswordGenerator, so they also cover the step
 * from parsed rules to a draw setup.
 */
#include "core/generator/RuleDraw.h"

#include "core/generator/PasswordGenerator.h"
#include "core/generator/RandomSource.h"
#include "core/generator/RulePasswordGenerator.h"
#include "core/generator/SiteRules.h"
#include "tests/core/generator/ChiSquare.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quillarc {
namespace {

// Splits by byte, so the input must be ASCII; a multi-byte character would be torn apart. Repeats
// are kept on purpose: "aab1" yields "a" twice, which gives it double weight in a pool.
std::vector<std::string> characters(const std::string& ascii) {
    std::vector<std::string> list;
    for (const char c : ascii)
        list.emplace_back(1, c);
    return list;
}

RequirementGroup group(const std::string& ascii, std::int32_t minimum) {
    return {characters(ascii), minimum};
}

// Whether a password keeps the rules, decided the slow and obvious way: runs counted, and every
// required character given a position of its own by trying all assignments.
bool keepsRules(const std::vector<std::string>& password, const RuleDrawSetup& setup) {
    // Zero means no limit. Without this guard a limit of 0 would reject every non-empty password,
    // since a single character is already a run of 1. With a limit of 2, "aab" passes and "aaa"
    // fails at its third character.
    if (setup.maxConsecutive > 0) {
        int run = 0;
        for (std::size_t i = 0; i < password.size(); ++i) {
            run = i > 0 && password[i] == password[i - 1] ? run + 1 : 1;
            if (run > setup.maxConsecutive)
                return false;
        }
    }
    // One slot per required character, not per group: minimums of 1 and 2 make three slots. The
    // pointers refer into setup.groups, which outlives them here.
    std::vector<const RequirementGroup*> slots;
    for (const RequirementGroup& g : setup.groups) {
        for (int i = 0; i < g.minimum; ++i)
            slots.push_back(&g);
    }
    std::vector<bool> used(password.size(), false);
    // Tries to give this slot and all later ones a free position each. It is a std::function
    // because the lambda has to call itself by name.
    const std::function<bool(std::size_t)> assign = [&](std::size_t slot) {
        if (slot == slots.size())
            return true;
        for (std::size_t position = 0; position < password.size(); ++position) {
            const auto& members = slots[slot]->characters;
            if (used[position] || std::find(members.begin(), members.end(), password[position]) == members.end())
                continue;
            used[position] = true;
            if (assign(slot + 1))
                return true;
            // Undoing the choice matters when groups overlap. With groups "aB" and "B" and the
            // password "Ba", the first slot takes "B" and leaves only "a" for the second, which
            // fails; after the undo the first slot takes "a" and the second gets "B".
            used[position] = false;
        }
        return false;
    };
    // Without groups there are no slots and this is true at once. With more slots than characters
    // some slot finds no free position, so the answer is false.
    return assign(0);
}

// The exact law of the draw: every password of the pool's characters with its weight, kept when
// it keeps the rules.
std::map<std::string, double> exactLaw(const RuleDrawSetup& setup) {
    // Counts how often each character stands in the pool. For "aab1" that is a: 2, b: 1, 1: 1, so
    // "a1a" weighs 2 * 1 * 2 = 4 and "b1b" weighs 1.
    std::map<std::string, double> weights;
    for (const std::string& c : setup.pool)
        weights[c] += 1;
    std::map<std::string, double> law;
    double total = 0;
    std::vector<std::string> password;
    // Walks depth first through every sequence of distinct characters, with the product of their
    // weights carried along. The work grows as characters to the power of length: six characters
    // at length 5 already make 7,776 passwords, so this suits small setups only.
    const std::function<void(double)> extend = [&](double weight) {
        if (password.size() == static_cast<std::size_t>(setup.length)) {
            if (keepsRules(password, setup)) {
                std::string text;
                for (const std::string& c : password)
                    text += c;
                law[text] += weight;
                total += weight;
            }
            return;
        }
        for (const auto& [c, w] : weights) {
            password.push_back(c);
            extend(weight * w);
            password.pop_back();
        }
    };
    extend(1);
    // Turns weights into probabilities that add up to 1. If no password keeps the rules the map is
    // empty and nothing is divided by the zero total.
    for (auto& [text, p] : law)
        p /= total;
    return law;
}

// Shannon entropy in bits. Every listed password has a weight above zero, so the logarithm stays
// finite. Two equally likely passwords give 1 bit.
double entropyOf(const std::map<std::string, double>& law) {
    double bits = 0;
    for (const auto& [text, p] : law)
        bits -= p * std::log2(p);
    return bits;
}

// The setups below are filled in the order pool, groups, run limit, length. The name only labels
// failure messages.
struct DrawCase {
    const char* name;
    RuleDrawSetup setup;
};

// Setups small enough for exactLaw to list in full. A new case must stay that small, as both the
// entropy test and the frequency test enumerate each one.
std::vector<DrawCase> smallCases() {
    return {
        {"no rules", {characters("ab"), {}, 0, 3}},
        {"one required digit", {characters("abc1"), {group("1", 1)}, 0, 3}},
        {"a weighted pool and two of a class", {characters("aab1"), {group("1", 2)}, 0, 3}},
        {"overlapping groups", {characters("aB1"), {group("aB", 1), group("B", 1)}, 0, 2}},
        {"a run limit alone", {characters("ab"), {}, 1, 4}},
        {"runs, weights and groups", {characters("aab1"), {group("1", 1), group("ab", 2)}, 2, 4}},
        {"a second line asks for a second character", {characters("ab1"), {group("1", 1), group("1", 1)}, 0, 3}},
        {"minimums that fill the password", {characters("ab12"), {group("ab", 2), group("12", 2)}, 1, 4}},
        {"separate groups beside free characters",
         {characters("xab12y"), {group("ab", 2), group("12", 1)}, 0, 5}},
    };
}

TEST(RuleDraw, EntropyMatchesEveryPasswordCounted) {
    for (const DrawCase& c : smallCases()) {
        const RuleDraw draw(c.setup);
        ASSERT_EQ(draw.state(), RuleDraw::State::Ready) << c.name;
        EXPECT_NEAR(draw.entropyBits(), entropyOf(exactLaw(c.setup)), 1e-9) << c.name;
    }
}

// In turn: "aa" is a run of 2 against a limit of 1; minimums of 2 and 1 need three characters
// where only two fit; and "z" can never be drawn. Drawing from such a setup yields an empty
// string.
TEST(RuleDraw, RulesThatNoPasswordKeepsAreSaidSo) {
    const std::vector<DrawCase> cases = {
        {"one character and no repeats", {characters("a"), {}, 1, 2}},
        {"minimums beyond the length", {characters("ab"), {group("a", 2), group("b", 1)}, 0, 2}},
        {"a required character that is not in the pool", {characters("ab"), {group("z", 1)}, 0, 4}},
    };
    for (const DrawCase& c : cases) {
        const RuleDraw draw(c.setup);
        EXPECT_EQ(draw.state(), RuleDraw::State::Impossible) << c.name;
        EXPECT_EQ(draw.draw(processRandom()), "") << c.name;
    }
}

// Each password as often as the exact law says, and none that breaks a rule.
TEST(RuleDraw, DrawsFollowTheExactLaw) {
    ASSERT_TRUE(initProcessRandom());
    for (const DrawCase& c : smallCases()) {
        const std::map<std::string, double> law = exactLaw(c.setup);
        const RuleDraw draw(c.setup);
        constexpr int kDraws = 40000;
        std::map<std::string, double> seen;
        for (int i = 0; i < kDraws; ++i) {
            const std::string password = draw.draw(processRandom());
            // A password missing from the law either breaks a rule or uses a character outside the
            // pool.
            ASSERT_TRUE(law.count(password)) << c.name << ": " << password;
            seen[password] += 1;
        }
        // A single possible password leaves zero degrees of freedom, so there is nothing to
        // compare.
        if (law.size() < 2)
            continue;
        std::vector<double> observed, expected;
        for (const auto& [text, p] : law) {
            // A password that was never drawn gets a count of 0 here and still weighs against its
            // expected number.
            observed.push_back(seen[text]);
            expected.push_back(p * kDraws);
        }
        // The counts add up to kDraws, so one fewer than the number of passwords can vary freely.
        EXPECT_LT(testing_support::chiSquare(observed, expected),
                  testing_support::chiSquareCritical(static_cast<int>(law.size()) - 1))
            << c.name;
    }
}

// The four classes of the window with "at least one of each": the same figure as the generator's
// own, which is computed another way.
TEST(RuleDraw, TheDefaultClassesGiveTheGeneratorsFigure) {
    PasswordGenerator generator;
    // Both sides must use the same length, or the two entropies could not agree.
    generator.PasswordLength = 16;
    RuleDrawSetup setup;
    setup.length = 16;
    for (const std::string* set : {&generator.CharsLettersUpperCase, &generator.CharsLettersLowerCase,
                                   &generator.CharsDigits, &generator.CharsSpecialCharacters}) {
        const std::vector<std::string> members = characters(*set);
        setup.pool.insert(setup.pool.end(), members.begin(), members.end());
        setup.groups.push_back({members, 1});
    }
    const RuleDraw draw(setup);
    ASSERT_EQ(draw.state(), RuleDraw::State::Ready);
    EXPECT_NEAR(draw.entropyBits(), generator.EntropyBits(), 1e-6);
}

TEST(RuleDraw, LongPasswordsUnderTightRules) {
    ASSERT_TRUE(initProcessRandom());
    // Length 2,000, a 2-character pool, no repeats: only the two alternations remain (1 bit).
    const RuleDraw alternating({characters("xy"), {}, 1, 2000});
    ASSERT_EQ(alternating.state(), RuleDraw::State::Ready);
    EXPECT_NEAR(alternating.entropyBits(), 1.0, 1e-9);
    const std::string password = alternating.draw(processRandom());
    ASSERT_EQ(password.size(), 2000u);
    EXPECT_EQ(password.find("xx"), std::string::npos);
    EXPECT_EQ(password.find("yy"), std::string::npos);
    // Six digits of eight.
    const RuleDraw digits({characters("abcdefghijklmnopqrstuvwxyz0123456789"),
                           {group("0123456789", 6)}, 0, 8});
    ASSERT_EQ(digits.state(), RuleDraw::State::Ready);
    for (int i = 0; i < 100; ++i) {
        const std::string drawn = digits.draw(processRandom());
        // At least 6, not exactly 6: the two remaining characters come from the whole pool and may
        // be digits too.
        EXPECT_GE(std::count_if(drawn.begin(), drawn.end(), [](char c) { return c >= '0' && c <= '9'; }), 6)
            << drawn;
    }
}

// Length 1,000 with 200 of each of four classes: counted by how many characters each class gets.
TEST(RuleDraw, LargeMinimumsOfSeparateClasses) {
    ASSERT_TRUE(initProcessRandom());
    const std::vector<std::string> classes = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789",
                                              "!?.:,_(){}[]/\\%@#$~-+"};
    RuleDrawSetup setup;
    setup.length = 1000;
    for (const std::string& members : classes) {
        const std::vector<std::string> list = characters(members);
        setup.pool.insert(setup.pool.end(), list.begin(), list.end());
        // The minimums take 800 of the 1,000 positions and leave 200 free. Listing the passwords
        // is out of the question at this size, so the entropy is only held between two bounds.
        setup.groups.push_back({list, 200});
    }
    const RuleDraw draw(setup);
    ASSERT_EQ(draw.state(), RuleDraw::State::Ready);
    // Below 1,000 characters drawn freely from the 83, above the four minimums drawn alone.
    EXPECT_LT(draw.entropyBits(), 1000 * std::log2(83.0));
    EXPECT_GT(draw.entropyBits(), 200 * (std::log2(26.0) * 2 + std::log2(10.0) + std::log2(21.0)));
    const std::string password = draw.draw(processRandom());
    ASSERT_EQ(password.size(), 1000u);
    for (const std::string& members : classes) {
        // A plain count is enough because the four classes share no character, so no position
        // could serve two minimums.
        EXPECT_GE(std::count_if(password.begin(), password.end(),
                                [&](char c) { return members.find(c) != std::string::npos; }),
                  200)
            << members;
    }
}

TEST(RuleDraw, EqualRequiredLinesAskForAsManyCharacters) {
    PasswordRules rules;
    std::string text = "allowed: lower";
    for (int i = 0; i < 40; ++i)
        text += "; required: digit";
    ASSERT_TRUE(parsePasswordRules(text, rules));
    const RuleDrawSetup setup = drawSetupOf(rules, 50);
    // The 40 equal lines become one group whose minimum is 40, rather than 40 groups of 1.
    ASSERT_EQ(setup.groups.size(), 1u);
    EXPECT_EQ(setup.groups.front().minimum, 40);
    RulePasswordGenerator generator(rules, 50);
    ASSERT_EQ(generator.state(), RuleDraw::State::Ready);
    std::string password;
    generator.GeneratePassword(password);
    EXPECT_GE(std::count_if(password.begin(), password.end(), [](char c) { return c >= '0' && c <= '9'; }), 40)
        << password;
}

// Passwords for every site of the built-in list keep its rules, checked on the draw's own setup by
// the slow check above.
TEST(RuleDraw, PasswordsForEveryKnownSiteKeepItsRules) {
    ASSERT_TRUE(initProcessRandom());
    for (const SiteRules& site : knownSites()) {
        PasswordRules rules;
        ASSERT_TRUE(parsePasswordRules(site.rules, rules)) << site.domain;
        RulePasswordGenerator generator(rules, 16);
        ASSERT_EQ(generator.state(), RuleDraw::State::Ready) << site.domain;
        EXPECT_GT(generator.EntropyBits(), 0) << site.domain;
        // The 16 above is only the length asked for. The setup is built from the length the
        // generator reports, which the checks below hold to the site's own limits.
        const RuleDrawSetup setup = drawSetupOf(rules, generator.length());
        for (int i = 0; i < 20; ++i) {
            std::string password;
            generator.GeneratePassword(password);
            // Rules may permit characters of several bytes, so length and runs are counted in code
            // points, not in bytes.
            const std::vector<std::string> split = splitCodePoints(password);
            ASSERT_EQ(split.size(), static_cast<std::size_t>(generator.length())) << site.domain;
            // The limits are optional and may be read only when the site's rules state them.
            if (rules.minLength) {
                EXPECT_GE(generator.length(), *rules.minLength) << site.domain;
            }
            if (rules.maxLength) {
                EXPECT_LE(generator.length(), *rules.maxLength) << site.domain;
            }
            // Checked separately because keepsRules looks at runs and required groups only and
            // would accept a character from outside the pool.
            for (const std::string& character : split)
                EXPECT_NE(std::find(setup.pool.begin(), setup.pool.end(), character), setup.pool.end()) << site.domain;
            EXPECT_TRUE(keepsRules(split, setup)) << site.domain << ": " << password;
        }
    }
}

} // namespace
} // namespace quillarc
