/*
 * Checks PasswordGenerator from the outside, through its setting fields, the text it returns and
 * the pool, counters and failure reason it reports. A test assigns the settings, generates, and
 * then reads the pool or the counters, since changed settings take effect at the next call. Where
 * the exact outcome matters, a scripted or failing RandomSource replaces the generator's own one,
 * so that the text and the number of draws can be predicted. Elsewhere the expectations hold
 * whatever is drawn, or the counts are compared with a chi-square limit. Tabulated behaviour lives
 * in case structs that one parameterised body runs through, so a new case is usually a new table
 * row.
 */
#include "core/generator/PasswordGenerator.h"
#include "core/generator/RandomSource.h"
#include "tests/core/generator/ChiSquare.h"
#include "tests/core/generator/ClassSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace quillarc {
namespace {

using namespace test;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Hands out indices computed from the number of the call, so a test decides exactly which
// pool elements each candidate is made of and can count how many draws were made.
class ScriptedRandom final : public RandomSource {
public:
    using Script = std::function<std::uint32_t(std::uint64_t call)>;

    // Takes a function of the call number, for sequences too long to list, such as the retry bound
    // with its single odd draw or the full pass over a counted pool.
    explicit ScriptedRandom(Script script) : script_(std::move(script)) {}
    // The given indices in turn, index 0 once they are used up.
    explicit ScriptedRandom(std::vector<std::uint32_t> indices = {})
        : script_([indices = std::move(indices)](std::uint64_t call) {
              // The list lives inside the closure, so the caller's vector may be gone by the time
              // of the first draw. An empty list, which is also the default, gives index 0 at each
              // call.
              return call < indices.size() ? indices[call] : 0u;
          }) {}

    // The counter advances before the range check, so an index that is rejected still counts as a
    // draw. Call numbers start at 0.
    std::uint32_t below(std::uint32_t n) override {
        const std::uint32_t index = script_(calls_++);
        // A draw from an empty pool is reported here too, because no index is below 0.
        if (index >= n) {
            // ADD_FAILURE marks the test as failed but does not leave the function, so a value has
            // to be returned; 0 keeps the generator inside its pool while the test runs on.
            ADD_FAILURE() << "scripted index " << index << " is outside a pool of " << n;
            return 0;
        }
        return index;
    }

    std::uint64_t calls() const { return calls_; }

private:
    Script script_;
    std::uint64_t calls_ = 0;
};

using testing_support::chiSquare;
using testing_support::chiSquareCritical;

// Which of the default classes a single character belongs to (the default sets are disjoint).
int defaultClassOf(char c) {
    // The position in this array is the class number that callers index with: 0 upper case, 1
    // lower case, 2 digits, 3 special characters.
    const std::string* sets[] = {&kUpper, &kLower, &kDigits, &kSpecial};
    for (int i = 0; i < 4; ++i) {
        if (sets[i]->find(c) != std::string::npos) {
            return i;
        }
    }
    return -1;
}

TEST(GeneratorDefaults, FreshInstanceDrawsTenCharactersOfEveryClassFromTheDefaultPool) {
    PasswordGenerator generator;
    // Many runs are needed to see the class rule at work. Ten free draws from 83 characters would
    // miss the ten digits in about 28 percent of the passwords, (73/83) to the power of 10, so
    // without the rule 400 runs would show a gap almost for certain.
    for (int run = 0; run < 400; ++run) {
        const std::string password = generator.GeneratePassword();
        ASSERT_EQ(password.size(), 10u) << password;
        // Starts afresh for each password, because the rule applies to one password and not to the
        // whole series.
        bool seen[4] = {};
        for (const char c : password) {
            const int cls = defaultClassOf(c);
            // Has to be an ASSERT: it leaves the test before a class number of -1 could be used as
            // an index into seen.
            ASSERT_GE(cls, 0) << "'" << c << "' is not in the default pool: " << password;
            seen[cls] = true;
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]) << password;
    }
    EXPECT_EQ(generator.PasswordLength, 10);
    // Order matters in this comparison: the pool lists upper case, lower case, digits and special
    // characters one after the other.
    EXPECT_THAT(generator.CharacterPool(),
                ElementsAreArray(splitCodePoints(kUpper + kLower + kDigits + kSpecial)));
    // 26 upper-case and 26 lower-case letters, 10 digits and 21 special characters.
    EXPECT_EQ(generator.CharacterPool().size(), 83u);
}

// Turns the name field of a case into the suffix of the test name. It is a template so that one
// object serves each case struct that has a name. GoogleTest wants these names unique within a
// suite and made of letters and digits, which binds the first field of the tables below.
struct CaseName {
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};
constexpr CaseName caseName;

// ---------------------------------------------------------------------------------------------
// Settings that leave nothing to draw, or ask for nothing.

struct EmptyCase {
    const char* name;
    std::int32_t length;
    // Lists upper case, lower case, digits and special characters in that order. A nullopt
    // switches the class off, while an empty string leaves it on with nothing in it.
    ClassSettings classes;
};

class GeneratorEmptyResult : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(GeneratorEmptyResult, YieldsEmptyTextWithoutDrawing) {
    ScriptedRandom random;
    // The generator draws through this very object, as the call counts checked afterwards rely on.
    // The source is declared first so that it is destroyed last.
    PasswordGenerator generator(random);
    generator.PasswordLength = GetParam().length;
    apply(generator, GetParam().classes);
    // Starts with text in it, so the check for an empty result shows that the call clears the
    // caller's string and does not merely leave it alone.
    std::string password = "left over from an earlier call";
    generator.GeneratePassword(password);
    EXPECT_EQ(password, "");
    // The generator has to notice that there is nothing to make before it asks for randomness;
    // ScriptedRandom would also report a draw from an empty pool.
    EXPECT_EQ(random.calls(), 0u);
}

