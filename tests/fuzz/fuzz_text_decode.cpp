// Any bytes decode in every code page; text from the Unicode codecs survives a round trip.
#include "KelTextFiles.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::array kCodePages{0,    1,     2,     3,     5,     100,   101,   102,   103,   1200,  1201,
                                1250, 1251,  1252,  1253,  12000, 12001, 54936, 64999, 65000, 65001, 65002,
                                88591, 88592, 4711};

bool isUnicodeCodec(int codePage) {
    return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 || codePage == 65000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int codePage = kCodePages[data[0] % kCodePages.size()];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string text = quillarc::decodeText(bytes, codePage);
    const std::string encoded = quillarc::encodeText(text, codePage, true);
    quillarc::encodeText(bytes, codePage, false);

    // What the Unicode decoders produce is well-formed, so it must come back unchanged. A text
    // that itself starts with a byte-order mark character is left out: its mark and the written
    // one cannot be told apart.
    if (isUnicodeCodec(codePage) && !std::string_view(text).starts_with("\xEF\xBB\xBF") &&
        quillarc::decodeText(encoded, codePage) != text)
        std::abort();
    return 0;
}
