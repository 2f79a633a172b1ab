#include "core/generator/PassphraseGenerator.h"

#include "core/generator/RandomSource.h"
#include "core/generator/wordlists/BuiltInWordListData.h"
#include "core/text/Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <sodium.h>
#include <stdexcept>
#include <utility>

namespace quillarc {

namespace {

// Appends the word with its first character in upper case where Latin-1 has the capital:
// a–z, and à–þ except ÷ (U+00E0 to U+00FE map to U+00C0 to U+00DE, the same second byte less
// 0x20). ß has no single capital and stays as it is; ÿ's capital lies outside Latin-1.
void appendCapitalized(std::string& out, std::string_view word) {
    if (word.empty()) {
        return;
    }
    const auto first = static_cast<unsigned char>(word[0]);
    if (first >= 'a' && first <= 'z') {
        out += static_cast<char>(first - 'a' + 'A');
        out.append(word.substr(1));
        return;
    }
    if (first == 0xC3 && word.size() >= 2) {
        const auto second = static_cast<unsigned char>(word[1]);
        if (second >= 0xA0 && second <= 0xBE && second != 0xB7) {
            out += word[0];
            out += static_cast<char>(second - 0x20);
            out.append(word.substr(2));
            return;
        }
    }
    out.append(word);
}

} // namespace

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

PassphraseGenerator::PassphraseGenerator(RandomSource& random) : random_(random), builtIn_(wordlists::englishWords()) {}

void PassphraseGenerator::UseBuiltInList(BuiltInWordList list) {
    builtIn_ = list == BuiltInWordList::German ? wordlists::germanWords() : wordlists::englishWords();
    usesOwnWords_ = false;
    ownWords_ = WordList();
}

void PassphraseGenerator::UseWords(WordList words) {
    if (words.size() < 2) {
        return;
    }
    ownWords_ = std::move(words);
    ownWords_.finish();
    usesOwnWords_ = true;
}

std::size_t PassphraseGenerator::ListSize() const {
    return usesOwnWords_ ? ownWords_.size() : builtIn_.size();
}

std::string_view PassphraseGenerator::WordAt(std::size_t index) const {
    return usesOwnWords_ ? ownWords_[index] : builtIn_[index];
}

std::size_t PassphraseGenerator::wordsToDraw() const {
    return WordCount < 1 ? 0 : static_cast<std::size_t>(std::min(WordCount, kMaxWords));
}

double PassphraseGenerator::EntropyBits() const {
    const std::size_t count = wordsToDraw();
    if (count == 0) {
        return 0.0;
    }
    double bits = static_cast<double>(count) * std::log2(static_cast<double>(ListSize()));
    if (AddDigit) {
        bits += std::log2(10.0) + std::log2(static_cast<double>(count));
    }
    return bits;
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
        ~ClearIndices() { sodium_memzero(indices, used * sizeof(std::uint32_t)); }
    } clearIndices{indices.data(), count + 2};
    random_.fillBelow(static_cast<std::uint32_t>(ListSize()), indices.data(), count);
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
        length += WordAt(indices[i]).size();
    }
    out.reserve(length);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += separator;
        }
        const std::string_view word = WordAt(indices[i]);
        if (CapitalizeWords) {
            appendCapitalized(out, word);
        } else {
            out += word;
        }
        if (i == digitWord) {
            out += static_cast<char>('0' + indices[count + 1]);
        }
    }
}

} // namespace quillarc