// Three roads lead to the empty text: a length of zero or less, no class switched on, and sets
// from which nothing remains. In the spaces and control bytes case the joined text holds nothing
// but blanks, so trimming from the ends removes the spaces as well, although a space between
// visible characters would stay. The last case has only control characters and bytes that form no
// UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorEmptyResult,
    ::testing::Values(EmptyCase{"LengthZero", 0, kDefaults}, EmptyCase{"LengthNegative", -5, kDefaults},
                      EmptyCase{"LengthMostNegative", std::numeric_limits<std::int32_t>::min(), kDefaults},
                      EmptyCase{"AllClassesOff", 10, {}},
                      EmptyCase{"OnlyDigitsWithEmptySet", 10, {std::nullopt, std::nullopt, "", std::nullopt}},
                      EmptyCase{"AllSetsEmpty", 10, {"", "", "", ""}},
                      EmptyCase{"SetsOfSpacesAndControlBytes", 10, {"  ", "\t\n", "\x01\x1f", " \r "}},
                      EmptyCase{"SetsOfControlCharactersAndStrayBytes",
                                10,
                                {"\x7F", "\xC2\x85\xC2\x9F", "\xC4\xD6\xDC", "\xFF\x80"}}),
    caseName);

// ---------------------------------------------------------------------------------------------
// Building the pool.

struct PoolCase {
    const char* name;
    ClassSettings classes;
    // The exact expected elements in pool order, one code point each, repeated where a character
    // occurs more than once.
    std::vector<std::string> pool;
};

class GeneratorPool : public ::testing::TestWithParam<PoolCase> {};

TEST_P(GeneratorPool, HoldsTheTrimmedConcatenationOfEnabledSetsOneCodePointEach) {
    PasswordGenerator generator;
    // Fifty draws from these tiny pools give an element that does not belong there a good chance
    // to show up in the password.
    generator.PasswordLength = 50;
    apply(generator, GetParam().classes);
    const std::vector<std::string> pool = GetParam().pool;
    const std::string password = generator.GeneratePassword();
    // Compared after generating, because that call is what builds the pool from the settings.
    EXPECT_THAT(generator.CharacterPool(), ElementsAreArray(pool));
    // Drawn bytes come from the pool only (a trimmed blank never shows up). Bytes rather than
    // code points: stray bytes drawn side by side may happen to form a character.
    std::string poolBytes;
    for (const std::string& element : pool) {
        poolBytes += element;
    }
    EXPECT_EQ(password.find_first_not_of(poolBytes), std::string::npos) << ::testing::PrintToString(password);
}

// Sets are joined first and trimmed afterwards: "AB " and "cd" give "AB cd", whose space is now
// inside and stays. Joining also lets a sequence split over two sets become one character. Control
// bytes and malformed bytes are dropped wherever they stand. Some literals are written in two
// pieces because a hexadecimal escape swallows following hexadecimal digits, so "\x01A" would be a
// single escape. The set with a NUL passes its length, since a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorPool,
    ::testing::Values(
        PoolCase{"ClassesInOrder", {"U", "l", "1", "#"}, {"U", "l", "1", "#"}},
        PoolCase{"DisabledClassesLeftOut", {std::nullopt, "ab", std::nullopt, "#"}, {"a", "b", "#"}},
        PoolCase{"LeadingSpaceTrimmed", {" ABC", std::nullopt, std::nullopt, std::nullopt}, {"A", "B", "C"}},
        PoolCase{"SpaceInsideConcatenationKept",
                 {"AB ", "cd", std::nullopt, std::nullopt},
                 {"A", "B", " ", "c", "d"}},
        PoolCase{"ControlBytesTrimmedAtTheEndsAndLeftOutInside",
                 {"\t\x01"
                  "A\x1f",
                  "b\n \r", std::nullopt, std::nullopt},
                 {"A", "b"}},
        PoolCase{"HighBytesAtTheEndsAreNotBlanks",
                 {"\xC2\xA0X", "y\xA0", std::nullopt, std::nullopt},
                 {"\xC2\xA0", "X", "y"}},
        // What a set with line breaks, terminal escapes or NUL would put into a password.
        PoolCase{"ControlCharactersLeftOut",
                 {std::string("A\0B", 3), "a\rb\nc\x1B[0m",
                  "1\x7F"
                  "2",
                  "#\xC2\x85$\xC2\x9F%"},
                 {"A", "B", "a", "b", "c", "[", "0", "m", "1", "2", "#", "$", "%"}},
        // Characters next to the dropped ranges stay: "~" before DEL, U+00A0 after the C1
        // controls, and blanks inside the set.
        PoolCase{"NeighboursOfControlCharactersKept",
                 {"~\x7F\xC2\x9F\xC2\xA0 x", std::nullopt, std::nullopt, std::nullopt},
                 {"~", "\xC2\xA0", " ", "x"}},
        // "ÄÖÜ" saved as Latin-1: three bytes that are no UTF-8 and would all show as U+FFFD.
        PoolCase{"Latin1BytesLeftOut", {"\xC4\xD6\xDCX", "y", std::nullopt, std::nullopt}, {"X", "y"}},
        PoolCase{"DuplicatesKept", {"A", "aab", std::nullopt, "A"}, {"A", "a", "a", "b", "A"}},
        PoolCase{
            "MultiByteCodePoints", {"ÄÖÜ", "äöü", "€", std::nullopt}, {"Ä", "Ö", "Ü", "ä", "ö", "ü", "€"}},
        // A sequence begun at the end of one set and ended in the next is one character of the
        // joined pool.
        PoolCase{"SequenceAcrossTwoSets",
                 {"A\xC3",
                  "\xA4"
                  "b",
                  std::nullopt, std::nullopt},
                 {"A", "\xC3\xA4", "b"}},
        PoolCase{
            "MalformedBytesLeftOut", {"\xE2\x28\xA1", std::nullopt, "7\xE2\x82", std::nullopt}, {"(", "7"}}),
    caseName);

// ---------------------------------------------------------------------------------------------
// splitCodePoints on well-formed and malformed UTF-8.

struct SplitCase {
    const char* name;
    std::string text;
    // Malformed bytes appear as elements of one byte each. Joining the elements of a case gives
    // its text back, so the splitter loses nothing.
    std::vector<std::string> codePoints;
};

class SplitCodePoints : public ::testing::TestWithParam<SplitCase> {};

// The splitter keeps malformed bytes as separate elements; leaving them out is the business of the
// pool, whose cases above expect such bytes to be gone.
TEST_P(SplitCodePoints, SplitsIntoCodePointsAndMalformedBytes) {
    EXPECT_THAT(splitCodePoints(GetParam().text), ElementsAreArray(GetParam().codePoints));
}

