/*
 * Checks passphrase making from end to end: parsing and reading word lists, filtering separators,
 * drawing and joining words, and the generator's figures for length and entropy. A test loads a
 * list into a PassphraseGenerator, sets its public options, calls GeneratePassphrase and compares
 * the text, lastFailure and, where the source is scripted, the draws. Two replaceable random
 * sources make the draws predictable and a third makes them fail, while the statistical and bulk
 * tests run on the generator's default source. The draw order matters throughout: one index per
 * word in phrase order, then the word that takes the digit, then the digit itself. Entropy figures
 * are tested against a full count of the texts that small lists can give.
 */
#include "core/generator/PassphraseGenerator.h"
#include "core/generator/RandomSource.h"
#include "core/generator/WordList.h"
#include "tests/core/generator/ChiSquare.h"
#include "tests/support/TestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quillarc {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing_support::chiSquareCritical;
using testing_support::chiSquareUniform;

// Hands out the given indices in turn (0 once they are used up) and records the range of every
// draw, so a test decides which words a passphrase is made of and sees what was drawn.
class ScriptedRandom final : public RandomSource {
public:
    // The indices follow the generator's draw order: one per word, then the place of the digit and
    // the digit when AddDigit is set.
    explicit ScriptedRandom(std::vector<std::uint32_t> indices) : indices_(std::move(indices)) {}

    std::uint32_t below(std::uint32_t n) override {
        // The range is recorded before the index is looked up, so ranges_.size() already counts
        // this draw: the first draw sees size 1 and takes indices_[0].
        ranges_.push_back(n);
        const std::uint32_t index = ranges_.size() <= indices_.size() ? indices_[ranges_.size() - 1] : 0;
        // An index outside the range fails the test but still returns 0, so the generator gets a
        // usable index and the test runs on to its own checks. A range of 0 ends up here too, even
        // with the script used up, as 0 >= 0.
        if (index >= n) {
            ADD_FAILURE() << "scripted index " << index << " is outside a range of " << n;
            return 0;
        }
        return index;
    }

    // The reference stays tied to this source and shows later draws as well, so it is read after
    // the passphrase is made.
    const std::vector<std::uint32_t>& ranges() const { return ranges_; }

private:
    std::vector<std::uint32_t> indices_;
    // Doubles as the cursor into indices_: its size is the number of draws made so far.
    std::vector<std::uint32_t> ranges_;
};

// Names each case of a table after its name field.
struct CaseName {
    // A template, so one functor serves the tables of different case structs. GoogleTest builds
    // the test's name from the result, so names have to be unique within a table and made of ASCII
    // letters and digits.
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};

// Failure messages name the case of a table instead of dumping its bytes.
template <typename Case>
requires requires(const Case& test) {
    // Limits the overload to types with a name member; GoogleTest prints other values in its usual
    // way.
    test.name;
}
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as the case structs.
void PrintTo(const Case& test, std::ostream* out) {
    *out << test.name;
}

// A system without secure random numbers.
class NoRandom final : public RandomSource {
public:
    // Throws on the very first draw, so the generator has to turn the exception into an empty text
    // and a failure code.
    std::uint32_t below(std::uint32_t) override { throw RandomSourceError(); }
};

// Copies the words into strings of its own, so the result stays valid when the generator later
// switches lists.
std::vector<std::string> listOf(const PassphraseGenerator& generator) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < generator.ListSize(); ++i) {
        words.emplace_back(generator.WordAt(i));
    }
    return words;
}

// Repeats whole texts, not bytes: 16 times "€" is 16 characters in 48 bytes. Zero or negative
// times give an empty string.
std::string repeated(std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// A list of the given words, each added as a parsed line is.
WordList wordListOf(const std::vector<std::string>& words) {
    WordList list;
    for (const std::string& word : words) {
        // The outcome of add is ignored on purpose: an empty, repeated or overlong word just stays
        // out, so the list can end up shorter than the vector. Tests use this to build lists with
        // too few words.
        list.add(word);
    }
    return list;
}

// Keeps list order, so a comparison with a vector checks the places of the words as well as their
// spelling.
std::vector<std::string> wordsOf(const WordList& list) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < list.size(); ++i) {
        words.emplace_back(list[i]);
    }
    return words;
}

// Gives at least one part: empty text yields one empty string, and "a--b" split by "-" yields "a",
// "" and "b". The separator must not be empty, since find would match at 0 each time and the loop
// would never end.
std::vector<std::string> splitBy(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        // When nothing is found, at is npos and substr takes the whole rest, which is the last
        // part.
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + separator.size());
    }
}

// Whether text is exactly count words of the list put together, for phrases without a separator.
bool isConcatenationOf(std::string_view text, std::size_t count,
                       const std::unordered_set<std::string>& words) {
    // reachable[k] holds the text positions that k words can end at.
    std::vector<std::set<std::size_t>> reachable(count + 1);
    // Zero words end at position 0. Sets of positions are needed because one word may begin
    // another, so taking the first match could miss the right split. For "aaa" with the words a
    // and aa and a count of 2, reachable[1] is {1, 2} and reachable[2] is {2, 3}; 3 is the length,
    // so the answer is yes.
    reachable[0].insert(0);
    for (std::size_t k = 0; k < count; ++k) {
        for (const std::size_t from : reachable[k]) {
            // Starts one past from, so an empty stretch is never tried as a word and each step
            // moves forward.
            for (std::size_t to = from + 1; to <= text.size(); ++to) {
                if (words.contains(std::string(text.substr(from, to - from)))) {
                    reachable[k + 1].insert(to);
                }
            }
        }
    }
    // Both conditions meet here: exactly count words, and no text left over after the last one.
    return reachable[count].contains(text.size());
}

