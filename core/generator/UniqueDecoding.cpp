#include "core/generator/UniqueDecoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace quillarc {

namespace {

constexpr std::uint32_t kTailOnly = std::numeric_limits<std::uint32_t>::max();

// A dangling suffix, kept as where it lies instead of as a copy: the rest of a word from an offset
// followed by a whole tail, or (word kTailOnly) the rest of a tail from an offset. A word's rest
// is never empty: a suffix that starts at the end of its word is the whole tail.
struct Suffix {
    std::uint32_t word;
    std::uint32_t offset;
    std::uint32_t tail;
};

// A text in two parts, as a suffix is one.
struct Text {
    std::string_view head;
    std::string_view tail;

    std::size_t size() const { return head.size() + tail.size(); }
    unsigned char at(std::size_t index) const {
        return static_cast<unsigned char>(index < head.size() ? head[index] : tail[index - head.size()]);
    }
};

enum class Overlap {
    Equal,
    FirstShorter,  // the first text is a proper prefix of the second
    SecondShorter, // the second is a proper prefix of the first
    Apart,
};

// How tail compares with text from `from` on.
Overlap overlap(std::string_view tail, const Text& text, std::size_t from) {
    const std::size_t rest = text.size() - from;
    const std::size_t common = std::min(tail.size(), rest);
    for (std::size_t i = 0; i < common; ++i) {
        if (static_cast<unsigned char>(tail[i]) != text.at(from + i)) {
            return Overlap::Apart;
        }
    }
    if (tail.size() == rest) {
        return Overlap::Equal;
    }
    return tail.size() < rest ? Overlap::FirstShorter : Overlap::SecondShorter;
}

class DanglingSuffixes {
public:
    DanglingSuffixes(std::span<const std::string_view> words, std::span<const std::string> tails)
        : words_(words), tails_(tails) {
        wordBase_.reserve(words.size());
        for (const std::string_view word : words) {
            wordBase_.push_back(wordBytes_);
            wordBytes_ += word.size();
        }
        for (const std::string& tail : tails) {
            tailBase_.push_back(tailBytes_);
            tailBytes_ += tail.size();
        }
    }

    // False as soon as a dangling suffix is a code word (or two pairs give one code word).
    bool uniquelyDecodable() {
        if (words_.empty() || tails_.empty()) {
            return true;
        }
        if (!pushFirstSuffixes()) {
            return false;
        }
        while (!pending_.empty()) {
            const Suffix suffix = pending_.back();
            pending_.pop_back();
            if (!follow(suffix)) {
                return false;
            }
        }
        return true;
    }

private:
    Text textOf(const Suffix& suffix) const {
        const std::string_view tail = tails_[suffix.tail];
        if (suffix.word == kTailOnly) {
            return {tail.substr(suffix.offset), {}};
        }
        return {words_[suffix.word].substr(suffix.offset), tail};
    }

    // The suffix that starts `skip` characters into the given one (less than its length).
    Suffix later(const Suffix& suffix, std::size_t skip) const {
        if (suffix.word == kTailOnly) {
            return {kTailOnly, static_cast<std::uint32_t>(suffix.offset + skip), suffix.tail};
        }
        const std::size_t head = words_[suffix.word].size() - suffix.offset;
        if (skip < head) {
            return {suffix.word, static_cast<std::uint32_t>(suffix.offset + skip), suffix.tail};
        }
        return {kTailOnly, static_cast<std::uint32_t>(skip - head), suffix.tail};
    }

    static bool firstVisit(std::vector<std::uint64_t>& seen, std::size_t bits, std::size_t index) {
        if (seen.empty()) {
            seen.assign(bits / 64 + 1, 0);
        }
        std::uint64_t& block = seen[index / 64];
        const std::uint64_t bit = std::uint64_t{1} << (index % 64);
        if ((block & bit) != 0) {
            return false;
        }
        block |= bit;
        return true;
    }

    void push(const Suffix& suffix) {
        const bool first =
            suffix.word == kTailOnly
                ? firstVisit(seenTails_, tailBytes_, tailBase_[suffix.tail] + suffix.offset)
                : firstVisit(seenWords_, tails_.size() * wordBytes_,
                             suffix.tail * wordBytes_ + wordBase_[suffix.word] + suffix.offset);
        if (first) {
            pending_.push_back(suffix);
        }
    }