// The boundary case holds the first and last code points around the limits of UTF-8: U+0080,
// U+07FF, U+0800, U+D7FF, U+E000, U+10000 and U+10FFFF. The overlong, surrogate and above-maximum
// cases step just over those limits and must fall apart into single bytes. After a broken sequence
// the splitter resumes at the very next byte: in "\xE2\xE2\x82\xAC" the first byte stands alone
// and the other three still form "€".
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCodePoints,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"Ascii", "a b", {"a", " ", "b"}},
        SplitCase{"TwoThreeAndFourBytes", "ä€😀", {"ä", "€", "😀"}},
        SplitCase{"BoundaryCodePoints",
                  "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                  {"\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xF0\x90\x80\x80",
                   "\xF4\x8F\xBF\xBF"}},
        SplitCase{"LoneContinuationBytes", "\x80\xBF", {"\x80", "\xBF"}},
        SplitCase{"OverlongTwoBytes", "\xC0\xAF\xC1\xBF", {"\xC0", "\xAF", "\xC1", "\xBF"}},
        SplitCase{"OverlongThreeBytes", "\xE0\x9F\xBF", {"\xE0", "\x9F", "\xBF"}},
        SplitCase{"Surrogate", "\xED\xA0\x80", {"\xED", "\xA0", "\x80"}},
        SplitCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", {"\xF0", "\x8F", "\xBF", "\xBF"}},
        SplitCase{"AboveMaximum", "\xF4\x90\x80\x80", {"\xF4", "\x90", "\x80", "\x80"}},
        SplitCase{"InvalidLeadBytes", "\xF5\x80\xFF", {"\xF5", "\x80", "\xFF"}},
        SplitCase{"LeadFollowedByAscii", "\xC3x", {"\xC3", "x"}},
        SplitCase{"BrokenSequenceThenValidOne", "\xE2\x82x\xC3\xA4", {"\xE2", "\x82", "x", "ä"}},
        SplitCase{"LeadFollowedByLead", "\xE2\xE2\x82\xAC", {"\xE2", "€"}},
        SplitCase{"TruncatedTwoByteAtEnd", "a\xC3", {"a", "\xC3"}},
        SplitCase{"TruncatedFourByteAtEnd", "ab\xF0\x9F\x98", {"a", "b", "\xF0", "\x9F", "\x98"}}),
    caseName);

TEST(SplitCodePointsBounds, NeverReadsPastTheEndOfTheView) {
    // The bytes just behind each view would complete the sequence; a splitter that looked
    // past the end would return the whole character instead of the lone lead byte.
    const std::string text = "a\xF0\x9F\x98\x80";
    // The full text has five bytes and the view stops one short, so the three bytes of the
    // unfinished sequence come back one by one after the "a".
    EXPECT_THAT(splitCodePoints(std::string_view(text).substr(0, 4)),
                ElementsAre("a", "\xF0", "\x9F", "\x98"));
    EXPECT_THAT(splitCodePoints(std::string_view(text).substr(0, 2)), ElementsAre("a", "\xF0"));
    const std::string umlaut = "ä";
    // "ä" is the two bytes C3 A4 in UTF-8; the view holds the first while the second lies right
    // behind it in the string.
    EXPECT_THAT(splitCodePoints(std::string_view(umlaut).substr(0, 1)), ElementsAre("\xC3"));
}

// ---------------------------------------------------------------------------------------------
// The class rule, driven by scripted draws.

struct ScriptedCase {
    const char* name;
    ClassSettings classes;
    std::int32_t length;
    // The value for AtLeastOneCharacterFromEachCharacterClass.
    bool rule;
    std::vector<std::uint32_t> indices; // then index 0 forever
    std::string password;
    // Length times the number of candidates, since a rejected candidate is drawn again from its
    // first character: length 4 with one redraw makes 8.
    std::uint64_t draws;
};

class GeneratorClassRule : public ::testing::TestWithParam<ScriptedCase> {};

TEST_P(GeneratorClassRule, DrawsWholeCandidatesUntilTheRuleHoldsOrCannot) {
    const ScriptedCase& c = GetParam();
    ScriptedRandom random(c.indices);
    PasswordGenerator generator(random);
    apply(generator, c.classes);
    generator.PasswordLength = c.length;
    generator.AtLeastOneCharacterFromEachCharacterClass = c.rule;
    // Text and draw count are both needed. "AAAAA" could be the first candidate or a later one;
    // only the count of 5 proves that nothing was redrawn.
    EXPECT_EQ(generator.GeneratePassword(), c.password);
    EXPECT_EQ(random.calls(), c.draws);
}

// Pool of the overlap cases: A b 0 1 2 3 4 5 6 7 8 9 0 (the last "0" is the special set).
const ClassSettings kZeroIsSpecial{"A", "b", kDigits, "0"};

// In the redraw case indices 0, 1, 3, 4 give "Ab12", which lacks the special "0", so all four
// characters are drawn again and 0, 1, 2, 3 give "Ab01". In the multi-byte case the pool is Ä, €,
// €, x: "xx" has no upper-case member, while "€" belongs to both sets and completes "€x". When a
// class cannot be met, or the length is below the number of enabled classes, the first candidate
// is returned at once instead of using up the retries.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorClassRule,
    ::testing::Values(
        ScriptedCase{"RuleOffTakesFirstCandidate", kDefaults, 5, false, {}, "AAAAA", 5},
        ScriptedCase{"ShorterThanClassCountTakesFirstCandidate", kDefaults, 3, true, {}, "AAA", 3},
        // Three enabled classes, one of them empty: length 2 is still too short for the rule.
        ScriptedCase{
            "EnabledEmptyClassCountsAsRequired", {"AB", "c", "", std::nullopt}, 2, true, {}, "AA", 2},
        ScriptedCase{
            "SingleDigitSet", {std::nullopt, std::nullopt, "7", std::nullopt}, 6, true, {}, "777777", 6},
        ScriptedCase{"DigitSatisfiesOverlappingSpecialToo", kZeroIsSpecial, 4, true, {0, 1, 2, 5}, "Ab03", 4},
        ScriptedCase{
            "SpecialSatisfiesOverlappingDigitsToo", kZeroIsSpecial, 4, true, {0, 1, 12, 3}, "Ab01", 4},
        ScriptedCase{
            "FailingCandidateIsRedrawnWhole", kZeroIsSpecial, 4, true, {0, 1, 3, 4, 0, 1, 2, 3}, "Ab01", 8},
        // "b 1": the space sits inside the concatenation, so it is drawable and satisfies the
        // lower-case class whose set is that one space.
        ScriptedCase{"InnerSpaceSatisfiesItsClass",
                     {"b", " ", "1", std::nullopt},
                     3,
                     true,
                     {0, 2, 0, 0, 1, 2},
                     "b 1",
                     6},
        ScriptedCase{"MultiByteCharacterSatisfiesEverySetHoldingIt",
                     {"Ä€", "€x", std::nullopt, std::nullopt},
                     2,
                     true,
                     {3, 3, 2, 3},
                     "€x",
                     4},
        // A class whose set holds nothing but a stray byte (Latin-1 "Ä") can never be
        // satisfied, so the first candidate is taken.
        ScriptedCase{
            "StrayByteSatisfiesNoClass", {"A\xC4", "\xC4", std::nullopt, std::nullopt}, 2, true, {}, "AA", 2},
        ScriptedCase{"UnmeetableSpacesOnlyClassTakesFirstCandidate",
                     {"   ", kLower, kDigits, kSpecial},
                     10,
                     true,
                     {},
                     "aaaaaaaaaa",
                     10},
        ScriptedCase{"UnmeetableControlByteClassTakesFirstCandidate",
                     {"\t", "ab", std::nullopt, std::nullopt},
                     4,
                     true,
                     {},
                     "aaaa",
                     4}),
    caseName);