// The first and last word pin the order of the list as well as which list was chosen.
struct BuiltInCase {
    const char* name;
    BuiltInWordList list;
    const char* first;
    const char* last;
};

class BuiltInLists : public ::testing::TestWithParam<BuiltInCase> {};

TEST_P(BuiltInLists, HoldSevenThousandSevenHundredSeventySixCleanDistinctWordsInFileOrder) {
    PassphraseGenerator generator;
    generator.UseBuiltInList(GetParam().list);
    // An ASSERT, not an EXPECT: front() and back() below need a list that is not empty.
    ASSERT_EQ(generator.ListSize(), 7776u);
    const std::vector<std::string> words = listOf(generator);
    EXPECT_EQ(words.front(), GetParam().first);
    EXPECT_EQ(words.back(), GetParam().last);
    // Read back through the parser, the list loses nothing: no blank, repeated, ill-formed or
    // numbered line made it into the program.
    std::string text;
    // Puts one word on a line. A word that the parser would trim, strip of a number, drop or
    // refuse makes the comparison at the end fail.
    for (const std::string& word : words) {
        text += word + "\n";
    }
    WordList parsed;
    ASSERT_TRUE(parseWordList(text, parsed));
    EXPECT_EQ(wordsOf(parsed), words);
}

// With the empty prefix the test names start straight with the suite and end in the case name,
// such as English.
INSTANTIATE_TEST_SUITE_P(, BuiltInLists,
                         ::testing::Values(BuiltInCase{"English", BuiltInWordList::English, "abacus", "zoom"},
                                           BuiltInCase{"German", BuiltInWordList::German, "aalen", "zyste"}),
                         CaseName());

// Neither generator is given a list, so both show the default one. The last check compares the
// data() pointers as addresses, not as text, so two equal copies of the list would fail it.
TEST(BuiltInListData, AreSharedAndTheFreshGeneratorDrawsFromTheEnglishOne) {
    PassphraseGenerator first;
    PassphraseGenerator second;
    EXPECT_EQ(first.WordAt(0), "abacus");
    // Both point into the same compiled text: no generator has a copy of its own.
    EXPECT_EQ(first.WordAt(0).data(), second.WordAt(0).data());
}

// An accepted text gives its words and keeps the two defaults; a refused one has nullopt and names
// its fault.
struct ParseCase {
    const char* name;
    std::string text;
    std::optional<std::vector<std::string>> words; // nullopt: refused
    WordListFault fault = WordListFault::None;
    std::size_t line = 0;
};

class WordListParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(WordListParsing, KeepsEachUsableWordOnceInItsPlace) {
    // The list is filled beforehand to show both outcomes: a successful parse replaces these words
    // instead of adding to them, and a refused one leaves them as they were.
    const std::vector<std::string> before{"kept", "as", "was"};
    WordList words = wordListOf(before);
    const WordListRead parsed = parseWordList(GetParam().text, words);
    EXPECT_EQ(parsed.fault, GetParam().fault);
    EXPECT_EQ(parsed.line, GetParam().line);
    if (GetParam().words) {
        EXPECT_TRUE(parsed);
        EXPECT_EQ(wordsOf(words), *GetParam().words);
    } else {
        EXPECT_FALSE(parsed);
        EXPECT_EQ(wordsOf(words), before);
    }
}

using Words = std::vector<std::string>;

// The table fixes the line rules. Leading digits count as a dice number only if a blank or tab
// follows: "12345" is a word, while "  11113 " is a number without a word, so trimming the end
// first would wrongly make 11113 a word. Numbers go before repeats are looked for, so "11111
// alpha" repeats "alpha". Unusable lines are dropped one by one, but an overlong word refuses the
// whole list. Length is counted in characters: 32 a, one ä and 31 b are 64 characters in 65 bytes
// and are kept.
INSTANTIATE_TEST_SUITE_P(
    , WordListParsing,
    ::testing::Values(
        ParseCase{"LineFeeds", "alpha\nbeta\ngamma\n", Words{"alpha", "beta", "gamma"}},
        ParseCase{"NoFinalLineBreak", "alpha\nbeta", Words{"alpha", "beta"}},
        ParseCase{"CarriageReturnLineFeeds", "alpha\r\nbeta\r\n", Words{"alpha", "beta"}},
        ParseCase{"ByteOrderMarkSkipped",
                  "\xEF\xBB\xBF"
                  "alpha\nbeta\n",
                  Words{"alpha", "beta"}},
        ParseCase{"DiceNumbersAfterBlankOrTab", "11111 alpha\n11112\tbeta\n  11113  \t gamma \n",
                  Words{"alpha", "beta", "gamma"}},
        ParseCase{"DigitsWithoutBlankAreAWord", "12345\n2nd\n", Words{"12345", "2nd"}},
        ParseCase{"DiceNumberWithoutAWordIsSkipped", "11111 alpha\n11112\t\n  11113 \r\n11114\tbeta\n12345\n",
                  Words{"alpha", "beta", "12345"}},
        ParseCase{"BlanksAroundTrimmedInsideKept", "  alpha  \n\tice cream\t\n", Words{"alpha", "ice cream"}},
        ParseCase{"BlankLinesDropped", "\n\nalpha\n   \n\t\nbeta\n\n", Words{"alpha", "beta"}},
        ParseCase{"RepeatsDroppedFirstKeepsPlace", "beta\nalpha\nbeta\n11111 alpha\ngamma\n",
                  Words{"beta", "alpha", "gamma"}},
        ParseCase{"IllFormedUtf8Dropped", "al\xFFpha\nbeta\n\xC3\ngamma\n\xE2\x82\nover\xC0\xAF\n",
                  Words{"beta", "gamma"}},
        ParseCase{"ControlCharactersDropped", "a\x01z\nbeta\nx\x7Fy\nne\xC2\x85l\nlone\rcr\ngamma\nta\tb\n",
                  Words{"beta", "gamma"}},
        ParseCase{"NonAsciiWordsKept", "über\nstraße\n\xC2\xA0nbsp\n",
                  Words{"über", "straße", "\xC2\xA0nbsp"}},
        ParseCase{"WordsOfTheMostCharactersKept",
                  std::string(64, 'a') + "\n" + std::string(32, 'a') + "ä" + std::string(31, 'b') + "\n",
                  Words{std::string(64, 'a'), std::string(32, 'a') + "ä" + std::string(31, 'b')}},
        ParseCase{"EmptyText", "", std::nullopt, WordListFault::TooFewWords},
        ParseCase{"OneDistinctWord", "only\n11111 only\n  only\r\n", std::nullopt,
                  WordListFault::TooFewWords},
        ParseCase{"OneUsableWord", "word\n\xFF\n\x1B[0m\n", std::nullopt, WordListFault::TooFewWords},
        // A line of 65 characters, even of two-byte ones, is no word: the wrong file, most likely.
        ParseCase{"LongerWordRefusesTheListAndNamesItsLine",
                  "alpha\r\nbeta\r\n\r\n" + std::string(65, 'x') + "\r\ngamma\r\n", std::nullopt,
                  WordListFault::WordTooLong, 4},
        ParseCase{"LongerWordOfTwoByteCharacters", "11111 alpha\n11112 " + repeated("é", 65) + "\n",
                  std::nullopt, WordListFault::WordTooLong, 2}),
    CaseName());

