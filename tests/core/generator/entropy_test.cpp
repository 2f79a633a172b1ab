#include "core/generator/PasswordEntropy.h"
#include "core/generator/PasswordGenerator.h"
#include "tests/core/generator/ClassSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillarc {
namespace {

using namespace test;

constexpr std::uint64_t kCandidateLimit = std::uint64_t{PasswordGenerator::kMaxRetries} + 1;

struct CaseName {
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};

// One distinct character of a pool: how many of the equal draws give it, and its classes.
struct Character {
    std::uint64_t count;
    std::uint8_t classes;
};

CharacterShares sharesOf(const std::vector<Character>& pool) {
    std::uint64_t total = 0;
    for (const Character& character : pool) {
        total += character.count;
    }
    CharacterShares shares(total);
    for (const Character& character : pool) {
        shares.add(character.count, character.classes);
    }
    return shares;
}

long double entropyOf(const std::vector<long double>& distribution) {
    long double bits = 0;
    for (const long double p : distribution) {
        if (p > 0) {
            bits -= p * std::log2(p);
        }
    }
    return bits;
}

// The delivered passwords' distribution, found by going through every candidate: each candidate's
// chance, whether it passes the rule, and from that the chance that the draw delivers it, either
// as an accepted candidate or as the last one after every candidate failed. Distinct character
// sequences are distinct passwords, since every character is a whole code point.
double enumeratedEntropyBits(const std::vector<Character>& pool, std::uint64_t length, bool ruleApplied,
                             std::uint8_t required, std::uint64_t candidateLimit) {
    std::uint64_t total = 0;
    for (const Character& character : pool) {
        total += character.count;
    }
    std::vector<long double> chances;
    std::vector<bool> passes;
    std::vector<std::size_t> digits(length, 0);
    for (bool more = !pool.empty() && length > 0; more;) {
        long double chance = 1;
        std::uint8_t satisfied = 0;
        for (const std::size_t digit : digits) {
            chance *= static_cast<long double>(pool[digit].count) / static_cast<long double>(total);
            satisfied |= pool[digit].classes;
        }
        chances.push_back(chance);
        passes.push_back((satisfied & required) == required);
        more = false;
        for (std::size_t& digit : digits) {
            if (++digit < pool.size()) {
                more = true;
                break;
            }
            digit = 0;
        }
    }
    if (!ruleApplied) {
        return static_cast<double>(entropyOf(chances));
    }
    long double accepted = 0;
    long double failing = 0;
    for (std::size_t i = 0; i < chances.size(); ++i) {
        (passes[i] ? accepted : failing) += chances[i];
    }
    const long double allFail = std::pow(failing, static_cast<long double>(candidateLimit));
    std::vector<long double> delivered;
    for (std::size_t i = 0; i < chances.size(); ++i) {
        delivered.push_back(passes[i] ? chances[i] * (1 - allFail) / accepted
                                      : chances[i] * allFail / failing);
    }
    return static_cast<double>(entropyOf(delivered));
}

// ---------------------------------------------------------------------------------------------
// The generator's figure against every password its settings can give.

struct EnumeratedCase {
    const char* name;
    ClassSettings classes;
    std::int32_t length;
    bool rule;
    bool leaveOutLookAlikes = false;
};

// What the settings mean for the rule, worked out from the sets as the user reads them: a pool
// character satisfies every enabled class whose set holds it; a class with an empty set, or with
// look-alikes only when those are left out, needs nothing; the rule is checked only for lengths of
// at least the number of enabled classes, and only when every needed class has a pool character.
struct Reading {
    std::vector<Character> pool;
    bool ruleApplied;
    std::uint8_t required;
};

Reading readSettings(PasswordGenerator& generator, const EnumeratedCase& c) {
    const std::optional<std::string>* sets[] = {&c.classes.upper, &c.classes.lower, &c.classes.digits,
                                                &c.classes.special};
    generator.EntropyBits(); // builds the pool that CharacterPool reports
    std::map<std::string, std::uint64_t> counts;
    for (const std::string& character : generator.CharacterPool()) {
        ++counts[character];
    }
    Reading reading{{}, false, 0};
    int enabled = 0;
    std::uint8_t reachable = 0;
    for (int cls = 0; cls < 4; ++cls) {
        if (!sets[cls]->has_value()) {
            continue;
        }
        ++enabled;
        const std::string& set = **sets[cls];
        const bool onlyLookAlikes =
            c.leaveOutLookAlikes &&
            set.find_first_not_of(PasswordGenerator::kLookAlikeCharacters) == std::string::npos;
        if (!set.empty() && !onlyLookAlikes) {
            reading.required |= static_cast<std::uint8_t>(1u << cls);
        }
    }
    for (const auto& [character, count] : counts) {
        std::uint8_t classes = 0;
        for (int cls = 0; cls < 4; ++cls) {
            if ((reading.required >> cls & 1u) != 0 && (*sets[cls])->find(character) != std::string::npos) {
                classes |= static_cast<std::uint8_t>(1u << cls);
            }
        }
        reachable |= classes;
        reading.pool.push_back({count, classes});
    }
    reading.ruleApplied = c.rule && c.length >= enabled && reachable == reading.required;
    return reading;
}

class EntropyEnumerated : public ::testing::TestWithParam<EnumeratedCase> {};

TEST_P(EntropyEnumerated, EqualsTheEntropyOfEveryPasswordTheSettingsGive) {
    const EnumeratedCase& c = GetParam();
    PasswordGenerator generator;
    apply(generator, c.classes);
    generator.PasswordLength = c.length;
    generator.AtLeastOneCharacterFromEachCharacterClass = c.rule;
    generator.LeaveOutLookAlikes = c.leaveOutLookAlikes;
    const Reading reading = readSettings(generator, c);
    const double expected = enumeratedEntropyBits(reading.pool, static_cast<std::uint64_t>(c.length),
                                                  reading.ruleApplied, reading.required, kCandidateLimit);
    const std::uint64_t builds = generator.PoolBuildCount();
    EXPECT_NEAR(generator.EntropyBits(), expected, 1e-9 * std::max(1.0, expected));
    EXPECT_EQ(generator.PoolBuildCount(), builds) << "unchanged settings keep the pool";
}

// A lower-case set in which "a" is a million times as likely as the single upper-case "B": a
// two-character candidate passes with a chance of about 2e-6, so the million retries run out
// with a chance of about e^-2, and the last, failing, candidate is a real part of the output.
const ClassSettings kRetriesRunOut{"B", std::string(1000000, 'a'), std::nullopt, std::nullopt};

INSTANTIATE_TEST_SUITE_P(
    Cases, EntropyEnumerated,
    ::testing::Values(
        EnumeratedCase{"RuleOff", {"AB", "c", std::nullopt, std::nullopt}, 3, false},
        EnumeratedCase{"DisjointClasses", {"AB", "cd", "1", std::nullopt}, 4, true},
        EnumeratedCase{"OverlappingSets", {"AZ", "a0", "01", "0#"}, 4, true},
        EnumeratedCase{"CharacterListedTwice", {"AA", "ab", std::nullopt, std::nullopt}, 3, true},
        EnumeratedCase{"CharacterInTwoSets", {"AB", "Bc", std::nullopt, "#"}, 3, true},
        EnumeratedCase{"MultiByteCharacters", {"Ä€", "€x", "1", std::nullopt}, 3, true},
        EnumeratedCase{"LengthBelowClassCount", {"AB", "ab", "1", "#"}, 3, true},
        EnumeratedCase{"EnabledEmptyClassCountsForTheLength", {"AB", "c", "", std::nullopt}, 2, true},
        EnumeratedCase{"EmptyClassNeedsNothing", {"AB", "c", "", std::nullopt}, 3, true},
        EnumeratedCase{
            "UnmeetableClassTakesFirstCandidate", {"AB", "\t", std::nullopt, std::nullopt}, 2, true},
        EnumeratedCase{"SingleCharacter", {std::nullopt, std::nullopt, "7", std::nullopt}, 5, true},
        EnumeratedCase{"LookAlikesLeftOut", {"IAB", "lox", "019", std::nullopt}, 3, true, true},
        EnumeratedCase{"LookAlikeOnlyClassNeedsNothing", {"IO", "ab", "23", std::nullopt}, 3, true, true},
        EnumeratedCase{"RetriesRunOut", kRetriesRunOut, 2, true},
        EnumeratedCase{"RetriesRunOutLonger", kRetriesRunOut, 3, true}),
    CaseName{});

// The mixture with the retry bound, where small bounds make the failing part large: one candidate
// is the unchecked draw, and more candidates shift the weight to the accepted ones.
struct LimitCase {
    const char* name;
    std::vector<Character> pool;
    std::uint64_t length;
    std::uint8_t required;
    std::uint64_t candidateLimit;
};

class EntropyCandidateLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(EntropyCandidateLimit, EqualsTheEnumeratedMixtureOfAcceptedAndLastCandidates) {
    const LimitCase& c = GetParam();
    const double expected = enumeratedEntropyBits(c.pool, c.length, true, c.required, c.candidateLimit);
    PasswordDraw draw;
    draw.length = c.length;
    draw.ruleApplied = true;
    draw.requiredClasses = c.required;
    draw.candidateLimit = c.candidateLimit;
    EXPECT_NEAR(passwordEntropyBits(sharesOf(c.pool), draw), expected, 1e-9 * std::max(1.0, expected));
}

// Characters of four classes with a shared one (mask 0b0110) and uneven counts.
const std::vector<Character> kMixedPool{{3, 0b0001}, {1, 0b0010}, {2, 0b0110}, {1, 0b1000}, {5, 0b0001}};

INSTANTIATE_TEST_SUITE_P(Cases, EntropyCandidateLimit,
                         ::testing::Values(LimitCase{"OneCandidateIsTheUncheckedDraw", kMixedPool, 4, 0b1111,
                                                     1},
                                           LimitCase{"TwoCandidates", kMixedPool, 4, 0b1111, 2},
                                           LimitCase{"FiveCandidates", kMixedPool, 5, 0b1111, 5},
                                           LimitCase{"ManyCandidates", kMixedPool, 4, 0b1111, 1000},
                                           LimitCase{"SomeClassesNeedNothing", kMixedPool, 3, 0b0011, 3},
                                           LimitCase{"LengthOne", {{1, 0b0001}, {4, 0b0011}}, 1, 0b0010, 2}),
                         CaseName{});

// ---------------------------------------------------------------------------------------------
// Closed forms.

struct ClosedFormCase {
    const char* name;
    ClassSettings classes;
    std::int32_t length;
    bool rule;
    bool leaveOutLookAlikes;
    double bits;
};

class EntropyClosedForm : public ::testing::TestWithParam<ClosedFormCase> {};

TEST_P(EntropyClosedForm, IsTheLengthTimesTheBitsOfOneCharacter) {
    const ClosedFormCase& c = GetParam();
    PasswordGenerator generator;
    apply(generator, c.classes);
    generator.PasswordLength = c.length;
    generator.AtLeastOneCharacterFromEachCharacterClass = c.rule;
    generator.LeaveOutLookAlikes = c.leaveOutLookAlikes;
    EXPECT_NEAR(generator.EntropyBits(), c.bits, 1e-9 * std::max(1.0, c.bits));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntropyClosedForm,
    ::testing::Values(
        ClosedFormCase{"DefaultSetsRuleOff", kDefaults, 16, false, false, 16 * std::log2(83.0)},
        ClosedFormCase{"ShorterThanTheClassCount", kDefaults, 3, true, false, 3 * std::log2(83.0)},
        ClosedFormCase{"OneClassAlwaysPasses",
                       {std::nullopt, std::nullopt, kDigits, std::nullopt},
                       10,
                       true,
                       false,
                       10 * std::log2(10.0)},
        ClosedFormCase{"LookAlikesLeftOutOfTheDefaultSets", kDefaults, 16, false, true, 16 * std::log2(73.0)},
        ClosedFormCase{"CharacterListedTwice",
                       {std::nullopt, "aab", std::nullopt, std::nullopt},
                       7,
                       true,
                       false,
                       7 * (std::log2(3.0) - 2.0 / 3.0)},
        ClosedFormCase{"LengthCappedAtTenThousand", kDefaults, 999999, false, false, 10000 * std::log2(83.0)},
        ClosedFormCase{"LengthZero", kDefaults, 0, true, false, 0.0},
        ClosedFormCase{"NegativeLength", kDefaults, -3, true, false, 0.0},
        ClosedFormCase{"EmptyPool", {"", "", std::nullopt, std::nullopt}, 10, true, false, 0.0},
        ClosedFormCase{"OnlyLookAlikes", {"IO", std::nullopt, "01", std::nullopt}, 10, true, true, 0.0}),
    CaseName{});

// With disjoint sets every character is equally likely, so every accepted password is too, and the
// figure is log2 of their number: 83^L less the passwords that miss some class, counted by
// inclusion and exclusion over the classes (as fractions of 83^L, so that no power overflows).
TEST(EntropyDefaultSets, RuleOnGivesLog2OfTheNumberOfAcceptedPasswords) {
    const int sizes[] = {26, 26, 10, 21};
    for (const int length : {4, 10, 16, 64}) {
        long double accepted = 0;
        for (unsigned missing = 0; missing < 16; ++missing) {
            int left = 83;
            int sign = 1;
            for (int cls = 0; cls < 4; ++cls) {
                if ((missing >> cls & 1u) != 0) {
                    left -= sizes[cls];
                    sign = -sign;
                }
            }
            accepted += sign * std::pow(left / 83.0L, static_cast<long double>(length));
        }
        const double expected = static_cast<double>(length * std::log2(83.0L) + std::log2(accepted));
        PasswordGenerator generator;
        generator.PasswordLength = length;
        EXPECT_NEAR(generator.EntropyBits(), expected, 1e-9 * expected) << "length " << length;
    }
}

// ---------------------------------------------------------------------------------------------
// The longest passwords.

TEST(EntropyLongest, DefaultSetsWithTheRuleStayFiniteAndJustBelowTheUncheckedFigure) {
    PasswordGenerator generator;
    generator.PasswordLength = PasswordGenerator::kMaxPasswordLength;
    const double bits = generator.EntropyBits();
    const double unchecked = PasswordGenerator::kMaxPasswordLength * std::log2(83.0);
    ASSERT_TRUE(std::isfinite(bits));
    // The rule rejects a candidate only with a chance near (73/83)^10000 ≈ 2^-1850, far below
    // what the rounding of a figure of 63,000 bits shows.
    EXPECT_LE(bits, unchecked);
    EXPECT_NEAR(bits, unchecked, 1e-9 * unchecked);
}

// Upper-case "B" once against a lower-case "a" that occurs a hundred thousand times: at 10,000
// characters the rule still turns away nine candidates in ten, and where the "B" stands becomes part
// of every password. With two characters the passwords
// fall into classes by their number j of "B"s, every one of the binomial(L, j) of them equally
// likely, which counts the accepted ones (0 < j < L) exactly at any length.
TEST(EntropyLongest, TinyClassAtTenThousandCharactersMatchesTheCountByNumberOfRareCharacters) {
    constexpr std::uint64_t kCommon = 100000;
    constexpr int kLength = PasswordGenerator::kMaxPasswordLength;
    PasswordGenerator generator;
    apply(generator, {"B", std::string(kCommon, 'a'), std::nullopt, std::nullopt});
    generator.PasswordLength = kLength;

    const long double rare = 1.0L / (kCommon + 1);
    const long double logRare = std::log(rare);
    const long double logCommon = std::log1p(-rare);
    const long double accepted = 1 - std::exp(kLength * logCommon) - std::exp(kLength * logRare);
    long double nats = 0;
    for (int j = 1; j < kLength; ++j) {
        const long double logEach = j * logRare + (kLength - j) * logCommon - std::log(accepted);
        const long double logClass =
            std::lgamma(kLength + 1.0L) - std::lgamma(j + 1.0L) - std::lgamma(kLength - j + 1.0L) + logEach;
        nats -= std::exp(logClass) * logEach;
    }
    const double expected = static_cast<double>(nats / std::log(2.0L));

    const double bits = generator.EntropyBits();
    EXPECT_NEAR(bits, expected, 1e-9 * expected);
    generator.AtLeastOneCharacterFromEachCharacterClass = false;
    EXPECT_GT(bits - generator.EntropyBits(), 10.0) << "without the rule most passwords are all \"a\"";
}

// ---------------------------------------------------------------------------------------------
// Against passwords the real generator makes.

// "AB", "aab", "1" at length 4 with the rule: 240 possible passwords and 7.75 bits, against 9.01
// without the rule. From 200,000 passwords the frequencies give the entropy to within a standard
// deviation of 0.0015 bits; the estimate from frequencies is low by about (240 − 1) / (2n ln 2)
// = 0.0009 bits, which is added back (Miller and Madow's correction). 0.01 bits is six and a half
// deviations: a correct generator and figure fail this far less than once in a million runs.
TEST(EntropySampled, FrequenciesOfDrawnPasswordsGiveTheFigure) {
    constexpr int kPasswords = 200000;
    PasswordGenerator generator;
    apply(generator, {"AB", "aab", "1", std::nullopt});
    generator.PasswordLength = 4;
    std::map<std::string, int> seen;
    for (int i = 0; i < kPasswords; ++i) {
        ++seen[generator.GeneratePassword()];
    }
    std::vector<long double> frequencies;
    for (const auto& [password, times] : seen) {
        frequencies.push_back(static_cast<long double>(times) / kPasswords);
    }
    const double estimate = static_cast<double>(entropyOf(frequencies)) +
                            static_cast<double>(seen.size() - 1) / (2.0 * kPasswords * std::log(2.0));
    const double figure = generator.EntropyBits();
    EXPECT_NEAR(estimate, figure, 0.01);
    generator.AtLeastOneCharacterFromEachCharacterClass = false;
    EXPECT_GT(generator.EntropyBits() - figure, 1.0) << "the sample tells the rule apart";
}

} // namespace
} // namespace quillarc