// The settings are plain fields that are changed without telling the generator, so each call has
// to look at them again. From the second call on the pool holds one character or none, which makes
// the text predictable even with real randomness.
TEST(GeneratorProperties, ChangesBetweenCallsTakeEffectAtTheNextCall) {
    PasswordGenerator generator;
    EXPECT_EQ(generator.GeneratePassword().size(), 10u);
    EXPECT_EQ(generator.CharacterPool().size(), 83u);

    generator.UseLettersUpperCase = false;
    generator.UseLettersLowerCase = false;
    generator.UseSpecialCharacters = false;
    generator.CharsDigits = "7";
    EXPECT_EQ(generator.GeneratePassword(), "7777777777");

    generator.CharsDigits = "0123456789";
    // Digits were the last class still on, so the pool is now empty although the set itself has
    // been filled again.
    generator.UseDigits = false;
    EXPECT_EQ(generator.GeneratePassword(), "");

    generator.UseSpecialCharacters = true;
    generator.CharsSpecialCharacters = "#";
    generator.PasswordLength = 3;
    EXPECT_EQ(generator.GeneratePassword(), "###");
    EXPECT_THAT(generator.CharacterPool(), ElementsAre("#"));
}

TEST(GeneratorPoolReuse, BuildsThePoolAgainOnlyWhenASetOrASwitchChanged) {
    // The steps run in order on one generator and their changes add up, so moving or inserting a
    // step alters what the later ones start from.
    struct Step {
        const char* what;
        std::function<void(PasswordGenerator&)> change;
        // Whether this step must raise the build count by exactly one.
        bool rebuilds;
    };
    // What counts is the content: assigning an equal string builds nothing, while overwriting the
    // "9" with an "8" does, although the size stays the same. Length and class rule do not shape
    // the pool and leave it alone. The step for the class that is off changes a switch and a set
    // together and still costs a single build.
    const Step steps[] = {
        {"nothing", [](PasswordGenerator&) {}, false},
        {"length", [](PasswordGenerator& g) { g.PasswordLength = 30; }, false},
        {"class rule", [](PasswordGenerator& g) { g.AtLeastOneCharacterFromEachCharacterClass = false; }, false},
        {"same set assigned again", [](PasswordGenerator& g) { g.CharsDigits = std::string("0123456789"); }, false},
        {"one character of a set, same size", [](PasswordGenerator& g) { g.CharsDigits[9] = '8'; }, true},
        {"switch off", [](PasswordGenerator& g) { g.UseSpecialCharacters = false; }, true},
        {"switch on", [](PasswordGenerator& g) { g.UseSpecialCharacters = true; }, true},
        {"set of a class that is off", [](PasswordGenerator& g) {
             g.UseLettersUpperCase = false;
             g.CharsLettersUpperCase = "QRS";
         }, true},
        {"nothing after changes", [](PasswordGenerator&) {}, false},
    };
    PasswordGenerator generator;
    generator.GeneratePassword();
    std::uint64_t builds = 1;
    // The first password builds the pool once, and the expected count starts from there.
    ASSERT_EQ(generator.PoolBuildCount(), builds);
    for (const Step& step : steps) {
        step.change(generator);
        EXPECT_FALSE(generator.GeneratePassword().empty()) << step.what;
        if (step.rebuilds)
            ++builds;
        // An exact comparison catches both mistakes: a pool that is stale after a change and one
        // that is built again for nothing.
        EXPECT_EQ(generator.PoolBuildCount(), builds) << step.what;
    }
    // Lower case, digits and special characters remain. The digits still count as 10 although "8"
    // now occurs twice, because the pool keeps duplicates, and upper case is off, so "QRS" adds
    // nothing.
    EXPECT_EQ(generator.CharacterPool().size(), 26u + 10u + 21u) << "the pool follows the last change";
}

TEST(GeneratorRetryBound, GivesUpAfterAMillionRetriesWithTheLastCandidate) {
    // "A" draws never satisfy the lower-case class, which "b" could. Only the very last draw
    // of the last allowed candidate differs, so that candidate is recognisable.
    constexpr std::uint64_t kCandidates = PasswordGenerator::kMaxRetries + 1;
    // Two characters for two enabled classes: just long enough for the rule to apply, and the
    // shortest way to run through all the candidates.
    constexpr std::uint64_t kLength = 2;
    // Calls are numbered from 0, so the last draw of the last candidate is kCandidates times
    // kLength minus 1. The number of candidates is one more than the retries because the first
    // candidate is not a retry.
    ScriptedRandom random([](std::uint64_t call) { return call == kCandidates * kLength - 1 ? 1u : 0u; });
    PasswordGenerator generator(random);
    apply(generator, {"AC", "b", std::nullopt, std::nullopt});
    generator.PasswordLength = kLength;
    // The pool is A, C, b, so index 1 at the very end gives "AC". It has no lower-case letter
    // either and is handed out all the same, in place of an empty text or an endless loop.
    EXPECT_EQ(generator.GeneratePassword(), "AC");
    EXPECT_EQ(random.calls(), kCandidates * kLength);
}