TEST(WordListFile, ReadsARegularFileUpToSixteenMebibytesAndSaysWhyItRefusesOthers) {
    const test::TempFolder folder;
    // The blank and the ä make the path itself part of the test.
    const std::string listFile = folder.file("liste ä.txt");
    // The literal is split after the byte order mark because a hex escape takes in all hex digits
    // that follow it, and the 1s of the dice number are such digits.
    test::writeFile(listFile, "\xEF\xBB\xBF"
                              "11111\tkatze\r\n11112\thund\r\n");
    WordList words;
    ASSERT_TRUE(readWordListFile(listFile, words));
    EXPECT_THAT(wordsOf(words), ElementsAre("katze", "hund"));

    // Exactly the limit is read: a first word, then blanks up to the last byte.
    const std::string atLimit = folder.file("at-limit.txt");
    std::string text = "eins\nzwei\n";
    // Pads the text to exactly the limit. The blanks form one long last line that is blank
    // throughout, so the parser drops it and two words remain.
    text.resize(kMaxWordListFileBytes, ' ');
    test::writeFile(atLimit, text);
    EXPECT_TRUE(readWordListFile(atLimit, words));
    EXPECT_THAT(wordsOf(words), ElementsAre("eins", "zwei"));

    const std::string overLimit = folder.file("over-limit.txt");
    // One byte more than the limit, and again just a blank, so nothing but the size can be the
    // reason for the refusal.
    text += ' ';
    test::writeFile(overLimit, text);
    // Written so that the path "folder" is a directory, which the NotAFile case below needs.
    test::writeFile(folder.file("folder/inside.txt"), "a\nb\n");
    // The repeated a counts once, which leaves one distinct word where two are needed.
    test::writeFile(folder.file("one.txt"), "a\na\n");
    test::writeFile(folder.file("long.txt"), "a\nb\n" + std::string(100, 'c') + "\n");
    const std::pair<std::string, WordListFault> refusals[] = {
        {overLimit, WordListFault::TooLarge},
        {folder.file("missing.txt"), WordListFault::Missing},
        {folder.file("folder"), WordListFault::NotAFile},
        {folder.file("one.txt"), WordListFault::TooFewWords},
        {folder.file("long.txt"), WordListFault::WordTooLong},
    };
    for (const auto& [refused, fault] : refusals) {
        // Filled anew for each refusal, so each case shows on its own that a failed read leaves
        // the caller's list alone.
        words = wordListOf({"unchanged", "list"});
        EXPECT_EQ(readWordListFile(refused, words).fault, fault) << refused;
        EXPECT_THAT(wordsOf(words), ElementsAre("unchanged", "list")) << refused;
    }
}

struct PhraseCase {
    const char* name;
    BuiltInWordList list;
    std::string separator; // one that no word of the list holds
    std::int32_t wordCount;
    // The number of words expected in the phrase. It differs from wordCount in the capped case,
    // where 1,000,000 are asked for and kMaxWords are made.
    std::size_t words;
};

class GeneratedPhrases : public ::testing::TestWithParam<PhraseCase> {};

