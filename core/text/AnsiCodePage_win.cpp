// The system's ANSI code page. Windows has one per system (GetACP) and converts it itself;
// other systems have no such thing (AnsiCodePage_unix.cpp).

#include "core/text/TextCodecs.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <algorithm>
#include <climits>
#include <cstring>
#include <windows.h>

namespace quillarc::codecs {

namespace {

// The conversion functions take int lengths; longer texts go in pieces of this size.
constexpr std::size_t kPiece = 1u << 30;

} // namespace

void decodeAnsi(std::string_view bytes, std::string& out) {
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) {
        out.append(bytes);
        return;
    }
    std::wstring wide;
    while (!bytes.empty()) {
        std::size_t length = std::min(bytes.size(), kPiece);
        if (length < bytes.size()) {
            // Cut after a byte below 0x40: in every double-byte ANSI code page such a byte is
            // a character of its own, never part of a pair.
            std::size_t cut = length;
            while (cut > 0 && static_cast<unsigned char>(bytes[cut - 1]) >= 0x40)
                --cut;
            if (cut > 0)
                length = cut;
        }
        const int size = static_cast<int>(length);
        const int units = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
        const std::size_t offset = wide.size();
        wide.resize(offset + static_cast<std::size_t>(units));
        MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data() + offset, units);
        bytes.remove_prefix(length);
    }
    decodeUtf16(std::string_view(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)),
                false, out);
}

void encodeAnsi(std::string_view utf8, std::string& out) {
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) {
        out.append(utf8);
        return;
    }
    std::string units;
    encodeUtf16(utf8, false, units);
    std::wstring wide(units.size() / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), units.data(), wide.size() * sizeof(wchar_t));

    std::wstring_view rest = wide;
    while (!rest.empty()) {
        std::size_t length = std::min(rest.size(), kPiece);
        // Never cut between the two halves of a surrogate pair.
        if (length < rest.size() && rest[length - 1] >= 0xD800 && rest[length - 1] <= 0xDBFF)
            --length;
        const int size = static_cast<int>(length);
        // Without best fit, a character the code page lacks becomes its default character
        // ("?") instead of a look-alike, as with the other single-byte code pages.
        const int count = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, rest.data(), size, nullptr, 0,
                                              nullptr, nullptr);
        const std::size_t offset = out.size();
        out.resize(offset + static_cast<std::size_t>(count));
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, rest.data(), size, out.data() + offset, count,
                            nullptr, nullptr);
        rest.remove_prefix(length);
    }
}

} // namespace quillarc::codecs
