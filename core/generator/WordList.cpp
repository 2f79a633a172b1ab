#include "core/generator/WordList.h"

#include "core/text/TextFiles.h"
#include "core/text/Utf8Path.h"
#include "core/text/Utf8Sequence.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>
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

// Unusable (ill-formed, a control character), too long, or else usable.
WordAdded checkWord(std::string_view word) {
    if (word.empty()) {
        return WordAdded::Unusable;
    }
    std::size_t characters = 0;
    for (std::size_t at = 0; at < word.size(); ++characters) {
        const std::size_t length = wellFormedUtf8Length(word, at);
        if (length == 0) {
            return WordAdded::Unusable;
        }
        const auto lead = static_cast<unsigned char>(word[at]);
        if (lead < 0x20 || lead == 0x7F) {
            return WordAdded::Unusable;
        }
        // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F.
        if (lead == 0xC2 && static_cast<unsigned char>(word[at + 1]) < 0xA0) {
            return WordAdded::Unusable;
        }
        at += length;
    }
    return characters > kMaxWordCharacters ? WordAdded::TooLong : WordAdded::Added;
}

std::size_t hashOf(std::string_view word) {
    return std::hash<std::string_view>{}(word);
}

// A slot holds a word's number plus 1 in its low bits and 8 bits of the word's hash above them,
// so that a probe that meets another word is told apart without reading that word: with millions
// of words, the words' text is where the time of a lookup goes. 2^24 words are twice the lines
// of the largest list file.
constexpr unsigned kNumberBits = 24;
constexpr std::uint32_t kNumberMask = (std::uint32_t{1} << kNumberBits) - 1;

std::uint32_t tagOf(std::size_t hash) {
    return static_cast<std::uint32_t>(hash >> (8 * sizeof(std::size_t) - 8)) << kNumberBits;
}

} // namespace

WordAdded WordList::add(std::string_view word) {
    const WordAdded usable = checkWord(word);
    if (usable != WordAdded::Added) {
        return usable;
    }
    if (slots_.size() < 2 * (size() + 1)) {
        rebuildIndex(std::max<std::size_t>(64, 4 * (size() + 1)));
    }
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = hashOf(word);
    const std::uint32_t tag = tagOf(hash);
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) {
        if ((slots_[slot] & ~kNumberMask) == tag && (*this)[(slots_[slot] & kNumberMask) - 1] == word) {
            return WordAdded::Repeated;
        }
        slot = (slot + 1) & mask;
    }
    // Offsets are 32 bits, four times what a list file may hold; numbers are 24 (above).
    if (text_.size() + word.size() > std::numeric_limits<std::uint32_t>::max() || size() + 1 >= kNumberMask) {
        throw std::length_error("word list too large");
    }
    text_.append(word);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    slots_[slot] = tag | static_cast<std::uint32_t>(size());
    return WordAdded::Added;
}

void WordList::reserve(std::size_t words, std::size_t bytes) {
    text_.reserve(bytes);
    ends_.reserve(words);
    if (slots_.size() < 2 * words) {
        rebuildIndex(std::bit_ceil(std::max<std::size_t>(64, 2 * words)));
    }
}

void WordList::finish() {
    slots_.clear();
    slots_.shrink_to_fit();
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
}

void WordList::rebuildIndex(std::size_t slots) {
    slots = std::bit_ceil(slots);
    std::vector<std::uint32_t> index(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t number = 0; number < size(); ++number) {
        const std::size_t hash = hashOf((*this)[number]);
        std::size_t slot = hash & mask;
        while (index[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        index[slot] = tagOf(hash) | static_cast<std::uint32_t>(number + 1);
    }
    slots_ = std::move(index);
}

namespace {

WordListRead parseWords(std::string_view text, WordList& parsed) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // Every line is at most one word, so the line count and the text's size bound the list: one
    // allocation each instead of a string per word and a growing table.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    parsed.reserve(lines, text.size());
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const std::string_view word = trimBlanks(withoutDiceNumber(withoutLeadingBlanks(line)));
        if (!word.empty() && parsed.add(word) == WordAdded::TooLong) {
            return {WordListFault::WordTooLong, lineNumber};
        }
    }
    parsed.finish();
    return {parsed.size() < 2 ? WordListFault::TooFewWords : WordListFault::None, 0};
}

} // namespace

WordListRead parseWordList(std::string_view text, WordList& words) {
    try {
        WordList parsed;
        const WordListRead read = parseWords(text, parsed);
        if (read) {
            words = std::move(parsed);
        }
        return read;
    } catch (const std::bad_alloc&) {
        return {WordListFault::Unreadable, 0};
    } catch (const std::length_error&) {
        return {WordListFault::Unreadable, 0};
    }
}

WordListRead readWordListFile(const std::string& utf8Path, WordList& words) {
    const std::filesystem::path path = quillarc::utf8Path(utf8Path);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {WordListFault::Missing, 0};
    }
    if (error) {
        return {WordListFault::Unreadable, 0};
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return {WordListFault::NotAFile, 0};
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return {WordListFault::Unreadable, 0};
    }
    if (size > kMaxWordListFileBytes) {
        return {WordListFault::TooLarge, 0};
    }
    try {
        const std::string text = ReadTextFile(utf8Path, kCpUtf8, error);
        if (error) {
            return {WordListFault::Unreadable, 0};
        }
        // The file may have grown between the size check and the read.
        if (text.size() > kMaxWordListFileBytes) {
            return {WordListFault::TooLarge, 0};
        }
        return parseWordList(text, words);
    } catch (const std::bad_alloc&) {
        return {WordListFault::Unreadable, 0};
    }
}

} // namespace quillarc
