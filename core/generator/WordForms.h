#pragma once

#include "core/generator/WordList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

// Appends the word with its first character in upper case where Latin-1 has the capital:
// a–z, and à–þ except ÷. ß has no single capital and stays as it is; ÿ's capital lies outside
// Latin-1.
void appendCapitalized(std::string& out, std::string_view word);

// The distinct texts that the words of a list take in a passphrase, and whether passphrases made
// of them can be read back one way only.
//
// With capitals, "apple" and "Apple" both become "Apple": drawn as two words, that text would
// come twice as often as the others and the figure would count a choice that is none. So the
// forms are the distinct texts, each drawn once.
class WordForms {
public:
    using WordAt = std::function<std::string_view(std::size_t)>;

    // The forms of the count words that wordAt gives (distinct words): the words themselves, or
    // with capitalize their capitalised texts, repeats merged in the order of the list. wordAt
    // must stay valid while the forms are used.
    WordForms(std::size_t count, WordAt wordAt, bool capitalize);

    bool capitalized() const { return capitalized_; }
    std::size_t size() const { return capitalized_ ? capitalForms_.size() : count_; }
    std::string_view operator[](std::size_t form) const {
        return capitalized_ ? capitalForms_[form] : wordAt_(form);
    }

    // Whether passphrases of these forms are read back one way only: every sequence of forms
    // followed by the separator, one of them with digit by a digit before it, gives a text of
    // its own (the text with a separator added, which changes nothing about that). The last
    // answer is kept, since the separator changes far less often than a passphrase is made.
    bool readBackOneWay(std::string_view separator, bool digit);

private:
    const std::vector<std::string_view>& sortedForms();

    std::size_t count_;
    WordAt wordAt_;
    bool capitalized_;
    WordList capitalForms_;
    std::array<bool, 256> bytes_{}; // the bytes that occur in the forms
    std::vector<std::string_view> sorted_;
    std::optional<bool> prefixFree_;
    struct Answer {
        std::string separator;
        bool digit = false;
        bool oneWay = false;
    };
    std::optional<Answer> answer_;
};

} // namespace quillarc