// ---------------------------------------------------------------------------------------------
// Leaving out characters that look alike.

// The default sets without the ten look-alikes they hold ("|" is in none of them).
std::vector<std::string> defaultPoolWithoutLookAlikes() {
    std::vector<std::string> pool;
    for (const std::string& character : splitCodePoints(kUpper + kLower + kDigits + kSpecial)) {
        // The ten characters are spelled out here and not read from kLookAlikeCharacters, so a
        // change to that constant makes the default-set case fail.
        if (std::string("IOQDilo10!").find(character) == std::string::npos) {
            pool.push_back(character);
        }
    }
    return pool;
}

struct LookAlikeCase {
    const char* name;
    ClassSettings classes;
    bool leaveOut;
    // The exact pool expected in order, and empty when the sets hold nothing but look-alikes.
    std::vector<std::string> pool;
};

class GeneratorLookAlikes : public ::testing::TestWithParam<LookAlikeCase> {};

TEST_P(GeneratorLookAlikes, AreLeftOutOfThePoolAndOfEveryPassword) {
    const LookAlikeCase& c = GetParam();
    PasswordGenerator generator;
    apply(generator, c.classes);
    generator.LeaveOutLookAlikes = c.leaveOut;
    // With the rule off the password is one plain run of draws, with no candidate thrown away,
    // even where a set has lost all its characters.
    generator.AtLeastOneCharacterFromEachCharacterClass = false;
    // Long enough that a look-alike left in one of these small pools would almost certainly turn
    // up in the text.
    generator.PasswordLength = 2000;
    const std::string password = generator.GeneratePassword();
    // Holds for the case with an empty pool as well; the password is then empty and the search
    // below finds nothing in it.
    EXPECT_THAT(generator.CharacterPool(), ElementsAreArray(c.pool));
    if (c.leaveOut) {
        EXPECT_EQ(password.find_first_of(PasswordGenerator::kLookAlikeCharacters), std::string::npos) << password;
    }
}

// The mixed case joins to "IÄO|€l0ö1!#" and loses I, O, |, l, 0, 1 and !, which leaves Ä, €, ö and
// #. It shows that removing single bytes between multi-byte characters does not damage them, and
// it covers "|", which the default sets lack.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorLookAlikes,
    ::testing::Values(LookAlikeCase{"DigitsOnly",
                                    {std::nullopt, std::nullopt, kDigits, std::nullopt},
                                    true,
                                    {"2", "3", "4", "5", "6", "7", "8", "9"}},
                      LookAlikeCase{"SwitchOffKeepsThem",
                                    {std::nullopt, std::nullopt, kDigits, std::nullopt},
                                    false,
                                    splitCodePoints(kDigits)},
                      LookAlikeCase{"DefaultSetsLoseTen", kDefaults, true, defaultPoolWithoutLookAlikes()},
                      LookAlikeCase{"FromEverySetAndBetweenMultiByteCharacters",
                                    {"IÄO", "|€l", "0ö1", "!#"},
                                    true,
                                    {"Ä", "€", "ö", "#"}},
                      LookAlikeCase{
                          "SetOfLookAlikesOnly", {"IO", "ab", std::nullopt, std::nullopt}, true, {"a", "b"}},
                      LookAlikeCase{"NothingElse", {"IO", std::nullopt, "01", std::nullopt}, true, {}}),
    caseName);

TEST(GeneratorLookAlikes, CountedPoolLeavesThemOutToo) {
    // Beyond a million characters the pool keeps only counts; the rare "x" is all that stays.
    PasswordGenerator generator;
    // The lower-case set is 2,097,152 times "o" followed by one "x", and the special set is a
    // look-alike alone. With both of these characters left out the pool is a lone "x", so the
    // password is known whatever is drawn.
    apply(generator, {std::nullopt, std::string(std::size_t{1} << 21, 'o') + "x", std::nullopt, "!"});
    generator.LeaveOutLookAlikes = true;
    generator.PasswordLength = 50;
    EXPECT_EQ(generator.GeneratePassword(), std::string(50, 'x'));
}

// A class whose set holds nothing but look-alikes needs nothing, as an empty set does: the rule
// still holds the other classes to it. "aaa" lacks a digit and is drawn again; "a2a" is taken
// without an upper-case letter.
TEST(GeneratorLookAlikes, ClassOfLookAlikesOnlyCountsAsSatisfied) {
    // What remains of the sets is the pool a, b, 2, 3. Indices 0, 0, 0 give "aaa" and 0, 2, 0 give
    // "a2a".
    ScriptedRandom random({0, 0, 0, 0, 2, 0});
    PasswordGenerator generator(random);
    apply(generator, {"IO", "ab", "23", std::nullopt});
    generator.LeaveOutLookAlikes = true;
    // Equal to the number of enabled classes, so the length is not too short for the rule to
    // apply.
    generator.PasswordLength = 3;
    EXPECT_EQ(generator.GeneratePassword(), "a2a");
    EXPECT_EQ(random.calls(), 6u);
}

TEST(GeneratorLookAlikes, TheSwitchBuildsThePoolAgainLikeTheOthers) {
    PasswordGenerator generator;
    generator.GeneratePassword();
    ASSERT_EQ(generator.PoolBuildCount(), 1u);
    generator.LeaveOutLookAlikes = true;
    generator.GeneratePassword();
    EXPECT_EQ(generator.PoolBuildCount(), 2u);
    // The 83 default characters less the ten look-alikes among them.
    EXPECT_EQ(generator.CharacterPool().size(), 73u);
    generator.GeneratePassword();
    EXPECT_EQ(generator.PoolBuildCount(), 2u);
    generator.LeaveOutLookAlikes = false;
    // No password is generated after the switch changes back, so the third build counted below can
    // come only from EntropyBits.
    EXPECT_GT(generator.EntropyBits(), 0.0) << "the strength figure builds the pool it describes";
    EXPECT_EQ(generator.PoolBuildCount(), 3u);
    EXPECT_EQ(generator.CharacterPool().size(), 83u);
}

// ---------------------------------------------------------------------------------------------
// A random source or memory that fails: the empty text and the reason, never part of a password.

