#pragma once

#include "core/generator/PasswordGenerator.h"
#include "core/generator/WordForms.h"
#include "core/generator/WordList.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

class RandomSource;

// The word lists that the program carries.
enum class BuiltInWordList {
    English, // the Electronic Frontier Foundation's large list, 7,776 words
    German,  // Uli Fouquet's German list, 7,776 words
};

// The most characters of a separator: enough for any mark or short phrase between words, and
// small enough that 99 of them stay a size that a text box shows and a clipboard takes.
inline constexpr std::size_t kMaxSeparatorCharacters = 32;

// The separator as passphrases use it: control characters (C0, DEL and C1) and the bytes of
// ill-formed UTF-8 left out, as from words and character sets, since they would put line breaks
// or terminal escapes into a passphrase; then at most kMaxSeparatorCharacters characters, cut
// tells whether more were there.
struct UsableSeparator {
    std::string text;
    bool cut = false;
};
UsableSeparator usableSeparator(std::string_view separator);

// Turns a word list into random passphrases: WordCount words drawn uniformly and independently
// from the list, joined by Separator. With capitals, words that differ only in the case of their
// first letter ("apple", "Apple") are one word, drawn as often as any other. A sibling of
// PasswordGenerator that fails the same way: an empty text and a reason, never an exception and
// never part of a passphrase.
class PassphraseGenerator {
public:
    // Longer requested counts are made at this count.
    static constexpr std::int32_t kMaxWords = 100;
    // The most characters a passphrase can have: the most words of the longest words, the longest
    // separator between them, and the digit.
    static constexpr std::size_t kMaxCharacters =
        static_cast<std::size_t>(kMaxWords) * kMaxWordCharacters +
        static_cast<std::size_t>(kMaxWords - 1) * kMaxSeparatorCharacters + 1;

    // Draws from the process-wide source, from the English list.
    PassphraseGenerator();
    // Draws from the given source instead (tests).
    explicit PassphraseGenerator(RandomSource& random);
    // The forms it keeps refer to the generator's own list.
    PassphraseGenerator(const PassphraseGenerator&) = delete;
    PassphraseGenerator& operator=(const PassphraseGenerator&) = delete;

    std::int32_t WordCount = 6;  // below 1 gives the empty text
    std::string Separator = "-"; // used as usableSeparator makes it
    // The first character of every word upper-case: ASCII and the Latin-1 letters (ä → Ä);
    // ß, which has no single upper-case letter, stays.
    bool CapitalizeWords = false;
    // One random digit appended to one randomly chosen word.
    bool AddDigit = false;

    // Draws from a built-in list: shared static data, nothing is copied.
    void UseBuiltInList(BuiltInWordList list);
    // Draws from the given list (as parseWordList makes it): its words are distinct, so that
    // every word is as likely as the entropy figure says. A list with fewer than two words is
    // ignored and the current list stays.
    void UseWords(WordList words);
    std::size_t ListSize() const;
    // The word at the given place of the current list (index < ListSize()).
    std::string_view WordAt(std::size_t index) const;

    void GeneratePassphrase(std::string& out);
    std::string GeneratePassphrase();
    GenerationFailure lastFailure() const { return failure_; }

    // The bits of randomness in one draw: WordCount · log2 of the number of distinct words (with
    // capitals, words that become one are counted once), and with AddDigit log2(10) for the digit
    // and log2(WordCount) for the word it goes to. Capitals add nothing, since every word gets
    // one. 0 when WordCount is below 1.
    //
    // That is the strength of the passphrase only where the passphrase tells which words were
    // drawn: with the list {a, aa} and no separator, "aaaa" is a·a·aa, a·aa·a and aa·a·a. Where
    // two draws can give one text, the figure is an upper bound of the passphrase's Shannon
    // entropy.
    double EntropyBits() const;
    // Whether EntropyBits is exact: every draw gives a text of its own. True for one word, and
    // for more when the words with the separator (and the digit) are read back one way only
    // (the Sardinas–Patterson test; at once for a list where no word starts another, as the
    // built-in lists, or a separator that starts with a character no word holds).
    bool EntropyIsExact() const;

    // The most characters a passphrase of the present list, count, separator and digit can
    // have: the longest word every time. What a box must show to show any passphrase whole.
    std::size_t LongestPassphraseCharacters() const;

private:
    void generate(std::string& out);
    std::size_t wordsToDraw() const;
    // The list's forms for the present capitals, made when first asked for after a change.
    WordForms& forms() const;

    RandomSource& random_;
    std::span<const std::string_view> builtIn_;
    WordList ownWords_;
    bool usesOwnWords_ = false;
    // A cache of what the list gives, which the const figure fills too.
    mutable std::optional<WordForms> forms_;
    mutable std::optional<std::size_t> longestWord_; // in characters, found when first asked
    GenerationFailure failure_ = GenerationFailure::None;
};

} // namespace quillarc
