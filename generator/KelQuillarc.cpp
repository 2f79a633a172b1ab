#include "KelQuillarc.h"

#include "IntegerText.h"
#include "RandomSource.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <stdexcept>

namespace quillarc {
namespace {

constexpr std::uint8_t kAllClasses = 0x0F; // one bit for each of the four classes

bool isContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// Length of the well-formed UTF-8 sequence that starts at text[at], or 0 when none does.
// The ranges of the second byte are what exclude overlong forms, surrogates and values above
// U+10FFFF; a sequence cut short by the end of the text is not well-formed.
std::size_t wellFormedLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        secondLow = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        length = 3;
    } else if (lead == 0xED) {
        length = 3;
        secondHigh = 0x9F;
    } else if (lead == 0xF0) {
        length = 4;
        secondLow = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < secondLow || second > secondHigh) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[at + i]))) {
            return 0;
        }
    }
    return length;
}

template <typename Visit> void forEachCodePoint(std::string_view text, Visit&& visit) {
    for (std::size_t at = 0; at < text.size();) {
        // A byte that starts no well-formed sequence stands alone, so scanning resumes right
        // after it and a damaged sequence costs one byte, not the characters behind it.
        const std::size_t length = std::max<std::size_t>(wellFormedLength(text, at), 1);
        visit(text.substr(at, length));
        at += length;
    }
}

// A character that can stand in a password: not a control character of C0 (U+0000 to U+001F),
// DEL or C1 (U+0080 to U+009F, the two bytes C2 80 to C2 9F), and no stray byte. A stray byte
// is the only single-byte element at or above 0x80, since every well-formed sequence that
// starts there is longer.
bool isDrawable(std::string_view codePoint) {
    const auto lead = static_cast<unsigned char>(codePoint.front());
    if (codePoint.size() == 1) {
        return lead >= 0x20 && lead < 0x7F;
    }
    return !(lead == 0xC2 && static_cast<unsigned char>(codePoint[1]) <= 0x9F);
}

// Blanks, line breaks and control bytes at the ends of the typed sets are taken as
// formatting, not as characters the user asked for.
std::string_view trimControlAndBlank(std::string_view text) {
    const auto isDrawable = [](char c) { return static_cast<unsigned char>(c) > 32; };
    const auto first = std::find_if(text.begin(), text.end(), isDrawable);
    const auto last = std::find_if(text.rbegin(), text.rend(), isDrawable).base();
    if (first >= last) {
        return {};
    }
    return text.substr(static_cast<std::size_t>(first - text.begin()),
                       static_cast<std::size_t>(last - first));
}

// Answers "do these bytes occur in the set text?" for pool elements without searching the
// text once per element, which would grow with the square of a long pasted set.
// It gives the same answers as a byte-wise substring search: a single-byte element occurs
// when its byte does. A longer element is always a well-formed sequence whose lead byte can
// never be a continuation byte, so wherever it occurs in the set text the splitter starts a
// code point there and, the same bytes following, yields exactly that element.
class SetMembership {
public:
    explicit SetMembership(std::string_view set) {
        for (const char byte : set) {
            bytes_[static_cast<unsigned char>(byte)] = true;
        }
        forEachCodePoint(set, [this](std::string_view codePoint) {
            if (codePoint.size() > 1) {
                multiByte_.push_back(codePoint);
            }
        });
        std::sort(multiByte_.begin(), multiByte_.end());
    }

    bool contains(std::string_view element) const {
        if (element.size() == 1) {
            return bytes_[static_cast<unsigned char>(element.front())];
        }
        return std::binary_search(multiByte_.begin(), multiByte_.end(), element);
    }

private:
    std::array<bool, 256> bytes_{};
    std::vector<std::string_view> multiByte_;
};

} // namespace

TQuillarc::TQuillarc() : random_(processRandom()) {}

TQuillarc::TQuillarc(RandomSource& random) : random_(random) {}

bool TQuillarc::poolIsCurrent() const {
    return poolBuilt_ &&
           builtEnabled_ == std::array<bool, kClassCount>{UseLettersUpperCase, UseLettersLowerCase, UseDigits,
                                                          UseSpecialCharacters} &&
           builtSets_[0] == CharsLettersUpperCase && builtSets_[1] == CharsLettersLowerCase &&
           builtSets_[2] == CharsDigits && builtSets_[3] == CharsSpecialCharacters;
}

