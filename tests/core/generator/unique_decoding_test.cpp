#include "core/generator/UniqueDecoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillarc {
namespace {

std::vector<std::string_view> sortedViews(const std::vector<std::string>& words) {
    std::vector<std::string_view> views(words.begin(), words.end());
    std::sort(views.begin(), views.end());
    return views;
}

bool decodable(const std::vector<std::string>& words, const std::vector<std::string>& tails) {
    const std::vector<std::string_view> views = sortedViews(words);
    return isUniquelyDecodable(views, tails);
}

std::vector<std::string> digitTails(const std::string& separator) {
    std::vector<std::string> tails{separator};
    for (char digit = '0'; digit <= '9'; ++digit) {
        tails.push_back(digit + separator);
    }
    return tails;
}

struct CodeCase {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::string> tails;
    bool decodable;
};

void PrintTo(const CodeCase& c, std::ostream* out) {
    *out << c.name;
}

class KnownCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(KnownCodes, AreDecidedAsTheyAre) {
    EXPECT_EQ(decodable(GetParam().words, GetParam().tails), GetParam().decodable);
}

INSTANTIATE_TEST_SUITE_P(
    , KnownCodes,
    ::testing::Values(CodeCase{"PrefixFree", {"ab", "b", "aa"}, {""}, true},
                      // Not prefix-free, yet read back one way: reversed, no word ends another.
                      CodeCase{"SuffixFree", {"a", "ab", "bb"}, {""}, true},
                      CodeCase{"ZeroOneOneOne", {"0", "01", "11"}, {""}, true},
                      CodeCase{"AAndAA", {"a", "aa"}, {""}, false},
                      CodeCase{"ABAndBA", {"a", "ab", "ba"}, {""}, false}, // a·ba = ab·a
                      CodeCase{"FiveBinaryWords",
                               {"1", "011", "01110", "1110", "10011"},
                               {""},
                               false}, // 011·10011 = 01110·011
                      CodeCase{"SevenWords", {"a", "c", "ad", "abb", "bad", "deb", "bbcde"}, {""}, false},
                      // The separator makes a prefix pair harmless, unless the words hold it.
                      CodeCase{"AAndAAWithAHyphen", {"a", "aa"}, {"-"}, true},
                      CodeCase{"AHyphenatedWord", {"a", "b", "a-b"}, {"-"}, false}, // a-b- = a- b-
                      CodeCase{"AHyphenatedWordWithABlank", {"a", "b", "a-b"}, {" "}, true},
                      // A separator inside words can be read as the separator: x ab abx = xab ab x.
                      CodeCase{"SeparatorInsideWords", {"x", "xab", "abx"}, {"ab"}, false},
                      // Words ending in the separator's letter need not be: ab·b, b·b, a·b is ab, bb, abb.
                      CodeCase{"WordsEndingLikeTheSeparator", {"ab", "b", "a"}, {"b"}, true},
                      // The digit: "x1-" is x1 with the separator and x with the digit 1.
                      CodeCase{"WordAndItsDigit", {"x", "x1"}, digitTails("-"), false},
                      CodeCase{"DigitsOnWordsWithoutDigits", {"a", "aa", "b"}, digitTails("-"), true},
                      CodeCase{"DigitsWithoutSeparator", {"a", "b"}, digitTails(""), true},
                      CodeCase{"DigitsWithoutSeparatorOnNumbers", {"1", "12"}, digitTails(""), false},
                      CodeCase{"OneWord", {"abc"}, {""}, true}));

TEST(PrefixFreeWords, AreTheListsWhereNoWordStartsAnother) {
    EXPECT_TRUE(isPrefixFree(sortedViews({"ba", "ab", "aa", "bb"})));
    EXPECT_FALSE(isPrefixFree(sortedViews({"car", "b", "carpet"})));
    // Sorted, the prefix and its word need not be neighbours of the others: "ab" < "abc" < "b".
    EXPECT_FALSE(isPrefixFree(sortedViews({"b", "ab", "abc", "ac"})));
    EXPECT_TRUE(isPrefixFree(sortedViews({"only"})));
}

// Every sequence of up to maxCodeWords code words (a word and a tail each): whether two of them
// give the same text. An independent count, with nothing of the dangling suffixes.
bool someTextTwice(const std::vector<std::string>& words, const std::vector<std::string>& tails,
                   std::size_t maxCodeWords) {
    std::vector<std::pair<std::string, std::vector<std::size_t>>> codeWords;
    for (std::size_t w = 0; w < words.size(); ++w) {
        for (std::size_t t = 0; t < tails.size(); ++t) {
            codeWords.push_back({words[w] + tails[t], {w * tails.size() + t}});
        }
    }
    std::map<std::string, std::vector<std::size_t>> seen;
    std::vector<std::pair<std::string, std::vector<std::size_t>>> level{{"", {}}};
    for (std::size_t length = 1; length <= maxCodeWords; ++length) {
        std::vector<std::pair<std::string, std::vector<std::size_t>>> next;
        for (const auto& [text, sequence] : level) {
            for (const auto& [codeWord, number] : codeWords) {
                std::vector<std::size_t> longer = sequence;
                longer.push_back(number.front());
                const std::string joined = text + codeWord;
                const auto [at, inserted] = seen.emplace(joined, longer);
                if (!inserted && at->second != longer) {
                    return true;
                }
                next.emplace_back(joined, std::move(longer));
            }
        }
        level = std::move(next);
    }
    return false;
}

// Random small codes over {a, b} (and tails of a blank, a or b): the test says "uniquely
// decodable" exactly when no two sequences of up to six code words give one text. For codes this
// small, an ambiguity that needs more than six code words did not occur in the sample.
TEST(RandomCodes, AgreeWithSequencesCountedOneByOne) {
    std::mt19937 random(20240611);
    const auto word = [&random] {
        std::string text(1 + random() % 3, 'a');
        for (char& c : text) {
            c = random() % 2 == 0 ? 'a' : 'b';
        }
        return text;
    };
    const std::vector<std::vector<std::string>> tailChoices{{""},  {" "},     {"a"},
                                                            {"b"}, {"", "b"}, {" ", "a "}};
    int ambiguous = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> words;
        const std::size_t count = 2 + random() % 3;
        while (words.size() < count) {
            std::string candidate = word();
            if (std::find(words.begin(), words.end(), candidate) == words.end()) {
                words.push_back(std::move(candidate));
            }
        }
        const std::vector<std::string>& tails = tailChoices[random() % tailChoices.size()];
        const bool counted = !someTextTwice(words, tails, count <= 3 ? 6 : 5);
        std::string shown;
        for (const std::string& w : words) {
            shown += "'" + w + "' ";
        }
        for (const std::string& t : tails) {
            shown += "tail '" + t + "' ";
        }
        ASSERT_EQ(decodable(words, tails), counted) << shown;
        ambiguous += counted ? 0 : 1;
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(ambiguous, 50);
    EXPECT_LT(ambiguous, 350);
}

// A list in the shape of a real one, and a chain where every step leaves a new dangling suffix:
// the search follows each suffix once and reaches the end.
TEST(LargeCodes, AreDecidedAfterFollowingEverySuffix) {
    std::vector<std::string> words;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int value = i * 7919 % 20011; value > 0; value /= 26) {
            text += static_cast<char>('a' + value % 26);
        }
        if (!text.empty()) {
            words.push_back(text + "Q");
        }
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    const std::vector<std::string_view> views = sortedViews(words);
    // Every word ends with Q and holds no other: prefix-free, decided at once.
    EXPECT_TRUE(isPrefixFree(views));
    EXPECT_TRUE(isUniquelyDecodable(views, std::vector<std::string>{""}));

    // a, ab, abb, ..., and b^k: aⁱ... each word a·bᵏ leaves bᵏ, which is a word again.
    std::vector<std::string> chain{"a"};
    for (int k = 1; k < 200; ++k) {
        chain.push_back("a" + std::string(static_cast<std::size_t>(k), 'b'));
    }
    EXPECT_TRUE(decodable(chain, {""})) << "no word is all b";
    chain.push_back(std::string(150, 'b'));
    EXPECT_FALSE(decodable(chain, {""})) << "a·b¹⁵⁰ = ab¹⁵⁰";
}

} // namespace
} // namespace quillarc
