#include "core/generator/PassphraseGenerator.h"

#include "core/generator/RandomSource.h"
#include "core/generator/wordlists/BuiltInWordListData.h"
#include "core/text/TextFiles.h"
#include "core/text/Utf8Path.h"
#include "core/text/Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <new>
#include <sodium.h>
#include <stdexcept>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace quillarc {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view withoutLeadingBlanks(std::string_view text) {
    return text.substr(std::min(text.size(), text.find_first_not_of(kBlanks)));
}

// "11111 abacus" → "abacus": lists made for dice carry the number that the throws give. The
// blank after the number is what tells it from a word of digits, so a line is looked at before
// its trailing blanks go: "11111<TAB>" is a number whose word is missing, not the word "11111".
std::string_view withoutDiceNumber(std::string_view line) {
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
        ++digits;
    }
    if (digits == 0 || digits == line.size() || kBlanks.find(line[digits]) == std::string_view::npos) {
        return line;
    }
    return trimBlanks(line.substr(digits));
}

// Well-formed UTF-8 without C0 or C1 control characters (U+0000 to U+001F, U+007F to U+009F),
// which would put line breaks or terminal escapes into a passphrase.
bool isUsableWord(std::string_view word) {
    for (std::size_t at = 0; at < word.size();) {
        const std::size_t length = wellFormedUtf8Length(word, at);
        if (length == 0) {
            return false;
        }
        const auto lead = static_cast<unsigned char>(word[at]);
        if (lead < 0x20 || lead == 0x7F) {
            return false;
        }
        // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F.
        if (lead == 0xC2 && static_cast<unsigned char>(word[at + 1]) < 0xA0) {
            return false;
        }
        at += length;
    }
    return true;
}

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

namespace {

std::vector<std::string> parseWords(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<std::string> parsed;
    std::unordered_set<std::string_view> seen;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const std::string_view word = trimBlanks(withoutDiceNumber(withoutLeadingBlanks(line)));
        if (word.empty() || !isUsableWord(word) || !seen.insert(word).second) {
            continue;
        }
        parsed.emplace_back(word);
    }
    return parsed;
}

} // namespace

bool parseWordList(std::string_view text, std::vector<std::string>& words) {
    try {
        std::vector<std::string> parsed = parseWords(text);
        if (parsed.size() < 2) {
            return false;
        }
        words = std::move(parsed);
        return true;
    } catch (const std::bad_alloc&) {
        // A list too large for the memory is refused like any other unusable list.
        return false;
    }
}

bool readWordListFile(const std::string& utf8Path, std::vector<std::string>& words) {
    const std::filesystem::path path = quillarc::utf8Path(utf8Path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxWordListFileBytes) {
        return false;
    }
    try {
        const std::string text = ReadTextFile(utf8Path, kCpUtf8, error);
        // The file may have grown between the size check and the read.
        if (error || text.size() > kMaxWordListFileBytes) {
            return false;
        }
        return parseWordList(text, words);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

PassphraseGenerator::PassphraseGenerator() : PassphraseGenerator(processRandom()) {}

PassphraseGenerator::PassphraseGenerator(RandomSource& random) : random_(random), builtIn_(wordlists::englishWords()) {}

void PassphraseGenerator::UseBuiltInList(BuiltInWordList list) {
    builtIn_ = list == BuiltInWordList::German ? wordlists::germanWords() : wordlists::englishWords();
    usesOwnWords_ = false;
    ownWords_.clear();
    ownWords_.shrink_to_fit();
}

void PassphraseGenerator::UseWords(std::vector<std::string> words) {
    // Which words to keep is decided before any is moved, since the set looks at them.
    std::vector<bool> keep(words.size());
    std::size_t kept = 0;
    {
        std::unordered_set<std::string_view> seen;
        for (std::size_t i = 0; i < words.size(); ++i) {
            keep[i] = !words[i].empty() && seen.insert(words[i]).second;
            kept += keep[i] ? 1 : 0;
        }
    }
    if (kept < 2) {
        return;
    }
    std::vector<std::string> distinct;
    distinct.reserve(kept);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (keep[i]) {
            distinct.push_back(std::move(words[i]));
        }
    }
    ownWords_ = std::move(distinct);
    usesOwnWords_ = true;
}

std::size_t PassphraseGenerator::ListSize() const {
    return usesOwnWords_ ? ownWords_.size() : builtIn_.size();
}

std::string_view PassphraseGenerator::WordAt(std::size_t index) const {
    return usesOwnWords_ ? std::string_view(ownWords_[index]) : builtIn_[index];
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

    // Reserved at its final size, so that no copy of the passphrase is left behind in memory
    // that a growing string gave back.
    std::size_t length = Separator.size() * (count - 1) + (AddDigit ? 1 : 0);
    for (std::size_t i = 0; i < count; ++i) {
        length += WordAt(indices[i]).size();
    }
    out.reserve(length);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += Separator;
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