// Draws index 0 until the given call, which throws; draws again after that when told to.
class FailingRandom final : public RandomSource {
public:
    // The call number starts at 0, and fail is expected to throw. If it returned, the draw would
    // simply give index 0 like the others.
    FailingRandom(std::uint64_t failingCall, std::function<void()> fail)
        : failingCall_(failingCall), fail_(std::move(fail)) {}

    std::uint32_t below(std::uint32_t) override {
        // The counter moves on before fail_ runs, so the throwing call is used up and later draws
        // succeed. Counting after the throw would make the source fail for ever, and the recovery
        // half of the test could not pass.
        if (calls_++ == failingCall_) {
            fail_();
        }
        return 0;
    }

private:
    std::uint64_t failingCall_;
    std::function<void()> fail_;
    std::uint64_t calls_ = 0;
};

struct FailureCase {
    const char* name;
    std::uint64_t failingCall;
    // Throws the exception under test; its type is what decides the reason the generator reports.
    std::function<void()> fail;
    GenerationFailure failure;
};

class GeneratorFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GeneratorFailure, GivesTheEmptyTextAndTheReasonThenWorksAgain) {
    const FailureCase& c = GetParam();
    FailingRandom random(c.failingCall, c.fail);
    PasswordGenerator generator(random);
    // One class and five characters make five draws for a password, so the failing calls 0, 2 and
    // 3 in the table all fall within the first one.
    apply(generator, {"AB", std::nullopt, std::nullopt, std::nullopt});
    generator.PasswordLength = 5;
    std::string password = "left over";
    // The caller sees a failure through the empty text and lastFailure(), not as an exception. The
    // string starts with text in it, so a call that gave up without clearing it would be noticed.
    EXPECT_NO_THROW(generator.GeneratePassword(password));
    EXPECT_EQ(password, "") << "no part of the candidate that was being made";
    EXPECT_EQ(generator.lastFailure(), c.failure);

    // The source recovered (it fails only once): the next call is a normal one.
    generator.GeneratePassword(password);
    // A complete new password: the characters drawn before the failure are not carried over, and
    // the draws now give index 0, the "A".
    EXPECT_EQ(password, "AAAAA");
    // The reason describes the latest call only, so a success has to reset it.
    EXPECT_EQ(generator.lastFailure(), GenerationFailure::None);
    EXPECT_THAT(generator.CharacterPool(), ElementsAre("A", "B"));
}

// Failing at call 3 means three characters had already been drawn, the case in which a partial
// password could slip out. Lack of memory is imitated by throwing bad_alloc from the source, so no
// real shortage is needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorFailure,
    ::testing::Values(FailureCase{"NoRandomnessAtTheFirstDraw", 0, [] { throw RandomSourceError(); },
                                  GenerationFailure::NoSecureRandom},
                      FailureCase{"NoRandomnessInTheMiddleOfAPassword", 3, [] { throw RandomSourceError(); },
                                  GenerationFailure::NoSecureRandom},
                      FailureCase{"MemoryRunsOut", 2, [] { throw std::bad_alloc(); },
                                  GenerationFailure::OutOfMemory}),
    caseName);

TEST(GeneratorFailureReason, ASuccessfulCallReportsNoFailure) {
    PasswordGenerator generator;
    EXPECT_EQ(generator.GeneratePassword().size(), 10u);
    EXPECT_EQ(generator.lastFailure(), GenerationFailure::None);
    // The empty text alone does not tell a caller whether something went wrong; lastFailure()
    // separates a length of zero from a source that failed.
    generator.PasswordLength = 0;
    EXPECT_EQ(generator.GeneratePassword(), "");
    EXPECT_EQ(generator.lastFailure(), GenerationFailure::None)
        << "settings that ask for nothing are no failure";
}

// ---------------------------------------------------------------------------------------------
// Lengths and multi-byte characters with the real source.

class GeneratorLengthCap : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(GeneratorLengthCap, MakesAtMostTenThousandCharacters) {
    PasswordGenerator generator;
    generator.PasswordLength = GetParam();
    const std::string password = generator.GeneratePassword();
    // Counting bytes is enough because the default pool has one-byte characters only.
    EXPECT_EQ(password.size(), static_cast<std::size_t>(PasswordGenerator::kMaxPasswordLength));
    // The cap applies to the password being made and is not written back, so the field keeps what
    // the user asked for.
    EXPECT_EQ(generator.PasswordLength, GetParam());
}

// The values lie at the cap, one above it, far above it and at the largest the field can hold,
// where adding to the length or multiplying it in 32 bits would overflow.
INSTANTIATE_TEST_SUITE_P(Lengths, GeneratorLengthCap,
                         ::testing::Values(10000, 10001, 999999999,
                                           std::numeric_limits<std::int32_t>::max()));