// CapitalizeWords and AddDigit are left at their defaults, and a word passes only in the exact
// spelling of the list, so a stray capital or digit would fail here too.
TEST_P(GeneratedPhrases, AreTheRequestedNumberOfListWordsJoinedBySeparator) {
    PassphraseGenerator generator;
    generator.UseBuiltInList(GetParam().list);
    generator.Separator = GetParam().separator;
    generator.WordCount = GetParam().wordCount;
    const std::vector<std::string> list = listOf(generator);
    // A set, because the capped case looks up kMaxWords words in each of the 200 runs.
    const std::unordered_set<std::string> known(list.begin(), list.end());
    for (int run = 0; run < 200; ++run) {
        const std::string phrase = generator.GeneratePassphrase();
        // Checked before splitting: a failed draw gives an empty text, which would otherwise show
        // up as a puzzling wrong count of words.
        ASSERT_EQ(generator.lastFailure(), GenerationFailure::None);
        const std::vector<std::string> words = splitBy(phrase, GetParam().separator);
        ASSERT_EQ(words.size(), GetParam().words) << phrase;
        for (const std::string& word : words) {
            ASSERT_TRUE(known.contains(word)) << word << " in " << phrase;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, GeneratedPhrases,
                         ::testing::Values(PhraseCase{"EnglishBlank", BuiltInWordList::English, " ", 6, 6},
                                           PhraseCase{"GermanHyphen", BuiltInWordList::German, "-", 6, 6},
                                           PhraseCase{"LongSeparator", BuiltInWordList::English, " :: ", 3,
                                                      3},
                                           PhraseCase{"OneWord", BuiltInWordList::German, ".", 1, 1},
                                           PhraseCase{"CappedAtTheMost", BuiltInWordList::English, " ",
                                                      1000000, PassphraseGenerator::kMaxWords}),
                         CaseName());

// With nothing between the words the phrase can't be split, so the test asks whether some split
// into exactly four list words exists.
TEST(PhrasesWithoutSeparator, AreListWordsPutTogether) {
    PassphraseGenerator generator;
    generator.Separator.clear();
    generator.WordCount = 4;
    const std::vector<std::string> list = listOf(generator);
    const std::unordered_set<std::string> known(list.begin(), list.end());
    for (int run = 0; run < 50; ++run) {
        const std::string phrase = generator.GeneratePassphrase();
        EXPECT_TRUE(isConcatenationOf(phrase, 4, known)) << phrase;
    }
}

// One phrase with all its draws fixed. For the script 0, 1, 2, 1, 7 the first three indices pick
// apple, über and straße, the next 1 out of 3 picks über for the digit, and 7 out of 10 is that
// digit: "apple-über7-straße".
struct ScriptedCase {
    const char* name;
    std::int32_t wordCount;
    std::string separator;
    bool capitalize;
    bool addDigit;
    std::vector<std::uint32_t> script; // word indices, then the digit's word and the digit
    std::string expected;
    std::vector<std::uint32_t> ranges; // the range of every draw, in order
};

// Eight words, hence the range of 8 for each word draw. Several are hard to capitalize: ü and é
// take two bytes, ß and ÷ are expected to stay as they are, 9lives starts with a digit and Zed has
// its capital already. Scripts refer to the words by place, so a change of order changes the
// expected texts.
const std::vector<std::string> kScriptWords{"apple", "über", "straße", "ßtraße",
                                            "élan",  "÷x",   "9lives", "Zed"};

class ScriptedPhrases : public ::testing::TestWithParam<ScriptedCase> {};

TEST_P(ScriptedPhrases, PutTheDrawnWordsTogetherExactly) {
    ScriptedRandom random(GetParam().script);
    PassphraseGenerator generator(random);
    generator.UseWords(wordListOf(kScriptWords));
    generator.WordCount = GetParam().wordCount;
    generator.Separator = GetParam().separator;
    generator.CapitalizeWords = GetParam().capitalize;
    generator.AddDigit = GetParam().addDigit;
    // Holds old text so that the test notices if the generator appends to it, or leaves it in
    // place when no words are asked for.
    std::string phrase = "the previous passphrase";
    generator.GeneratePassphrase(phrase);
    EXPECT_EQ(phrase, GetParam().expected);
    // Holds for zero and negative counts too: the empty text is then the right answer, not a
    // failure.
    EXPECT_EQ(generator.lastFailure(), GenerationFailure::None);
    // Compares number, order and size of the draws. It also shows that a count of 0 or less draws
    // nothing, even with AddDigit set.
    EXPECT_EQ(random.ranges(), GetParam().ranges);
}

// The script 1, 1, 1, 9 shows that a word may be drawn twice: "Über+Über9". In LongSeparatorCut,
// 20 equals signs and 16 euro signs make 36 characters; the limit of 32 leaves 12 euro signs, so
// the cut counts characters and does not split one.
INSTANTIATE_TEST_SUITE_P(
    , ScriptedPhrases,
    ::testing::Values(
        ScriptedCase{"Plain", 3, "-", false, false, {1, 0, 7}, "über-apple-Zed", {8, 8, 8}},
        ScriptedCase{"EmptySeparator", 3, "", false, false, {2, 2, 4}, "straßestraßeélan", {8, 8, 8}},
        ScriptedCase{"BlankSeparator", 2, " ", false, false, {6, 5}, "9lives ÷x", {8, 8}},
        ScriptedCase{"Capitalized",
                     8,
                     " ",
                     true,
                     false,
                     {0, 1, 2, 3, 4, 5, 6, 7},
                     "Apple Über Straße ßtraße Élan ÷x 9lives Zed",
                     {8, 8, 8, 8, 8, 8, 8, 8}},
        ScriptedCase{"DigitOnTheChosenWord",
                     3,
                     "-",
                     false,
                     true,
                     {0, 1, 2, 1, 7},
                     "apple-über7-straße",
                     {8, 8, 8, 3, 10}},
        ScriptedCase{"DigitOnTheFirstWord",
                     3,
                     "-",
                     false,
                     true,
                     {0, 1, 2, 0, 0},
                     "apple0-über-straße",
                     {8, 8, 8, 3, 10}},
        ScriptedCase{
            "DigitOnTheLastCapitalizedWord", 2, "+", true, true, {1, 1, 1, 9}, "Über+Über9", {8, 8, 2, 10}},
        // Control characters never reach a passphrase, and a separator keeps 32 characters.
        ScriptedCase{"ControlCharactersLeftOutOfTheSeparator",
                     3,
                     "\r\n-\x1B[0m\xC2\x85\t",
                     false,
                     false,
                     {1, 0, 7},
                     "über-[0mapple-[0mZed",
                     {8, 8, 8}},
        ScriptedCase{"LongSeparatorCut",
                     2,
                     std::string(20, '=') + repeated("€", 16),
                     false,
                     false,
                     {0, 7},
                     "apple" + std::string(20, '=') + repeated("€", 12) + "Zed",
                     {8, 8}},
        ScriptedCase{"NoWords", 0, "-", true, true, {}, "", {}},
        ScriptedCase{"NegativeCount", -5, "-", false, true, {}, "", {}}),
    CaseName());

struct SeparatorCase {
    const char* name;
    std::string typed;
    std::string used;
    // True when a usable character was lost to the limit. Leaving out control characters or
    // ill-formed bytes does not set it.
    bool cut;
};

class Separators : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(Separators, KeepPrintableCharactersUpToTheLimit) {
    const UsableSeparator usable = usableSeparator(GetParam().typed);
    EXPECT_EQ(usable.text, GetParam().used);
    EXPECT_EQ(usable.cut, GetParam().cut);
}

// The limit counts usable characters, not bytes: 32 characters of four bytes each, 128 bytes in
// all, pass uncut. A no-break space, C2 A0, is kept although the C1 control C2 9B is dropped. Of
// an escape sequence just the control characters go, so its printable part remains, as in
// "]0;title-".
INSTANTIATE_TEST_SUITE_P(
    , Separators,
    ::testing::Values(SeparatorCase{"Hyphen", "-", "-", false}, SeparatorCase{"Empty", "", "", false},
                      SeparatorCase{"Blanks", "  ", "  ", false},
                      SeparatorCase{"LineBreaksAndTabs", "\r\n.\t", ".", false},
                      SeparatorCase{"TerminalEscape", "\x1B]0;title\x07-", "]0;title-", false},
                      SeparatorCase{"DeleteAndC1", "\x7F+\xC2\x9B+\xC2\xA0", "++\xC2\xA0", false},
                      SeparatorCase{"IllFormedBytes", "\xFF~\xE2\x82", "~", false},
                      SeparatorCase{"ThirtyTwoFourByteCharacters", repeated("\xF0\x9F\x94\x91", 32),
                                    repeated("\xF0\x9F\x94\x91", 32), false},
                      // Controls do not count towards the limit; the first character beyond it
                      // is cut, however long the rest.
                      SeparatorCase{"ControlsDoNotCount", "\n" + std::string(32, '.') + "\n\n",
                                    std::string(32, '.'), false},
                      SeparatorCase{"CutAtThirtyThree", std::string(33, '.'), std::string(32, '.'), true},
                      SeparatorCase{"TwentyMegabytes", std::string(20'000'000, '#'), std::string(32, '#'),
                                    true}),
    CaseName());

TEST(WordLists, OwnListDropsEmptyRepeatedAndOverlongWordsAndNeedsTwo) {
    WordList list;
    // The order matters: the second eins is a repeat because the first was added before it. The
    // refused words take no place in the list.
    const std::pair<std::string, WordAdded> adds[] = {
        {"eins", WordAdded::Added},           {"", WordAdded::Unusable},
        {"zwei", WordAdded::Added},           {"eins", WordAdded::Repeated},
        {"line\nbreak", WordAdded::Unusable}, {std::string(65, 'x'), WordAdded::TooLong},
        {"drei", WordAdded::Added},
    };
    for (const auto& [word, added] : adds) {
        EXPECT_EQ(list.add(word), added) << word;
    }
    // Holding many words, the list still finds each, and it finds them again once finished.
    for (int i = 0; i < 1000; ++i) {
        // Each number gives a new word, so none of the thousand may be taken for a repeat.
        ASSERT_EQ(list.add("w" + std::to_string(i)), WordAdded::Added);
    }
    // Adding after finish still has to recognise words from before it, both a late one, w999, and
    // the very first, eins.
    list.finish();
    EXPECT_EQ(list.add("w999"), WordAdded::Repeated);
    EXPECT_EQ(list.add("eins"), WordAdded::Repeated);
    // eins, zwei and drei plus the thousand numbered words; the refused and repeated ones add
    // nothing.
    EXPECT_EQ(list.size(), 1003u);

    PassphraseGenerator generator;
    generator.UseWords(wordListOf({"eins", "", "zwei", "eins", "drei"}));
    EXPECT_THAT(listOf(generator), ElementsAre("eins", "zwei", "drei"));
    // One distinct word remains here, fewer than the two a list needs, so UseWords keeps the list
    // the generator had.
    generator.UseWords(wordListOf({"solo", "solo", ""}));
    EXPECT_THAT(listOf(generator), ElementsAre("eins", "zwei", "drei"));
    generator.UseBuiltInList(BuiltInWordList::German);
    EXPECT_EQ(generator.ListSize(), 7776u);
    EXPECT_EQ(generator.WordAt(0), "aalen");
}

// The longest passphrase is the longest word every time, counted in characters, with the
// separators as passphrases use them and the digit; it follows every change of list and option.
TEST(LongestPassphrase, IsTheLongestWordEachTimeWithSeparatorsAndDigit) {
    PassphraseGenerator generator;
    // größer is the longest with 6 characters. It takes 8 bytes in UTF-8, so a count of bytes
    // would give 24 instead of 18 for three words.
    generator.UseWords(wordListOf({"ab", "größer", "abc"}));
    generator.WordCount = 3;
    generator.Separator = "·\n";
    EXPECT_EQ(generator.LongestPassphraseCharacters(), 3u * 6 + 2 * 1) << "the line feed is left out";
    generator.AddDigit = true;
    // With an empty separator just the digit is added to the words: 18 + 1 = 19.
    generator.Separator = "";
    EXPECT_EQ(generator.LongestPassphraseCharacters(), 3u * 6 + 1);
    // AddDigit is still set, but without a word there is no place for a digit, so the length is 0
    // and not 1.
    generator.WordCount = 0;
    EXPECT_EQ(generator.LongestPassphraseCharacters(), 0u);
    generator.WordCount = 6;
    generator.AddDigit = false;
    generator.Separator = "-";
    generator.UseBuiltInList(BuiltInWordList::English);
    std::size_t longestEnglish = 0;
    // size() counts bytes while the generator counts characters; the two agree for words in plain
    // ASCII.
    for (std::size_t i = 0; i < generator.ListSize(); ++i)
        longestEnglish = std::max(longestEnglish, generator.WordAt(i).size());
    // Six words have five separators of one character between them.
    EXPECT_EQ(generator.LongestPassphraseCharacters(), 6 * longestEnglish + 5);
    // Passphrases made are never longer.
    for (int i = 0; i < 200; ++i)
        EXPECT_LE(generator.GeneratePassphrase().size(), generator.LongestPassphraseCharacters());
}

// Every word of the list, every digit and every place of the digit turn up equally often.
// 40,000 six-word phrases give each of the 7,776 words about 31 draws.
TEST(PhraseStatistics, WordsDigitsAndDigitPlacesAreUniform) {
    PassphraseGenerator generator;
    // A blank lets splitBy take the phrase apart again before words and digits are counted.
    generator.Separator = " ";
    generator.AddDigit = true;
    // Maps each word to its place in the list, which is its cell in wordCounts.
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < generator.ListSize(); ++i) {
        index.emplace(generator.WordAt(i), i);
    }
    std::vector<double> wordCounts(generator.ListSize());
    std::vector<double> digitCounts(10);
    std::vector<double> placeCounts(6);
    for (int run = 0; run < 40000; ++run) {
        const std::vector<std::string> words = splitBy(generator.GeneratePassphrase(), " ");
        ASSERT_EQ(words.size(), 6u);
        for (std::size_t place = 0; place < words.size(); ++place) {
            std::string word = words[place];
            // A digit at the end is taken for the added one, which works as long as no list word
            // ends in a digit itself. For "zoom7" in third place the digit count of 7 and the
            // count of place 2 go up, and what is looked up is "zoom".
            if (!word.empty() && word.back() >= '0' && word.back() <= '9') {
                digitCounts[static_cast<std::size_t>(word.back() - '0')] += 1;
                placeCounts[place] += 1;
                word.pop_back();
            }
            const auto found = index.find(word);
            ASSERT_NE(found, index.end()) << word;
            wordCounts[found->second] += 1;
        }
    }
    // Exactly one digit per phrase: a missing digit, or a list word that ends in one, would shift
    // the sum. Counts are whole numbers, so comparing the doubles for equality is exact.
    EXPECT_EQ(std::accumulate(placeCounts.begin(), placeCounts.end(), 0.0), 40000.0);
    // A word that is never drawn hides in a sum over 7,776 cells; alone it is plain to see. Each
    // word expects about 31 draws, so a correct generator misses one once in billions of runs.
    EXPECT_EQ(std::count(wordCounts.begin(), wordCounts.end(), 0.0), 0);
    // The argument is the number of cells less one, the degrees of freedom of a test for
    // uniformity: 7,776 words, 10 digits and 6 places give 7775, 9 and 5.
    EXPECT_LT(chiSquareUniform(wordCounts), chiSquareCritical(7775));
    EXPECT_LT(chiSquareUniform(digitCounts), chiSquareCritical(9));
    EXPECT_LT(chiSquareUniform(placeCounts), chiSquareCritical(5));
}

struct EntropyCase {
    const char* name;
    std::int32_t wordCount;
    bool addDigit;
    bool capitalize;
    // nullopt keeps the generator's default list of 7,776 words.
    std::optional<std::vector<std::string>> ownWords;
    double bits;
};

class PassphraseEntropy : public ::testing::TestWithParam<EntropyCase> {};

TEST_P(PassphraseEntropy, CountsTheBitsOfTheDraw) {
    PassphraseGenerator generator;
    if (GetParam().ownWords) {
        generator.UseWords(wordListOf(*GetParam().ownWords));
    }
    generator.WordCount = GetParam().wordCount;
    generator.AddDigit = GetParam().addDigit;
    generator.CapitalizeWords = GetParam().capitalize;
    EXPECT_NEAR(generator.EntropyBits(), GetParam().bits, 1e-9);
}

// About 12.925 bits. The first case of the table gives six times this as a plain number, so the
// expected values do not all rest on the same formula.
const double kBitsPerListWord = std::log2(7776.0);

// A digit adds log2(10) for its value and log2(word count) for its place: six words give 77.549 +
// 3.322 + 2.585, about 83.456 bits, while with one word the place adds nothing. Capitals add
// nothing either, as they follow from the words. A count of 5000 is worth 100 words, and the own
// list counts its repeated a once: four words, 2 bits each, ten draws, 20 bits.
INSTANTIATE_TEST_SUITE_P(
    , PassphraseEntropy,
    ::testing::Values(EntropyCase{"SixWords", 6, false, false, std::nullopt, 77.54887502163469},
                      EntropyCase{"SixWordsCapitalized", 6, false, true, std::nullopt, 6 * kBitsPerListWord},
                      EntropyCase{"SixWordsAndDigit", 6, true, false, std::nullopt,
                                  6 * kBitsPerListWord + std::log2(10.0) + std::log2(6.0)},
                      EntropyCase{"OneWordAndDigit", 1, true, false, std::nullopt,
                                  kBitsPerListWord + std::log2(10.0)},
                      EntropyCase{"Capped", 5000, false, false, std::nullopt, 100 * kBitsPerListWord},
                      EntropyCase{"NoWords", 0, true, true, std::nullopt, 0.0},
                      EntropyCase{"NegativeCount", -1, true, false, std::nullopt, 0.0},
                      EntropyCase{"OwnListOfFour", 10, false, false, Words{"a", "b", "c", "d", "a"}, 20.0}),
    CaseName());

// Replays a script of indices and records the range of every draw, like ScriptedRandom, but
// takes a new script for each passphrase, so that one generator makes them all.
class ReplayRandom final : public RandomSource {
public:
    // Clearing the ranges also sets the script back to its start, since their number is the
    // position of the next draw.
    void replay(std::vector<std::uint32_t> indices) {
        indices_ = std::move(indices);
        ranges_.clear();
    }
    // Does not compare the index with the range, so the caller has to supply indices that fit;
    // entropyOfTheTexts builds them as remainders of the ranges.
    std::uint32_t below(std::uint32_t n) override {
        const std::size_t at = ranges_.size();
        ranges_.push_back(n);
        return at < indices_.size() ? indices_[at] : 0;
    }
    const std::vector<std::uint32_t>& ranges() const { return ranges_; }

private:
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint32_t> ranges_;
};

// The Shannon entropy of the passphrases themselves, counted without the figure: every sequence
// of draws in the ranges the generator asks for is replayed, each as likely as any other (the
// source draws each index uniformly), and the texts it gives are counted.
double entropyOfTheTexts(PassphraseGenerator& generator, ReplayRandom& random) {
    // A first phrase made from zeros alone shows how many draws the generator makes and how large
    // their ranges are.
    random.replay({});
    generator.GeneratePassphrase();
    // A copy, because the next replay clears the vector that ranges() refers to.
    const std::vector<std::uint32_t> ranges = random.ranges();
    // The product of the ranges is the number of phrases to make, so this suits tiny lists: two
    // words from three with a digit already take 3 * 3 * 2 * 10 = 180.
    std::size_t draws = 1;
    for (const std::uint32_t range : ranges) {
        draws *= range;
    }
    std::unordered_map<std::string, std::size_t> texts;
    std::vector<std::uint32_t> indices(ranges.size(), 0);
    for (std::size_t draw = 0; draw < draws; ++draw) {
        // Reads the number draw as digits in mixed bases, one base per range, so each combination
        // of indices comes up exactly once. With the ranges 2, 2, 2 the number 5 gives the indices
        // 1, 0, 1.
        std::size_t rest = draw;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            indices[i] = static_cast<std::uint32_t>(rest % ranges[i]);
            rest /= ranges[i];
        }
        random.replay(indices);
        ++texts[generator.GeneratePassphrase()];
        // The count relies on this: if a range depended on an earlier index, the product above
        // would not be the number of sequences and they would not be equally likely.
        EXPECT_EQ(random.ranges(), ranges) << "every draw asks for the same ranges";
    }
    // Texts that several draws give weigh more. For a and aa drawn three times without a
    // separator, the eight draws give four texts with the counts 1, 3, 3 and 1, which is 1.8113
    // bits instead of 3.
    double entropy = 0;
    for (const auto& [text, count] : texts) {
        const double p = static_cast<double>(count) / static_cast<double>(draws);
        entropy -= p * std::log2(p);
    }
    return entropy;
}

