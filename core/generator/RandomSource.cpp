#include "core/generator/RandomSource.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The system is read directly (readSystemRandom in RandomSource_unix.cpp and
// RandomSource_win.cpp), so that a kernel that refuses getrandom() and a missing /dev/urandom
// reach the program as a failure it can tell the user about and end in order.

namespace quillarc {

void RandomSource::fillBelow(std::uint32_t n, std::uint32_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        out[i] = below(n);
}

RandomSourceError::RandomSourceError() : std::runtime_error("the system offers no secure random numbers") {}

SystemRandom::SystemRandom(SystemRead read) : read_(std::move(read)) {}

SystemRandom::~SystemRandom() {
    // What is left in the block is randomness that passwords would have been drawn from; leave
    // none of it in freed memory.
    eraseSecret(block_.data(), filled_);
}

void SystemRandom::discardBlock() {
    eraseSecret(block_.data(), filled_);
    filled_ = 0;
    used_ = 0;
    wiped_ = 0;
}

// Clearing the bytes once they are handed out keeps only not-yet-used randomness in the block,
// so the bytes behind a password that was shown do not stay around until the next refill.
// Called when a draw is complete rather than for every word: one clear per password.
void SystemRandom::wipeUsed() {
    if (used_ > wiped_) {
        std::memset(block_.data() + wiped_, 0, used_ - wiped_);
    }
    wiped_ = used_;
}

bool SystemRandom::tryRefill() {
    // The read may overwrite all of it, and may break off midway.
    filled_ = std::max(filled_, nextRead_);
    if (!read_(block_.data(), nextRead_)) {
        // A block that was filled only in part must not be drawn from.
        discardBlock();
        return false;
    }
    filled_ = nextRead_;
    nextRead_ = std::min(2 * nextRead_, kBlockBytes);
    used_ = 0;
    wiped_ = 0;
    return true;
}

void SystemRandom::refill() {
    if (!tryRefill())
        throw RandomSourceError();
}

bool SystemRandom::ready() {
    return used_ < filled_ || tryRefill();
}

void SystemRandom::setRead(SystemRead read) {
    read_ = std::move(read);
    discardBlock();
}

template <typename Word> Word SystemRandom::next() {
    if (filled_ - used_ < sizeof(Word)) {
        // The rest of the block is too short for a word: it is not drawn from, and the refill
        // overwrites all of it.
        refill();
    }
    Word word;
    std::memcpy(&word, block_.data() + used_, sizeof(Word));
    used_ += sizeof(Word);
    return word;
}

std::uint32_t SystemRandom::next32() {
    const std::uint32_t word = next<std::uint32_t>();
    wipeUsed();
    return word;
}

// Multiply-shift maps a word of B bits onto [0, n) with at most one extra preimage per result;
// rejecting the few products whose low half falls under 2^B mod n evens those out exactly.
// The threshold is below n, so a word is drawn again rarely: for a pool of 83 characters and
// bytes, 7 times in 256.
template <typename Word> void SystemRandom::fillWith(std::uint32_t n, std::uint32_t* out, std::size_t count) {
    constexpr int kBits = 8 * sizeof(Word);
    constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
    const std::uint64_t threshold = ((kMask + 1) - n) % n;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t product = 0;
        do {
            product = std::uint64_t{next<Word>()} * n;
        } while ((product & kMask) < threshold);
        out[i] = static_cast<std::uint32_t>(product >> kBits);
    }
}

std::uint32_t SystemRandom::below(std::uint32_t n) {
    std::uint32_t index = 0;
    fillBelow(n, &index, 1);
    return index;
}

void SystemRandom::fillBelow(std::uint32_t n, std::uint32_t* out, std::size_t count) {
    if (n <= 1)
        std::fill(out, out + count, 0u);
    else if (n <= 0x100)
        fillWith<std::uint8_t>(n, out, count);
    else if (n <= 0x10000)
        fillWith<std::uint16_t>(n, out, count);
    else
        fillWith<std::uint32_t>(n, out, count);
    wipeUsed();
}

namespace {

SystemRandom& systemRandom() {
    static SystemRandom source;
    return source;
}

} // namespace

bool initProcessRandom() {
    return systemRandom().ready();
}

RandomSource& processRandom() {
    return systemRandom();
}

ScopedSystemRead::ScopedSystemRead(SystemRead read) {
    systemRandom().setRead(std::move(read));
}

ScopedSystemRead::~ScopedSystemRead() {
    systemRandom().setRead(readSystemRandom);
}

} // namespace quillarc
