#include "RandomSource.h"

#include <cstring>
#include <sodium.h>

namespace quillarc {

SystemRandom::SystemRandom() {
    // Safe to repeat and cheap after the first call. Its result is not needed here: when the
    // system has no randomness, randombytes_buf aborts rather than hand out predictable bytes,
    // and the program main has already refused to start through initProcessRandom().
    [[maybe_unused]] const int ready = sodium_init();
}

SystemRandom::~SystemRandom() {
    // What is left in the block is randomness that passwords would have been drawn from; leave
    // none of it in freed memory.
    sodium_memzero(block_.data(), sizeof(block_));
}

void SystemRandom::refill() {
    randombytes_buf(block_.data(), block_.size());
    used_ = 0;
}

template <typename Word> Word SystemRandom::next() {
    if (block_.size() - used_ < sizeof(Word))
        refill();
    Word word;
    std::memcpy(&word, block_.data() + used_, sizeof(Word));
    // Clearing the bytes as they are handed out keeps only not-yet-used randomness in the block,
    // so the bytes behind a password that was shown do not stay around until the next refill.
    std::memset(block_.data() + used_, 0, sizeof(Word));
    used_ += sizeof(Word);
    return word;
}

std::uint32_t SystemRandom::next32() {
    return next<std::uint32_t>();
}

// Multiply-shift maps a word of B bits onto [0, n) with at most one extra preimage per result;
// rejecting the few products whose low half falls under 2^B mod n evens those out exactly.
template <typename Word> std::uint32_t SystemRandom::belowWith(std::uint32_t n) {
    constexpr int kBits = 8 * sizeof(Word);
    constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
    std::uint64_t product = std::uint64_t{next<Word>()} * n;
    std::uint64_t low = product & kMask;
    if (low < n) {
        const std::uint64_t threshold = ((kMask + 1) - n) % n;
        while (low < threshold) {
            product = std::uint64_t{next<Word>()} * n;
            low = product & kMask;
        }
    }
    return static_cast<std::uint32_t>(product >> kBits);
}

std::uint32_t SystemRandom::below(std::uint32_t n) {
    if (n <= 1)
        return 0;
    if (n <= 0x100)
        return belowWith<std::uint8_t>(n);
    if (n <= 0x10000)
        return belowWith<std::uint16_t>(n);
    return belowWith<std::uint32_t>(n);
}

bool initProcessRandom() {
    if (sodium_init() < 0) {
        return false;
    }
    processRandom();
    return true;
}

RandomSource& processRandom() {
    static SystemRandom source;
    return source;
}

} // namespace quillarc