struct CollisionCase {
    const char* name;
    std::vector<std::string> words;
    std::string separator;
    bool capitalize;
    bool addDigit;
    std::int32_t wordCount;
    double textBits; // the entropy of the texts
    bool exact;      // whether the figure is exact; else it is an upper bound above textBits
};

void PrintTo(const CollisionCase& c, std::ostream* out) {
    *out << c.name;
}

class TextsThatTwoDrawsGive : public ::testing::TestWithParam<CollisionCase> {};

TEST_P(TextsThatTwoDrawsGive, MakeTheFigureAnUpperBound) {
    const CollisionCase& c = GetParam();
    ReplayRandom random;
    PassphraseGenerator generator(random);
    generator.UseWords(wordListOf(c.words));
    generator.Separator = c.separator;
    generator.CapitalizeWords = c.capitalize;
    generator.AddDigit = c.addDigit;
    generator.WordCount = c.wordCount;
    // Makes its phrases with the options the generator has now, so all of them are set before this
    // call.
    const double counted = entropyOfTheTexts(generator, random);
    // Wider than the other tolerances because some table values are rounded to four decimals.
    EXPECT_NEAR(counted, c.textBits, 1e-3);
    EXPECT_EQ(generator.EntropyIsExact(), c.exact);
    if (c.exact) {
        EXPECT_NEAR(generator.EntropyBits(), counted, 1e-9);
    } else {
        // The margin keeps rounding from passing as a difference. The smallest gap in the table is
        // 2/80 = 0.025 bits.
        EXPECT_GT(generator.EntropyBits(), counted + 0.01);
    }
}