    // S1: what is left of v when the code word u is a prefix of it. u = w·t and v = w'·t' with
    // w = w' (then t is a prefix of t'), or w a proper prefix of w', the words that follow w in
    // sorted order while they start with it.
    bool pushFirstSuffixes() {
        for (std::uint32_t a = 0; a < tails_.size(); ++a) {
            for (std::uint32_t b = 0; b < tails_.size(); ++b) {
                if (a != b && tails_[b].size() > tails_[a].size() && tails_[b].starts_with(tails_[a])) {
                    push({kTailOnly, static_cast<std::uint32_t>(tails_[a].size()), b});
                }
            }
        }
        for (std::size_t i = 0; i < words_.size(); ++i) {
            const std::string_view shorter = words_[i];
            for (std::size_t j = i + 1; j < words_.size() && words_[j].starts_with(shorter); ++j) {
                const auto longer = static_cast<std::uint32_t>(j);
                const std::string_view gap = words_[j].substr(shorter.size());
                for (std::uint32_t a = 0; a < tails_.size(); ++a) {
                    for (std::uint32_t b = 0; b < tails_.size(); ++b) {
                        const Text rest{gap, tails_[b]};
                        switch (overlap(tails_[a], rest, 0)) {
                        case Overlap::Equal:
                            return false; // shorter·a and longer·b are one text
                        case Overlap::FirstShorter:
                            push(later({longer, 0, b}, shorter.size() + tails_[a].size()));
                            break;
                        case Overlap::SecondShorter:
                            push({kTailOnly, static_cast<std::uint32_t>(rest.size()), a});
                            break;
                        case Overlap::Apart:
                            break;
                        }
                    }
                }
            }
        }
        return true;
    }

    // Narrows [low, high), the words that share the first `at` characters and are longer, to
    // those whose next character is c.
    void narrow(std::size_t& low, std::size_t& high, std::size_t at, unsigned char c) const {
        const auto charAt = [this, at](std::size_t index) {
            return static_cast<unsigned char>(words_[index][at]);
        };
        std::size_t first = low;
        std::size_t count = high - low;
        while (count > 0) {
            const std::size_t half = count / 2;
            if (charAt(first + half) < c) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        std::size_t last = first;
        count = high - first;
        while (count > 0) {
            const std::size_t half = count / 2;
            if (charAt(last + half) <= c) {
                last += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        low = first;
        high = last;
    }

    // One dangling suffix x against every code word: a code word that is a prefix of x leaves the
    // rest of x, a code word that x is a prefix of leaves its own rest; x equal to a code word
    // ends the search. The code words that are prefixes of x are found walking down the sorted
    // words along x, which ends at the words that x is a prefix of.
    bool follow(const Suffix& suffix) {
        const Text x = textOf(suffix);
        std::size_t low = 0;
        std::size_t high = words_.size();
        for (std::size_t at = 0;; ++at) {
            // A word that is x's first `at` characters sorts first among those that share them.
            if (at > 0 && low < high && words_[low].size() == at) {
                for (std::uint32_t a = 0; a < tails_.size(); ++a) {
                    switch (overlap(tails_[a], x, at)) {
                    case Overlap::Equal:
                        return false;
                    case Overlap::FirstShorter:
                        push(later(suffix, at + tails_[a].size()));
                        break;
                    case Overlap::SecondShorter:
                        push({kTailOnly, static_cast<std::uint32_t>(x.size() - at), a});
                        break;
                    case Overlap::Apart:
                        break;
                    }
                }
                ++low;
            }
            if (at == x.size() || low == high) {
                break;
            }
            narrow(low, high, at, x.at(at));
        }
        if (low == high) {
            return true;
        }
        // x is a proper prefix of the words in [low, high). Another suffix with the same text
        // finds the same words: they are listed once.
        const std::size_t length = x.size();
        if (firstVisit(listed_, wordBytes_, wordBase_[low] + length)) {
            for (std::size_t j = low; j < high; ++j) {
                for (std::uint32_t a = 0; a < tails_.size(); ++a) {
                    push({static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(length), a});
                }
            }
        }
        return true;
    }

    std::span<const std::string_view> words_;
    std::span<const std::string> tails_;
    std::vector<std::size_t> wordBase_; // where each word's characters start among all words'
    std::size_t wordBytes_ = 0;
    std::vector<std::size_t> tailBase_;
    std::size_t tailBytes_ = 0;
    // Bits by place: for every tail, every character of every word (the suffix from there with
    // that tail); every character of every tail; and every prefix of a word whose longer words
    // were listed.
    std::vector<std::uint64_t> seenWords_;
    std::vector<std::uint64_t> seenTails_;
    std::vector<std::uint64_t> listed_;
    std::vector<Suffix> pending_;
};

} // namespace

bool isUniquelyDecodable(std::span<const std::string_view> words, std::span<const std::string> tails) {
    return DanglingSuffixes(words, tails).uniquelyDecodable();
}

bool isPrefixFree(std::span<const std::string_view> words) {
    // In sorted order, a word that is a prefix of any other is a prefix of the next one.
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i].starts_with(words[i - 1])) {
            return false;
        }
    }
    return true;
}

} // namespace quillarc
