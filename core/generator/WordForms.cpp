#include "core/generator/WordForms.h"

#include "core/generator/UniqueDecoding.h"

#include <algorithm>
#include <utility>

namespace quillarc {

// U+00E0 to U+00FE map to U+00C0 to U+00DE: the same second byte less 0x20.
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

WordForms::WordForms(std::size_t count, WordAt wordAt, bool capitalize)
    : count_(count), wordAt_(std::move(wordAt)), capitalized_(capitalize) {
    if (capitalized_) {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            bytes += wordAt_(i).size();
        }
        capitalForms_.reserve(count_, bytes);
    }
    std::string form;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::string_view word = wordAt_(i);
        if (capitalized_) {
            form.clear();
            appendCapitalized(form, word);
            capitalForms_.add(form);
        }
        for (const char c : capitalized_ ? std::string_view(form) : word) {
            bytes_[static_cast<unsigned char>(c)] = true;
        }
    }
    capitalForms_.finish();
}

const std::vector<std::string_view>& WordForms::sortedForms() {
    if (sorted_.empty()) {
        sorted_.reserve(size());
        for (std::size_t i = 0; i < size(); ++i) {
            sorted_.push_back((*this)[i]);
        }
        std::sort(sorted_.begin(), sorted_.end());
    }
    return sorted_;
}

bool WordForms::readBackOneWay(std::string_view separator, bool digit) {
    // Where neither the forms nor the separator hold a digit, every digit in a passphrase is
    // the added one: it cuts the text into parts that are read back as without it. Then the
    // forms with the separator alone decide, and the digit need not be looked at.
    const bool digitsElsewhere =
        std::any_of(bytes_.begin() + '0', bytes_.begin() + '9' + 1, [](bool b) { return b; }) ||
        separator.find_first_of("0123456789") != std::string_view::npos;
    const bool withDigits = digit && digitsElsewhere;
    if (answer_ && answer_->separator == separator && answer_->digit == withDigits) {
        return answer_->oneWay;
    }
    std::vector<std::string> tails{std::string(separator)};
    if (withDigits) {
        for (char d = '0'; d <= '9'; ++d) {
            tails.push_back(d + std::string(separator));
        }
    }
    bool tailsPrefixFree = true;
    for (const std::string& a : tails) {
        for (const std::string& b : tails) {
            tailsPrefixFree = tailsPrefixFree && (&a == &b || !b.starts_with(a));
        }
    }
    // A code word followed by its tail can be a prefix of another only where a word continues
    // with the tail's first byte; when no form holds that byte, or no form is a prefix of
    // another, the code is prefix-free and read back one way at once.
    const bool tailsStartApart = std::all_of(tails.begin(), tails.end(), [this](const std::string& tail) {
        return !tail.empty() && !bytes_[static_cast<unsigned char>(tail.front())];
    });
    bool oneWay = false;
    if (tailsPrefixFree && tailsStartApart) {
        oneWay = true;
    } else {
        if (!prefixFree_) {
            prefixFree_ = isPrefixFree(sortedForms());
        }
        oneWay = (tailsPrefixFree && *prefixFree_) || isUniquelyDecodable(sortedForms(), tails);
    }
    answer_ = Answer{std::string(separator), withDigits, oneWay};
    return oneWay;
}

} // namespace quillarc