// Where a single pair of draws shares a text, the loss is easy to work out: that text has the
// probability 2/27 instead of twice 1/27 and carries one bit less, so log2(27) drops by 2/27.
// DigitsAmongWordsWithoutDigits has no such pair: 9 pairs of words, 2 places and 10 digits give
// 180 different texts, which is 2 * log2(3) + log2(20).
INSTANTIATE_TEST_SUITE_P(
    , TextsThatTwoDrawsGive,
    ::testing::Values(
        // aaaa is a·a·aa, a·aa·a and aa·a·a; the eight draws give four texts.
        CollisionCase{"WordsThatRunTogether", {"a", "aa"}, "", false, false, 3, 1.8113, false},
        CollisionCase{"TheSameWordsWithASeparator", {"a", "aa"}, "-", false, false, 3, 3.0, true},
        // Apple and apple are one word with capitals: three words, drawn alike.
        CollisionCase{"CapitalsMergeWords",
                      {"apple", "Apple", "pear", "plum"},
                      "-",
                      true,
                      false,
                      2,
                      2 * std::log2(3.0),
                      true},
        CollisionCase{
            "WithoutCapitalsTheyAreTwo", {"apple", "Apple", "pear", "plum"}, "-", false, false, 2, 4.0, true},
        // a-b-a-b is a-b·a·b and a·b·a-b.
        CollisionCase{"AWordHoldsTheSeparator",
                      {"a", "b", "a-b"},
                      "-",
                      false,
                      false,
                      3,
                      std::log2(27.0) - 2.0 / 27,
                      false},
        // x1-x1 is x1·x with the digit 1 on the second, and x with 1 on the first, then x1.
        CollisionCase{
            "AWordIsAnotherWithADigit", {"x", "x1"}, "-", false, true, 2, std::log2(80.0) - 2.0 / 80, false},
        // Read back one way though ab starts with a: no word ends another. The digit stays apart.
        CollisionCase{"DigitsAmongWordsWithoutDigits",
                      {"a", "ab", "bb"},
                      "",
                      false,
                      true,
                      2,
                      2 * std::log2(3.0) + std::log2(20.0),
                      true},
        // a·aa with the digit on aa is aa·a with the digit on a: aaa1.
        CollisionCase{"DigitsAmongWordsThatRunTogether", {"a", "aa", "b"}, "", false, true, 2, 7.3807, false},
        CollisionCase{"OneWordIsReadBackAlways", {"a", "aa"}, "", false, true, 1, 1 + std::log2(10.0), true}),
    [](const ::testing::TestParamInfo<CollisionCase>& test) { return std::string(test.param.name); });

