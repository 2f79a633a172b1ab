#include "core/generator/PassphraseGenerator.h"

#include "core/generator/RandomSource.h"
#include "core/generator/wordlists/BuiltInWordListData.h"
#include "core/text/Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

namespace quillarc {

UsableSeparator usableSeparator(std::string_view separator) {
    UsableSeparator usable;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < separator.size();) {
        const std::size_t length = wellFormedUtf8Length(separator, at);
        if (length == 0) {
            ++at;
            continue;
        }
        const auto lead = static_cast<unsigned char>(separator[at]);
        const bool control = lead < 0x20 || lead == 0x7F ||
                             (lead == 0xC2 && static_cast<unsigned char>(separator[at + 1]) < 0xA0);
        if (!control) {
            if (characters == kMaxSeparatorCharacters) {
                usable.cut = true;
                break;
            }
            usable.text.append(separator.substr(at, length));
            ++characters;
        }
        at += length;
    }
    return usable;
}

PassphraseGenerator::PassphraseGenerator() : PassphraseGenerator(processRandom()) {}

PassphraseGenerator::PassphraseGenerator(RandomSource& random)
    : random_(random), builtIn_(wordlists::englishWords()) {}

void PassphraseGenerator::UseBuiltInList(BuiltInWordList list) {
    builtIn_ = list == BuiltInWordList::German ? wordlists::germanWords() : wordlists::englishWords();
    usesOwnWords_ = false;
    ownWords_ = WordList();
    forms_.reset();
    longestWord_.reset();
}

void PassphraseGenerator::UseWords(WordList words) {
    if (words.size() < 2) {
        return;
    }
    ownWords_ = std::move(words);
    ownWords_.finish();
    usesOwnWords_ = true;
    forms_.reset();
    longestWord_.reset();
}

std::size_t PassphraseGenerator::ListSize() const {
    return usesOwnWords_ ? ownWords_.size() : builtIn_.size();
}

std::string_view PassphraseGenerator::WordAt(std::size_t index) const {
    return usesOwnWords_ ? ownWords_[index] : builtIn_[index];
}

namespace {

// Characters, not bytes: every byte that does not continue a UTF-8 sequence.
std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

std::size_t PassphraseGenerator::LongestPassphraseCharacters() const {
    const std::size_t words = wordsToDraw();
    if (words == 0)
        return 0;
    if (!longestWord_) {
        std::size_t longest = 0;
        for (std::size_t i = 0; i < ListSize(); ++i)
            longest = std::max(longest, characterCount(WordAt(i)));
        longestWord_ = longest;
    }
    return words * *longestWord_ + (words - 1) * characterCount(usableSeparator(Separator).text) +
           (AddDigit ? 1 : 0);
}

std::size_t PassphraseGenerator::wordsToDraw() const {
    return WordCount < 1 ? 0 : static_cast<std::size_t>(std::min(WordCount, kMaxWords));
}

WordForms& PassphraseGenerator::forms() const {
    if (!forms_ || forms_->capitalized() != CapitalizeWords) {
        forms_.reset();
        forms_.emplace(
            ListSize(), [this](std::size_t index) { return WordAt(index); }, CapitalizeWords);
    }
    return *forms_;
}

double PassphraseGenerator::EntropyBits() const {
    const std::size_t count = wordsToDraw();
    if (count == 0) {
        return 0.0;
    }
    // Without the memory for the capitalised forms the count of the list stands in: merging
    // only lowers it, so the figure stays an upper bound, and EntropyIsExact says it is one.
    std::size_t distinct = ListSize();
    try {
        distinct = forms().size();
    } catch (const std::bad_alloc&) {
    }
    double bits = static_cast<double>(count) * std::log2(static_cast<double>(distinct));
    if (AddDigit) {
        bits += std::log2(10.0) + std::log2(static_cast<double>(count));
    }
    return bits;
}

bool PassphraseGenerator::EntropyIsExact() const {
    // One word, with or without its digit, is always read back: the digit is its last character.
    if (wordsToDraw() <= 1) {
        return true;
    }
    try {
        return forms().readBackOneWay(usableSeparator(Separator).text, AddDigit);
    } catch (const std::bad_alloc&) {
        return false; // not decided: the figure is claimed as no more than a bound
    }
}

void PassphraseGenerator::GeneratePassphrase(std::string& out) {
    failure_ = GenerationFailure::None;
    try {
        generate(out);
    } catch (const RandomSourceError&) {
        out.clear();
        failure_ = GenerationFailure::NoSecureRandom;
    } catch (const std::bad_alloc&) {
        out.clear();
        failure_ = GenerationFailure::OutOfMemory;
    } catch (const std::length_error&) {
        out.clear();
        failure_ = GenerationFailure::OutOfMemory;
    }
}

std::string PassphraseGenerator::GeneratePassphrase() {
    std::string passphrase;
    GeneratePassphrase(passphrase);
    return passphrase;
}

void PassphraseGenerator::generate(std::string& out) {
    out.clear();
    const std::size_t count = wordsToDraw();
    if (count == 0) {
        return;
    }
    // The word indices, then the word that takes the digit and the digit: all drawn before the
    // text is made, so a failing source leaves nothing half-made, and cleared after use like
    // the random bytes they come from.
    std::array<std::uint32_t, kMaxWords + 2> indices{};
    struct ClearIndices {
        std::uint32_t* indices;
        std::size_t used;
        ~ClearIndices() { eraseSecret(indices, used * sizeof(std::uint32_t)); }
    } clearIndices{indices.data(), count + 2};
    const WordForms& words = forms();
    random_.fillBelow(static_cast<std::uint32_t>(words.size()), indices.data(), count);
    std::size_t digitWord = count;
    if (AddDigit) {
        indices[count] = random_.below(static_cast<std::uint32_t>(count));
        indices[count + 1] = random_.below(10);
        digitWord = indices[count];
    }

    const std::string separator = usableSeparator(Separator).text;
    // Reserved at its final size, so that no copy of the passphrase is left behind in memory
    // that a growing string gave back.
    std::size_t length = separator.size() * (count - 1) + (AddDigit ? 1 : 0);
    for (std::size_t i = 0; i < count; ++i) {
        length += words[indices[i]].size();
    }
    out.reserve(length);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += separator;
        }
        out += words[indices[i]];
        if (i == digitWord) {
            out += static_cast<char>('0' + indices[count + 1]);
        }
    }
}

} // namespace quillarc
