#include "core/generator/PasswordEntropy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillarc {
namespace {

constexpr unsigned kAllClasses = kClassMaskCount - 1;

// The classes satisfied so far are the state of a candidate as its characters are drawn: 16
// states, and a step of one character moves from s to s | mask with the probability of that mask.
// Every entry is a probability and every sum below adds non-negative terms, so no digits cancel
// however long the password is.
using Vector = std::array<double, kClassMaskCount>;
using Matrix = std::array<Vector, kClassMaskCount>;

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix result{};
    for (unsigned s = 0; s < kClassMaskCount; ++s) {
        for (unsigned u = 0; u < kClassMaskCount; ++u) {
            // A state only ever gains classes, so most entries are zero.
            const double weight = a[s][u];
            if (weight == 0.0) {
                continue;
            }
            for (unsigned t = 0; t < kClassMaskCount; ++t) {
                result[s][t] += weight * b[u][t];
            }
        }
    }
    return result;
}

Vector product(const Matrix& a, const Vector& v) {
    Vector result{};
    for (unsigned s = 0; s < kClassMaskCount; ++s) {
        for (unsigned t = 0; t < kClassMaskCount; ++t) {
            result[s] += a[s][t] * v[t];
        }
    }
    return result;
}

} // namespace

void CharacterShares::add(std::uint64_t count, std::uint8_t classes) {
    if (count == 0 || count > total_) {
        return;
    }
    if (count != lastCount_) {
        const double share = static_cast<double>(count) / static_cast<double>(total_);
        // log2(total / count); for a character that fills most of the pool the quotient is close
        // to 1, where log1p of the exact difference keeps the digits that log2 of it would lose.
        const double bits =
            2 * count > total_
                ? std::log1p(static_cast<double>(total_ - count) / static_cast<double>(count)) /
                      std::numbers::ln2
                : std::log2(static_cast<double>(total_) / static_cast<double>(count));
        lastCount_ = count;
        lastEntropyBits_ = share * bits;
    }
    counts_[classes & kAllClasses] += count;
    entropyBits_[classes & kAllClasses] += lastEntropyBits_;
}

double passwordEntropyBits(const CharacterShares& pool, const PasswordDraw& draw) {
    if (draw.length == 0 || pool.total() == 0) {
        return 0.0;
    }
    const auto length = static_cast<double>(draw.length);
    double characterBits = 0.0;
    for (unsigned mask = 0; mask < kClassMaskCount; ++mask) {
        characterBits += pool.entropyBits(static_cast<std::uint8_t>(mask));
    }
    // Without the rule the characters are independent.
    const double uncheckedBits = length * characterBits;
    if (!draw.ruleApplied || draw.candidateLimit == 0) {
        return uncheckedBits;
    }

    const unsigned required = draw.requiredClasses & kAllClasses;
    const unsigned start = kAllClasses & ~required;
    Vector probability{};
    Matrix step{};
    for (unsigned mask = 0; mask < kClassMaskCount; ++mask) {
        probability[mask] = static_cast<double>(pool.count(static_cast<std::uint8_t>(mask))) /
                            static_cast<double>(pool.total());
        for (unsigned state = 0; state < kClassMaskCount; ++state) {
            step[state][state | (mask & required)] += probability[mask];
        }
    }

    // For every state after the first character: the chance that the remaining length − 1
    // characters end the candidate with every class satisfied, and the chance that they do not.
    // Both are carried separately rather than one as 1 minus the other, since for long passwords
    // the chance of failing is far smaller than the rounding of 1.
    Vector accepted{};
    Vector failing{};
    for (unsigned state = 0; state < kClassMaskCount; ++state) {
        (state == kAllClasses ? accepted : failing)[state] = 1.0;
    }
    Matrix power = step;
    for (std::uint64_t remaining = draw.length - 1; remaining != 0; remaining >>= 1) {
        if ((remaining & 1u) != 0) {
            accepted = product(power, accepted);
            failing = product(power, failing);
        }
        if (remaining > 1) {
            power = product(power, power);
        }
    }

    // By the first character's mask: the acceptance chance Q and its complement, and the parts of
    // one character's entropy that fall on accepted and on failing candidates. Every position of a
    // candidate plays the same part in the rule, so the first stands for all of them.
    double acceptedChance = 0.0;
    double failingChance = 0.0;
    double acceptedCharacterBits = 0.0;
    double failingCharacterBits = 0.0;
    for (unsigned mask = 0; mask < kClassMaskCount; ++mask) {
        const unsigned state = start | (mask & required);
        const double bits = pool.entropyBits(static_cast<std::uint8_t>(mask));
        acceptedChance += probability[mask] * accepted[state];
        failingChance += probability[mask] * failing[state];
        acceptedCharacterBits += bits * accepted[state];
        failingCharacterBits += bits * failing[state];
    }
    if (acceptedChance <= 0.0) {
        // No candidate can pass: the last one is as random as the first.
        return uncheckedBits;
    }
    // An accepted candidate has the distribution of a drawn one restricted to the accepted ones.
    const double acceptedBits = length * acceptedCharacterBits / acceptedChance + std::log2(acceptedChance);
    if (failingChance <= 0.0) {
        return std::max(acceptedBits, 0.0);
    }
    const double failingBits = length * failingCharacterBits / failingChance + std::log2(failingChance);

    // All candidates fail with the chance W = (1 − Q)^K; then the last, failing, one is delivered.
    // The delivered password is the mixture of the two disjoint distributions: W of the failing
    // ones and 1 − W of the accepted ones, and its entropy is theirs plus that of the choice.
    const double logFailing = acceptedChance < 0.5 ? std::log1p(-acceptedChance) : std::log(failingChance);
    const double logAllFail = static_cast<double>(draw.candidateLimit) * logFailing;
    const double allFail = std::exp(logAllFail);
    const double someAccepted = -std::expm1(logAllFail);
    double choiceBits = -allFail * logAllFail / std::numbers::ln2;
    if (someAccepted > 0.0) {
        choiceBits -= someAccepted * std::log2(someAccepted);
    }
    return std::max(choiceBits + someAccepted * acceptedBits + allFail * failingBits, 0.0);
}

} // namespace quillarc
