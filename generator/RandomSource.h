#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillarc {

// Where the generator takes its randomness from. The program uses one process-wide
// SystemRandom; tests hand the generator scripted sources.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A uniformly distributed index in [0, n); n must be at least 1.
    virtual std::uint32_t below(std::uint32_t n) = 0;
};

// The operating system's CSPRNG (through libsodium), read in blocks so that a password
// costs a handful of copies rather than one system call per character. Indices are drawn
// without modulo bias, from as few random bytes as the range needs (one byte for a pool of
// up to 256 characters), so the system's randomness goes four times as far.
// Not thread-safe: the program draws on the user-interface thread only.
class SystemRandom final : public RandomSource {
public:
    SystemRandom();
    ~SystemRandom() override;
    SystemRandom(const SystemRandom&) = delete;
    SystemRandom& operator=(const SystemRandom&) = delete;

    std::uint32_t below(std::uint32_t n) override;
    std::uint32_t next32();

private:
    template <typename Word> Word next();
    template <typename Word> std::uint32_t belowWith(std::uint32_t n);
    void refill();

    static constexpr std::size_t kBlockBytes = 4096;
    std::array<unsigned char, kBlockBytes> block_{};
    std::size_t used_ = kBlockBytes;
};

// Initialises the CSPRNG and makes the process-wide source. Called once by the program main
// before any window exists; returns false when the system offers no usable randomness.
bool initProcessRandom();

// The process-wide source. Made on first use when initProcessRandom() was not called
// (tests and tools), so it is always usable.
RandomSource& processRandom();

} // namespace quillarc