// Small random lists, separators, capitals and digits: a figure that says it is exact is the
// entropy of the texts, and every figure is at least that.
TEST(PassphraseFigures, AreExactWhereTheySayAndNeverBelowTheTexts) {
    // The seed is fixed and the C++ standard fixes the sequence of mt19937. Taking remainders
    // instead of using a library distribution keeps the rounds the same on each platform.
    std::mt19937 draw(7);
    // Chosen to collide: a and b together are ab, a and A merge under capitals, and the hyphen and
    // the 1 can be mistaken for a separator or a digit.
    const std::vector<std::string> pieces{"a", "b", "A", "-", "1", "ab"};
    // The empty separator is listed three times so that three in seven rounds, on average, run the
    // words together, where double readings are most likely.
    const std::vector<std::string> separators{"", "", "", "-", "a", "1", "b-"};
    int exact = 0;
    int bounds = 0;
    for (int round = 0; round < 600; ++round) {
        std::vector<std::string> words;
        const std::size_t count = 2 + draw() % 3;
        while (words.size() < count) {
            std::string word = pieces[draw() % pieces.size()];
            if (draw() % 3 != 0) {
                word += pieces[draw() % pieces.size()];
            }
            // Words are kept distinct because the list drops repeats. With fewer than two left,
            // UseWords would keep the built-in list, and the replay would face up to 7776 to the
            // fourth power draws.
            if (std::find(words.begin(), words.end(), word) == words.end()) {
                words.push_back(word);
            }
        }
        ReplayRandom random;
        PassphraseGenerator generator(random);
        generator.UseWords(wordListOf(words));
        generator.Separator = separators[draw() % separators.size()];
        generator.CapitalizeWords = draw() % 3 == 0;
        generator.AddDigit = draw() % 3 == 0;
        // One to four words. With at most four words in the list and a digit, that is at most 4 *
        // 4 * 4 * 4 * 4 * 10 = 10,240 phrases in a round.
        generator.WordCount = static_cast<std::int32_t>(1 + draw() % 4);
        if (generator.EntropyBits() == 0) {
            continue; // capitals made one word of all
        }
        const double counted = entropyOfTheTexts(generator, random);
        // Spells out the list and options, since a failing round has no name to find it by.
        std::string shown;
        for (const std::string& word : words) {
            shown += "'" + word + "' ";
        }
        shown += "separator '" + generator.Separator + "' words " + std::to_string(generator.WordCount) +
                 (generator.CapitalizeWords ? " capitals" : "") + (generator.AddDigit ? " digit" : "");
        // The small allowance covers rounding in the sum over many texts; beyond it, a figure
        // below the counted entropy would promise more than the texts hold.
        ASSERT_GE(generator.EntropyBits(), counted - 1e-9) << shown;
        if (generator.EntropyIsExact()) {
            ASSERT_NEAR(generator.EntropyBits(), counted, 1e-9) << shown;
            ++exact;
        } else {
            ++bounds;
        }
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(exact, 300);
    EXPECT_GT(bounds, 20);
}

TEST(PhraseFailure, NoSecureRandomGivesTheEmptyTextAndTheReason) {
    NoRandom none;
    PassphraseGenerator generator(none);
    generator.AddDigit = true;
    // The old text has to go when the draw fails, or a caller could take the previous passphrase
    // for a new one.
    std::string phrase = "the previous passphrase";
    generator.GeneratePassphrase(phrase);
    EXPECT_EQ(phrase, "");
    EXPECT_EQ(generator.lastFailure(), GenerationFailure::NoSecureRandom);

    // The process-wide source, with the system's randomness taken away, and back again.
    PassphraseGenerator processWide;
    processWide.Separator = " ";
    {
        // Stands in for the system's random source until the end of the block and reports failure
        // by returning false. The inner braces matter: they end its life before the checks that
        // need real randomness again.
        const ScopedSystemRead noSystem([](unsigned char*, std::size_t) { return false; });
        EXPECT_EQ(processWide.GeneratePassphrase(), "");
        EXPECT_EQ(processWide.lastFailure(), GenerationFailure::NoSecureRandom);
    }
    // The same generator recovers without being set up anew, and its success clears the recorded
    // failure. Six is the word count a generator starts with.
    EXPECT_EQ(splitBy(processWide.GeneratePassphrase(), " ").size(), 6u);
    EXPECT_EQ(processWide.lastFailure(), GenerationFailure::None);
}

} // namespace
} // namespace quillarc
