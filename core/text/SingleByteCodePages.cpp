#include "core/text/CodePageTables.h"
#include "core/text/TextCodecs.h"
#include "core/text/TextFiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace quillarc::codecs {

namespace {

using HighHalf = std::array<char16_t, 128>;

constexpr HighHalf kIso8859_1High = [] {
    HighHalf high{};
    for (std::size_t i = 0; i < high.size(); ++i)
        high[i] = static_cast<char16_t>(0x80 + i);
    return high;
}();

// A code page whose bytes below 0x80 are ASCII. Reading takes the UTF-8 form of every byte
// from a table; writing looks characters up in a copy of the upper half sorted by character.
// Both tables are built when the program is compiled.
class SingleBytePage {
public:
    constexpr explicit SingleBytePage(const HighHalf& high) {
        for (std::size_t byte = 0; byte < utf8_.size(); ++byte)
            utf8_[byte] = utf8FormOf(byte < 0x80 ? static_cast<char16_t>(byte) : high[byte - 0x80]);
        for (std::size_t i = 0; i < high.size(); ++i)
            byCharacter_[i] = {high[i], static_cast<unsigned char>(0x80 + i)};
        std::sort(byCharacter_.begin(), byCharacter_.end(),
                  [](const Entry& a, const Entry& b) { return a.character < b.character; });
    }

    // Runs of ASCII are copied eight bytes at a time. Every other byte copies four bytes of its
    // UTF-8 form and moves on by its length, the same steps whatever the byte, which keeps text
    // that mixes scripts from stalling on mispredicted branches. At most three bytes are kept
    // per byte; the one byte more that the last copy may write is within the block's slack.
    void decode(std::string_view bytes, std::string& out) const {
        const auto convert = [this](const unsigned char*& src, const unsigned char* blockEnd,
                                    const unsigned char*, char* dst) {
            while (src < blockEnd) {
                while (blockEnd - src >= 8) {
                    std::uint64_t word;
                    std::memcpy(&word, src, sizeof word);
                    if ((word & 0x8080808080808080u) != 0)
                        break;
                    std::memcpy(dst, src, sizeof word);
                    dst += 8;
                    src += 8;
                }
                if (src == blockEnd)
                    break;
                const Utf8Form& form = utf8_[*src++];
                std::memcpy(dst, form.bytes.data(), form.bytes.size());
                dst += form.length;
            }
            return dst;
        };
        convertInBlocks<3>(bytes, bytes.size() * 3, out, convert);
    }

    // A character that the code page cannot represent becomes "?", the usual stand-in, and
    // the only one that every one of these pages has.
    void encode(std::string_view utf8, std::string& out) const {
        out.reserve(out.size() + utf8.size());
        const unsigned char* src = bytesOf(utf8);
        const unsigned char* const end = src + utf8.size();
        while (src != end) {
            const char32_t c = nextCodePoint(src, end);
            out.push_back(static_cast<char>(c < 0x80 ? c : byteOf(c)));
        }
    }

private:
    struct Utf8Form {
        std::array<char, 4> bytes{};
        unsigned char length = 0;
    };

    static constexpr Utf8Form utf8FormOf(char16_t c) {
        Utf8Form form;
        if (c < 0x80) {
            form.bytes[0] = static_cast<char>(c);
            form.length = 1;
        } else if (c < 0x800) {
            form.bytes[0] = static_cast<char>(0xC0 | c >> 6);
            form.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
            form.length = 2;
        } else {
            form.bytes[0] = static_cast<char>(0xE0 | c >> 12);
            form.bytes[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            form.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
            form.length = 3;
        }
        return form;
    }

    struct Entry {
        char16_t character = 0;
        unsigned char byte = 0;
    };

    unsigned char byteOf(char32_t c) const {
        const auto found =
            std::lower_bound(byCharacter_.begin(), byCharacter_.end(), c,
                             [](const Entry& entry, char32_t key) { return entry.character < key; });
        return found != byCharacter_.end() && found->character == c ? found->byte : '?';
    }

    std::array<Utf8Form, 256> utf8_{};
    std::array<Entry, 128> byCharacter_{};
};

constexpr SingleBytePage kLatin1(kIso8859_1High);
constexpr SingleBytePage kLatin2(kIso8859_2High);
constexpr SingleBytePage kWindows1250(kWindows1250High);
constexpr SingleBytePage kWindows1251(kWindows1251High);
constexpr SingleBytePage kWindows1252(kWindows1252High);
constexpr SingleBytePage kWindows1253(kWindows1253High);

const SingleBytePage* pageOf(int codePage) {
    switch (codePage) {
    case kCpLatin1:
        return &kLatin1;
    case kCpLatin2:
        return &kLatin2;
    case kCpWindows1250:
        return &kWindows1250;
    case kCpWindows1251:
        return &kWindows1251;
    case kCpWindows1252:
        return &kWindows1252;
    case kCpWindows1253:
        return &kWindows1253;
    default:
        return nullptr;
    }
}

} // namespace

bool decodeSingleByte(std::string_view bytes, int codePage, std::string& out) {
    const SingleBytePage* page = pageOf(codePage);
    if (page != nullptr)
        page->decode(bytes, out);
    return page != nullptr;
}

bool encodeSingleByte(std::string_view utf8, int codePage, std::string& out) {
    const SingleBytePage* page = pageOf(codePage);
    if (page != nullptr)
        page->encode(utf8, out);
    return page != nullptr;
}

void decodeLatin1(std::string_view bytes, std::string& out) {
    kLatin1.decode(bytes, out);
}

void encodeAscii(std::string_view utf8, std::string& out) {
    out.reserve(out.size() + utf8.size());
    const unsigned char* src = bytesOf(utf8);
    const unsigned char* const end = src + utf8.size();
    while (src != end) {
        const char32_t c = nextCodePoint(src, end);
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
}

} // namespace quillarc::codecs
