#pragma once

#include <array>
#include <cstdint>

namespace quillarc {

// Every combination of the four class bits.
inline constexpr int kClassMaskCount = 16;

// The pool as the strength figure sees it: one drawn character summed up by the classes it
// satisfies. For each class mask, how many of the equally likely draws give a character with
// exactly that mask, and those characters' part of one character's entropy (the sum of −p·log2 p).
// This is all the figure needs from the pool, and its size does not grow with the pool, which may
// hold a million distinct characters.
class CharacterShares {
public:
    // total: the number of equally likely draws, the sum of the counts that add() is given.
    explicit CharacterShares(std::uint64_t total) : total_(total) {}

    // One distinct character that occupies count of the draws and satisfies the classes whose
    // bits are set (bit 0 upper case, 1 lower case, 2 digits, 3 special characters).
    void add(std::uint64_t count, std::uint8_t classes);

    std::uint64_t total() const { return total_; }
    std::uint64_t count(std::uint8_t classes) const { return counts_[classes & 0x0Fu]; }
    double entropyBits(std::uint8_t classes) const { return entropyBits_[classes & 0x0Fu]; }

private:
    std::uint64_t total_;
    std::array<std::uint64_t, kClassMaskCount> counts_{};
    std::array<double, kClassMaskCount> entropyBits_{};
    // Large pools are mostly characters that occur once: their shared term is computed once.
    std::uint64_t lastCount_ = 0;
    double lastEntropyBits_ = 0.0;
};

// How a password is drawn from the pool: length characters at a time, each on its own; with the
// class rule applied, whole candidates are drawn until one satisfies every required class, and
// after candidateLimit candidates the last one is taken even when it fails.
struct PasswordDraw {
    std::uint64_t length = 0;
    bool ruleApplied = false;
    std::uint8_t requiredClasses = 0;
    std::uint64_t candidateLimit = 1;
};

// The Shannon entropy in bits of the passwords such a draw delivers: how many bits an attacker
// who knows the settings still has to guess. Exact, with the class rule and the retry bound
// counted; 0 for an empty pool or a length of 0. Allocates nothing and takes the same short time
// for any pool and any length.
double passwordEntropyBits(const CharacterShares& pool, const PasswordDraw& draw);

} // namespace quillarc