TEST(GeneratorMultiByte, YieldsExactlyTheRequestedNumberOfWholeCodePoints) {
    PasswordGenerator generator;
    apply(generator, {"ÄÖÜ", "äöü", "€", "ß"});
    const std::vector<std::string> sets[] = {{"Ä", "Ö", "Ü"}, {"ä", "ö", "ü"}, {"€"}, {"ß"}};
    // Length 1 is below the four classes, so the rule cannot apply; 4 is the smallest length where
    // it does and then takes exactly one character of each class; 7 and 60 leave room for repeats.
    for (const std::int32_t length : {1, 4, 7, 60}) {
        generator.PasswordLength = length;
        for (int run = 0; run < 100; ++run) {
            const std::string password = generator.GeneratePassword();
            const std::vector<std::string> characters = splitCodePoints(password);
            // Counts code points and not bytes: "€" alone takes three bytes, so the byte length
            // varies from one password to the next.
            ASSERT_EQ(characters.size(), static_cast<std::size_t>(length)) << password;
            bool seen[4] = {};
            for (const std::string& character : characters) {
                bool known = false;
                for (int cls = 0; cls < 4; ++cls) {
                    if (std::find(sets[cls].begin(), sets[cls].end(), character) != sets[cls].end()) {
                        seen[cls] = known = true;
                    }
                }
                // Half a character would come back from the splitter as a lone byte that is in
                // none of the sets, and fail here.
                ASSERT_TRUE(known) << ::testing::PrintToString(character) << " in " << password;
            }
            if (length >= 4) {
                EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]) << password;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// What a large pool costs.

#ifdef __GLIBC__
// Bytes the allocator hands out at this moment, small blocks and mapped ones alike.
std::size_t bytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    // uordblks covers blocks carved from the heap and hblkhd those mapped separately. Blocks of
    // megabytes are usually mapped, so without the second figure a large pool could go unnoticed.
    return info.uordblks + info.hblkhd;
}
#endif

struct LargeSetCase {
    const char* name;
    std::string unit;     // repeated to make the set
    std::size_t poolUnit; // pool elements per unit
};

class GeneratorLargeSet : public ::testing::TestWithParam<LargeSetCase> {};

// A pasted or loaded set of megabytes must cost a few times its size, not a string object per
// character: the pool's memory, the copy of the sets it was built from included, stays within
// six times the set's size plus the fixed tables.
TEST_P(GeneratorLargeSet, KeepsThePoolWithinAFewTimesTheSetSize) {
#ifndef __GLIBC__
    GTEST_SKIP() << "counts the allocator's bytes through glibc";
#else
    const LargeSetCase& c = GetParam();
    constexpr std::size_t kSetBytes = 4u << 20;
    std::string set;
    // One unit beyond the target leaves room for the last append, so the set does not have to move
    // while it grows.
    set.reserve(kSetBytes + c.unit.size());
    // Appends whole units, so a multi-byte character is not cut. The nine-byte unit ends at
    // 466,034 repeats, 4,194,306 bytes, slightly over the target.
    while (set.size() < kSetBytes) {
        set += c.unit;
    }
    PasswordGenerator generator;
    apply(generator, {"A", set, "1", "#"});
    generator.PasswordLength = 16;
    // Taken after the settings are assigned, so the growth shows what generating adds, and not the
    // set the test itself made and passed in.
    const std::size_t before = bytesInUse();
    const std::string password = generator.GeneratePassword();
    // The smaller of the two figures is subtracted because the sizes are unsigned: if less memory
    // were in use than before, the difference would wrap round to a huge number instead of being
    // 0.
    const std::size_t growth = bytesInUse() - std::min(before, bytesInUse());
    EXPECT_EQ(splitCodePoints(password).size(), 16u);
    // For a set of 4 MiB the limit is 24 MiB plus 2 MiB. One string object of 32 bytes for each
    // one-byte character would take 128 MiB and fail clearly.
    EXPECT_LE(growth, 6 * set.size() + (2u << 20)) << "bytes held after building the pool";
    // Fetched only after measuring, because this list does hold a string for each element and
    // would swamp the figure.
    const std::vector<std::string> pool = generator.CharacterPool();
    // The 3 stands for "A", "1" and "#" from the other classes. With the three-byte unit the set
    // has 1,398,102 repeats, so the pool has 1,398,105 elements.
    ASSERT_EQ(pool.size(), 3 + set.size() / c.unit.size() * c.poolUnit);
    EXPECT_EQ(pool[1], splitCodePoints(c.unit).front());
    EXPECT_EQ(pool.back(), "#");
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneratorLargeSet,
                         ::testing::Values(LargeSetCase{"SingleBytes", "abcdefgh", 8},
                                           LargeSetCase{"MostlySingleBytes", "abcdefg\xC3\xA4", 8},
                                           LargeSetCase{"ThreeByteCharacters", "\xE2\x82\xAC", 1}),
                         caseName);

// A pool too large to keep every occurrence draws by the counts of its characters: going through
// every index once gives every character exactly as often as it occurs in the sets, the rare ones
// at the ends of the count runs included.
struct CountedPoolCase {
    const char* name;
    // Written into the set in this order, each character repeated as often as its count says.
    std::vector<std::pair<std::string, std::size_t>> runs; // character, occurrences
};

class GeneratorCountedPool : public ::testing::TestWithParam<CountedPoolCase> {};

TEST_P(GeneratorCountedPool, GivesEveryCharacterAsOftenAsItOccurs) {
    const CountedPoolCase& c = GetParam();
    std::string set;
    std::map<std::string, std::size_t> expected;
    std::size_t size = 0;
    for (const auto& [character, count] : c.runs) {
        for (std::size_t i = 0; i < count; ++i) {
            set += character;
        }
        // Adds up instead of assigning, so a character may appear in more than one run.
        expected[character] += count;
        size += count;
    }
    // Call numbers taken modulo the pool size visit the indices 0 to size - 1 in turn. If the
    // generator's pool were smaller than the size counted here, ScriptedRandom would report the
    // index as out of range.
    ScriptedRandom random([size](std::uint64_t call) { return static_cast<std::uint32_t>(call % size); });
    PasswordGenerator generator(random);
    apply(generator, {std::nullopt, set, std::nullopt, std::nullopt});
    // A redrawn candidate would use up indices without showing them in a password, so the rule is
    // off and each draw gives one visible character.
    generator.AtLeastOneCharacterFromEachCharacterClass = false;
    generator.PasswordLength = PasswordGenerator::kMaxPasswordLength;
    std::map<std::string, std::size_t> drawn;
    // One password is far shorter than the pool, so the pass goes over many calls; the source's
    // counter runs on between them and the next password continues where the last one stopped.
    for (std::size_t done = 0; done < size; done += PasswordGenerator::kMaxPasswordLength) {
        const std::vector<std::string> password = splitCodePoints(generator.GeneratePassword());
        // The last password usually runs past the end of the pool and starts again at index 0.
        // Those surplus characters are skipped, or they would be counted twice.
        for (std::size_t k = 0; k < password.size() && done + k < size; ++k) {
            ++drawn[password[k]];
        }
    }
    // Comparing the whole maps also catches a character that was not drawn at all and one that
    // does not belong to the set.
    EXPECT_EQ(drawn, expected);
}

// Both pools exceed a million characters, 1,100,005 and 1,100,003, and so are kept as counts. The
// characters that occur one to three times stand between or after the huge runs, where an index
// off by one at the border of a run would change their count.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorCountedPool,
    ::testing::Values(CountedPoolCase{"SingleBytes", {{"b", 700001}, {"~", 1}, {"a", 400000}, {"!", 3}}},
                      CountedPoolCase{"MultiByte",
                                      {{"\xE2\x82\xAC", 600000}, {"a", 1}, {"\xC3\xA4", 500000},
                                       {"\xF0\x9F\x94\x91", 2}}}),
    caseName);

// ---------------------------------------------------------------------------------------------
// The length box.

struct LengthTextCase {
    std::string text;
    // Negative numbers and zero are valid readings; they are stored as they are and produce an
    // empty password later.
    std::optional<std::int32_t> value; // nullopt: no number
};

