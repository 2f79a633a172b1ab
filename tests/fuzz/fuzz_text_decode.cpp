// Any bytes decode in every code page; text from the Unicode codecs survives a round trip.
#include "core/text/TextFiles.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::array kCodePages{0,     1,     2,     3,     5,     100,   101,   102,   103,
                                1200,  1201,  1250,  1251,  1252,  1253,  12000, 12001, 54936,
                                64999, 65000, 65001, 65002, 88591, 88592, 4711};

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

bool isUnicodeCodec(int codePage) {
    return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 ||
           codePage == 65000;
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

    // Well-formed text from the Unicode decoders must come back unchanged. (UTF-7 keeps bytes
    // that are no UTF-7 as they are, so its text need not be well-formed.) A text that itself
    // starts with a byte-order mark character is left out: its mark and the written one cannot
    // be told apart.
    if (isUnicodeCodec(codePage) && isWellFormedUtf8(text) &&
        !std::string_view(text).starts_with("\xEF\xBB\xBF") &&
        quillarc::decodeText(encoded, codePage) != text)
        std::abort();
    return 0;
}