void TQuillarc::rebuildPool() {
    builtEnabled_ = {UseLettersUpperCase, UseLettersLowerCase, UseDigits, UseSpecialCharacters};
    builtSets_ = {CharsLettersUpperCase, CharsLettersLowerCase, CharsDigits, CharsSpecialCharacters};
    poolBuilt_ = true;

    std::string concatenation;
    for (int c = 0; c < kClassCount; ++c) {
        if (builtEnabled_[c]) {
            concatenation += builtSets_[c];
        }
    }
    pool_.clear();
    longestElement_ = 0;
    forEachCodePoint(trimControlAndBlank(concatenation), [&](std::string_view codePoint) {
        if (!isDrawable(codePoint)) {
            return;
        }
        pool_.emplace_back(codePoint);
        longestElement_ = std::max(longestElement_, codePoint.size());
    });

    satisfiedAtStart_ = 0;
    for (int c = 0; c < kClassCount; ++c) {
        if (!builtEnabled_[c] || builtSets_[c].empty()) {
            satisfiedAtStart_ |= static_cast<std::uint8_t>(1u << c);
        }
    }
    // A character may satisfy several classes when their sets overlap, whichever set it was
    // drawn from.
    classMasks_.assign(pool_.size(), 0);
    for (int c = 0; c < kClassCount; ++c) {
        if ((satisfiedAtStart_ >> c) & 1u) {
            continue;
        }
        const SetMembership membership(builtSets_[c]);
        for (std::size_t i = 0; i < pool_.size(); ++i) {
            if (membership.contains(pool_[i])) {
                classMasks_[i] |= static_cast<std::uint8_t>(1u << c);
            }
        }
    }
    reachable_ = satisfiedAtStart_;
    for (const std::uint8_t mask : classMasks_) {
        reachable_ |= mask;
    }
}

void TQuillarc::forgetPool() {
    // Gives the memory of a pool that could not be built completely back, and makes the next
    // call try again.
    std::vector<std::string>().swap(pool_);
    std::vector<std::uint8_t>().swap(classMasks_);
    builtSets_ = {};
    poolBuilt_ = false;
}

void TQuillarc::GeneratePassword(std::string& Password) {
    failure_ = GenerationFailure::None;
    try {
        generate(Password);
    } catch (const RandomSourceError&) {
        Password.clear();
        failure_ = GenerationFailure::NoSecureRandom;
    } catch (const std::bad_alloc&) {
        Password.clear();
        forgetPool();
        failure_ = GenerationFailure::OutOfMemory;
    } catch (const std::length_error&) {
        Password.clear();
        forgetPool();
        failure_ = GenerationFailure::OutOfMemory;
    }
}

void TQuillarc::generate(std::string& Password) {
    Password.clear();
    if (PasswordLength < 1) {
        return;
    }
    const auto length = static_cast<std::size_t>(std::min(PasswordLength, kMaxPasswordLength));
    if (!poolIsCurrent()) {
        rebuildPool();
    }
    if (pool_.empty()) {
        return;
    }

    const auto required =
        static_cast<std::size_t>(std::count(builtEnabled_.begin(), builtEnabled_.end(), true));
    const bool ruleApplies = AtLeastOneCharacterFromEachCharacterClass && length >= required;
    // When some class can never be satisfied, every further candidate fails exactly like the
    // first and the last of all the retries is no better than the first: take the first and
    // spare the user a million futile draws.
    const bool ruleMeetable = reachable_ == kAllClasses;

    // A pool beyond 2^32 code points would need gigabytes of set text; its tail is not drawn.
    const auto poolSize = static_cast<std::uint32_t>(
        std::min<std::size_t>(pool_.size(), std::numeric_limits<std::uint32_t>::max()));
    Password.reserve(length * longestElement_);
    for (int attempts = 0;;) {
        Password.clear();
        std::uint8_t satisfied = satisfiedAtStart_;
        for (std::size_t k = 0; k < length; ++k) {
            const std::uint32_t index = random_.below(poolSize);
            Password += pool_[index];
            satisfied |= classMasks_[index];
        }
        ++attempts;
        if (!ruleApplies || satisfied == kAllClasses || !ruleMeetable || attempts > kMaxRetries) {
            return;
        }
    }
}

std::string TQuillarc::GeneratePassword() {
    std::string password;
    GeneratePassword(password);
    return password;
}

void TQuillarc::SetPasswordLengthFromText(std::string_view Text) {
    std::int32_t value = 0;
    if (readIntegerText(Text, value)) {
        PasswordLength = value;
    }
}

std::vector<std::string> splitCodePoints(std::string_view text) {
    std::vector<std::string> codePoints;
    forEachCodePoint(text, [&codePoints](std::string_view codePoint) { codePoints.emplace_back(codePoint); });
    return codePoints;
}

} // namespace quillarc