class LengthText : public ::testing::TestWithParam<LengthTextCase> {};

TEST_P(LengthText, ReadsNumbersAndKeepsTheLengthOtherwise) {
    const LengthTextCase& c = GetParam();
    PasswordGenerator generator;
    generator.SetPasswordLengthFromText(c.text);
    // 10 is the length of a fresh generator, which a text that is no number must leave in place.
    // None of the readable cases has the value 10, so a number that was wrongly ignored cannot
    // pass.
    EXPECT_EQ(generator.PasswordLength, c.value.value_or(10));
}

// Decimal is the default; "$", "x" and "0x" introduce hexadecimal, "%" binary and "&" octal, so
// "&17" is 1 * 8 + 7 = 15. A sign comes before the prefix, as in "-$10" for -16. Blanks around the
// number are ignored, and leading zeros do not count towards an overflow. The smallest value is
// reachable only with its sign, because 2147483648 by itself does not fit.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LengthText,
    ::testing::Values(LengthTextCase{"12", 12}, LengthTextCase{"007", 7}, LengthTextCase{"0", 0},
                      LengthTextCase{" 12", 12}, LengthTextCase{"\t7", 7}, LengthTextCase{" \t 9", 9},
                      LengthTextCase{"-5", -5}, LengthTextCase{"+8", 8}, LengthTextCase{"-0", 0},
                      LengthTextCase{"$10", 16}, LengthTextCase{"0x1F", 31}, LengthTextCase{"0X1f", 31},
                      LengthTextCase{"x10", 16}, LengthTextCase{"XaB", 171}, LengthTextCase{"%101", 5},
                      LengthTextCase{"&17", 15}, LengthTextCase{"-$10", -16}, LengthTextCase{"+%11", 3},
                      LengthTextCase{"2147483647", 2147483647}, LengthTextCase{"$7FFFFFFF", 2147483647},
                      LengthTextCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                      LengthTextCase{"-$80000000", std::numeric_limits<std::int32_t>::min()},
                      LengthTextCase{"00000000000000000000042", 42}, LengthTextCase{"12 ", 12},
                      LengthTextCase{"12\t", 12}, LengthTextCase{" 7 ", 7}, LengthTextCase{"\n12", 12}));

// These are the near misses of the table above: a blank inside the number or after the sign, a
// sign or prefix without digits, a digit too large for its base such as "&8", and a sign behind
// the prefix. Values one step outside the 32-bit range are refused and not wrapped, so "$FFFFFFFF"
// does not become -1.
INSTANTIATE_TEST_SUITE_P(
    NoNumbers, LengthText,
    ::testing::Values(LengthTextCase{"", {}}, LengthTextCase{"   ", {}}, LengthTextCase{"abc", {}},
                      LengthTextCase{"1 2", {}},
                      LengthTextCase{"12a", {}}, LengthTextCase{"-", {}}, LengthTextCase{"+", {}},
                      LengthTextCase{"- 5", {}}, LengthTextCase{"--5", {}}, LengthTextCase{"$", {}},
                      LengthTextCase{"0x", {}}, LengthTextCase{"x", {}}, LengthTextCase{"%", {}},
                      LengthTextCase{"&", {}}, LengthTextCase{"%102", {}}, LengthTextCase{"&8", {}},
                      LengthTextCase{"$G", {}}, LengthTextCase{"12.5", {}},
                      LengthTextCase{"2147483648", {}}, LengthTextCase{"-2147483649", {}},
                      LengthTextCase{"$FFFFFFFF", {}}, LengthTextCase{"-$80000001", {}},
                      LengthTextCase{"99999999999999999999", {}}, LengthTextCase{"0x-5", {}}));

// ---------------------------------------------------------------------------------------------
// Distribution of the drawn characters with the real source.

TEST(GeneratorStatistics, DrawsUniformlyFromTheDefaultPool) {
    PasswordGenerator generator;
    // The rule throws away candidates that lack a class, which would shift the frequencies
    // slightly in favour of the smaller classes; a test for equal shares needs the plain draws.
    generator.AtLeastOneCharacterFromEachCharacterClass = false;
    generator.PasswordLength = 1000;
    constexpr int kPasswords = 166; // 166,000 draws, 2,000 expected per character
    std::map<char, double> counts;
    for (int i = 0; i < kPasswords; ++i) {
        for (const char c : generator.GeneratePassword()) {
            counts[c] += 1;
        }
    }
    const std::string pool = kUpper + kLower + kDigits + kSpecial;
    // Checked before the loop below, whose counts[c] would quietly add a zero entry for a
    // character that was not drawn.
    ASSERT_EQ(counts.size(), pool.size());
    std::vector<double> observed;
    for (const char c : pool) {
        // Collected in pool order so that the position matches the expected list; the map itself
        // is sorted by character.
        observed.push_back(counts[c]);
    }
    const std::vector<double> expected(pool.size(), 1000.0 * kPasswords / static_cast<double>(pool.size()));
    // The counts must add up to the fixed number of draws, so 83 characters leave 82 degrees of
    // freedom.
    EXPECT_LT(chiSquare(observed, expected), chiSquareCritical(static_cast<int>(pool.size()) - 1));
}

TEST(GeneratorStatistics, RepeatedCharacterIsDrawnAsOftenAsItOccurs) {
    PasswordGenerator generator;
    // The pool is a, a, b, so "a" is due two draws in three: 40,000 of the 60,000, against 20,000
    // for "b".
    apply(generator, {std::nullopt, "aab", std::nullopt, std::nullopt});
    generator.AtLeastOneCharacterFromEachCharacterClass = false;
    generator.PasswordLength = 1000;
    constexpr int kPasswords = 60;
    double a = 0;
    double b = 0;
    for (int i = 0; i < kPasswords; ++i) {
        for (const char c : generator.GeneratePassword()) {
            (c == 'a' ? a : b) += 1;
        }
    }
    const double total = 1000.0 * kPasswords;
    // Whatever is not an "a" is counted as a "b", so the sum checks how many characters were made
    // and not which ones. Whole numbers of this size are exact in a double, which allows the plain
    // comparison.
    EXPECT_EQ(a + b, total);
    EXPECT_LT(chiSquare({a, b}, {total * 2 / 3, total / 3}), chiSquareCritical(1));
}

} // namespace
} // namespace quillarc
