#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace quillarc {

// Raised by a random source that cannot deliver because the system offers no secure random
// numbers (any more). The generator turns it into an empty password and a reason; a password
// is never made from anything weaker.
class RandomSourceError : public std::runtime_error {
public:
    RandomSourceError();
};

// Where the generator takes its randomness from. The program uses one process-wide
// SystemRandom; tests hand the generator scripted sources.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A uniformly distributed index in [0, n); n must be at least 1. Throws RandomSourceError
    // when no randomness is to be had.
    virtual std::uint32_t below(std::uint32_t n) = 0;

    // Fills out[0] to out[count - 1] with indices as below(n) draws them, in that order. The
    // generator asks for a whole password's indices at once, so that a source can draw them
    // in one loop instead of one call per character.
    virtual void fillBelow(std::uint32_t n, std::uint32_t* out, std::size_t count);
};

// Fills the buffer from the operating system's CSPRNG: getrandom() on Linux, /dev/urandom
// where that call is missing or refused, BCryptGenRandom on Windows. False when the system
// offers none of them; it never aborts the process and never falls back on a weaker source.
bool readSystemRandom(unsigned char* buffer, std::size_t size);

// Overwrites memory that held secrets (drawn randomness, indices of a password) with zeros in a
// way the compiler cannot drop as a store to memory that is not read again: explicit_bzero on
// Unix, SecureZeroMemory on Windows.
void eraseSecret(void* data, std::size_t size);

// How a SystemRandom reads the system: fills the whole buffer, or gives false.
using SystemRead = std::function<bool(unsigned char* buffer, std::size_t size)>;

// The operating system's CSPRNG, read in blocks of 64 KiB so that the system call is a small
// part of the cost even of a million passwords. Indices are drawn without modulo bias, from as
// few random bytes as the range needs (one byte for a pool of up to 256 characters), by
// multiply-shift with the rare rejection that makes it exact, so no random byte is wasted.
// The bytes come straight from the system rather than from a ChaCha20 stream keyed from it:
// measured on a million passwords of 16, the kernel's generator costs about a third of the
// time, so a user-space stream would gain little and add a key to guard. Every guarantee
// stays the system's own: the bytes are as unpredictable as the system makes them, indices
// are exactly uniform, bytes once handed out are cleared, and a system without a secure
// source makes every draw throw (status 1 for a batch run) instead of falling back.
// Not thread-safe: the program draws on the user-interface thread only.
class SystemRandom final : public RandomSource {
public:
    explicit SystemRandom(SystemRead read = readSystemRandom);
    ~SystemRandom() override;
    SystemRandom(const SystemRandom&) = delete;
    SystemRandom& operator=(const SystemRandom&) = delete;

    std::uint32_t below(std::uint32_t n) override;
    void fillBelow(std::uint32_t n, std::uint32_t* out, std::size_t count) override;
    std::uint32_t next32();

    // Reads the next block ahead when nothing of the current one is left; false when the
    // system offers no randomness. Lets the program refuse to start instead of failing later.
    bool ready();

    // Reads through another function from now on, dropping what was read ahead (tests).
    void setRead(SystemRead read);

    // Bytes asked of the system at a time once a run draws many: a million passwords of 16
    // characters take about 250 reads, so the system call is a small part of the cost of a
    // password.
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    // The first read is small and each later one twice the one before, up to kBlockBytes: a
    // run that makes one password asks the system for, and later clears, half a kilobyte
    // instead of 64 KiB, which would cost it more than the password itself.
    static constexpr std::size_t kFirstReadBytes = 512;

private:
    template <typename Word> Word next();
    template <typename Word> void fillWith(std::uint32_t n, std::uint32_t* out, std::size_t count);
    bool tryRefill();
    void refill();
    void discardBlock();
    void wipeUsed();

    SystemRead read_;
    std::size_t filled_ = 0;
    std::size_t used_ = 0;
    std::size_t wiped_ = 0; // the bytes before it that were handed out are cleared
    std::size_t nextRead_ = kFirstReadBytes;
    // Not cleared when made: only the first filled_ bytes are ever read, and they come from
    // the system. Left alone, the process-wide source's block stays untouched zero pages
    // beyond what a run draws; kept last, so that the counters share the first page with
    // the bytes a short run draws.
    std::array<unsigned char, kBlockBytes> block_;
};

// Makes the process-wide source and checks that the system offers randomness. Called once by
// the program main before any window exists; false when no password can be made safely.
bool initProcessRandom();

// The process-wide source. Made on first use when initProcessRandom() was not called
// (tests and tools).
RandomSource& processRandom();

// Lets the process-wide source read through another function for the lifetime of the object,
// so that tests of the windows can take the system's randomness away.
class ScopedSystemRead {
public:
    explicit ScopedSystemRead(SystemRead read);
    ~ScopedSystemRead();
    ScopedSystemRead(const ScopedSystemRead&) = delete;
    ScopedSystemRead& operator=(const ScopedSystemRead&) = delete;
};

} // namespace quillarc
