// quillarc_batch_bench COUNT LENGTH: prints COUNT passwords of LENGTH characters (default
// pool, one character of each class), one per line, for timing against other generators.
#include "core/generator/PasswordGenerator.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool parseCount(std::string_view text, long long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    long long count = 0;
    long long length = 0;
    if (argc != 3 || !parseCount(argv[1], count) || !parseCount(argv[2], length) || length < 1 ||
        length > quillarc::PasswordGenerator::kMaxPasswordLength) {
        std::fprintf(stderr, "usage: %s COUNT LENGTH  (LENGTH 1..%d)\n",
                     argc > 0 ? argv[0] : "quillarc_batch_bench",
                     static_cast<int>(quillarc::PasswordGenerator::kMaxPasswordLength));
        return 2;
    }

    quillarc::PasswordGenerator generator;
    generator.PasswordLength = static_cast<std::int32_t>(length);

    // One write per megabyte rather than per line: the output path should not be what is timed.
    // A line of the default (single-byte) pool is at most 10,001 bytes, so it always fits.
    constexpr std::size_t kBufferSize = std::size_t{1} << 20;
    std::vector<char> buffer(kBufferSize);
    std::size_t filled = 0;
    const auto flush = [&] {
        if (filled > 0 && std::fwrite(buffer.data(), 1, filled, stdout) != filled) {
            return false;
        }
        filled = 0;
        return true;
    };

    std::string password;
    for (long long i = 0; i < count; ++i) {
        generator.GeneratePassword(password);
        if (filled + password.size() + 1 > buffer.size()) {
            if (!flush()) {
                return 1;
            }
        }
        std::memcpy(buffer.data() + filled, password.data(), password.size());
        filled += password.size();
        buffer[filled++] = '\n';
    }
    if (!flush() || std::fflush(stdout) != 0) {
        return 1;
    }
    return 0;
}
