/*
 * Fills a buffer from the Windows system generator, chunk by chunk, and wipes secrets with the
 * platform's own zeroing call.
 */
#include "core/generator/RandomSource.h"

#include <windows.h>
// Must follow windows.h.
#include <bcrypt.h>

namespace quillarc {

namespace {

bool readWindows(unsigned char* buffer, std::size_t size) {
    while (size > 0) {
        constexpr std::size_t kLargestCall = 1u << 30; // the call takes a 32-bit length
        // Capped before the cast, so no length is truncated: 2^30 + 5 bytes take two calls, the
        // second for 5.
        const auto chunk = static_cast<ULONG>(size < kLargestCall ? size : kLargestCall);
        // The flag requires a null algorithm handle. After a failure, earlier chunks stay in the
        // buffer.
        if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, buffer, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            return false;
        buffer += chunk;
        size -= chunk;
    }
    return true;
}

} // namespace

bool readSystemRandom(unsigned char* buffer, std::size_t size) {
    return readWindows(buffer, size);
}

void eraseSecret(void* data, std::size_t size) {
    SecureZeroMemory(data, size);
}

} // namespace quillarc
