// Byte-order marks and the choice of converter for every code-page identifier.

#include "core/text/TextCodecs.h"
#include "core/text/TextFiles.h"
#include "core/text/TextFilesInternal.h"

#include <utility>

namespace quillarc {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kMarkUtf8 = "\xEF\xBB\xBF"sv;
constexpr std::string_view kMarkUtf16LE = "\xFF\xFE"sv;
constexpr std::string_view kMarkUtf16BE = "\xFE\xFF"sv;
constexpr std::string_view kMarkUtf32LE = "\xFF\xFE\x00\x00"sv;
constexpr std::string_view kMarkUtf32BE = "\x00\x00\xFE\xFF"sv;

std::string_view withoutPrefix(std::string_view bytes, std::string_view prefix) {
    if (bytes.starts_with(prefix))
        bytes.remove_prefix(prefix.size());
    return bytes;
}

// UTF-7 has no mark of its own: U+FEFF at the start of the first base-64 run serves as one.
// Its first three characters are always "+/v"; the fourth also carries two bits of whatever
// follows, so it is "8", "9", "+" or "/". Whichever form a file has, the U+FEFF it decodes to
// is the mark and not part of the text.
void decodeUtf7File(std::string_view bytes, std::string& out) {
    // The usual form, "+/v8-", is skipped before decoding; the others share their last base-64
    // character with the text and are decoded with it.
    if (bytes.starts_with("+/v8-")) {
        codecs::decodeUtf7(bytes.substr(5), out);
        return;
    }
    const bool marked =
        bytes.size() >= 4 && bytes.starts_with("+/v") && "89+/"sv.find(bytes[3]) != std::string_view::npos;
    codecs::decodeUtf7(bytes, out);
    if (marked && out.starts_with(kMarkUtf8))
        out.erase(0, kMarkUtf8.size());
}

// Converts the bytes for every code page that needs converting; false for those whose text is
// the bytes as they stand (UTF-8, raw bytes, the detected-only and unknown identifiers).
bool convertBytes(std::string_view bytes, int codePage, std::string& out) {
    switch (codePage) {
    case kCpUtf16LE:
        codecs::decodeUtf16(withoutPrefix(bytes, kMarkUtf16LE), false, out);
        return true;
    case kCpUtf16BE:
        codecs::decodeUtf16(withoutPrefix(bytes, kMarkUtf16BE), true, out);
        return true;
    case kCpUtf32LE:
        codecs::decodeUtf32(withoutPrefix(bytes, kMarkUtf32LE), false, out);
        return true;
    case kCpUtf32BE:
        codecs::decodeUtf32(withoutPrefix(bytes, kMarkUtf32BE), true, out);
        return true;
    case kCpUtf7Ansi:
    case kCpUtf7:
        decodeUtf7File(bytes, out);
        return true;
    case kCpAscii:
    case kCpLatin1:
        codecs::decodeLatin1(bytes, out);
        return true;
    case kCpAnsi:
        codecs::decodeAnsi(bytes, out);
        return true;
    default:
        return codecs::decodeSingleByte(bytes, codePage, out);
    }
}

// UTF-8 is taken without validation: whoever handles the text copes with bytes that are not
// UTF-8. Only its mark is dropped.
std::size_t markBeforeUnconverted(std::string_view bytes, int codePage) {
    const bool utf8 = codePage == kCpUtf8 || codePage == kCpUtf8Bom;
    return utf8 && bytes.starts_with(kMarkUtf8) ? kMarkUtf8.size() : 0;
}

} // namespace

std::string decodeText(std::string_view bytes, int codePage) {
    std::string out;
    if (!convertBytes(bytes, codePage, out))
        out.assign(bytes.substr(markBeforeUnconverted(bytes, codePage)));
    return out;
}

std::string encodeText(std::string_view utf8, int codePage, bool writeBom) {
    return textfiles::encodeTextMarked(utf8, codePage, writeBom || codePage == kCpUtf8Bom);
}

namespace textfiles {

std::string decodeOwnedBytes(std::string&& bytes, int codePage) {
    std::string out;
    if (convertBytes(bytes, codePage, out))
        return out;
    bytes.erase(0, markBeforeUnconverted(bytes, codePage));
    return std::move(bytes);
}

// Invalid UTF-8 in the text cannot be written as UTF-16, UTF-32 or UTF-7: each ill-formed
// part becomes U+FFFD (see nextCodePoint), which keeps the rest of the text intact and shows
// the reader of the file where something was wrong.
std::string encodeTextMarked(std::string_view utf8, int codePage, bool withMark) {
    std::string out;
    const auto markFirst = [&](std::string_view mark) {
        if (withMark)
            out.assign(mark);
    };
    switch (codePage) {
    case kCpAscii:
        codecs::encodeAscii(utf8, out);
        break;
    case kCpAnsi:
        codecs::encodeAnsi(utf8, out);
        break;
    case kCpUtf16LE:
        markFirst(kMarkUtf16LE);
        codecs::encodeUtf16(utf8, false, out);
        break;
    case kCpUtf16BE:
        markFirst(kMarkUtf16BE);
        codecs::encodeUtf16(utf8, true, out);
        break;
    case kCpUtf32LE:
        markFirst(kMarkUtf32LE);
        codecs::encodeUtf32(utf8, false, out);
        break;
    case kCpUtf32BE:
        markFirst(kMarkUtf32BE);
        codecs::encodeUtf32(utf8, true, out);
        break;
    case kCpUtf7Ansi:
        codecs::encodeUtf7(utf8, false, out);
        break;
    case kCpUtf7:
        codecs::encodeUtf7(utf8, withMark, out);
        break;
    case kCpUtf8:
    case kCpUtf8Bom:
        markFirst(kMarkUtf8);
        out.append(utf8);
        break;
    default:
        if (!codecs::encodeSingleByte(utf8, codePage, out))
            out.assign(utf8);
        break;
    }
    return out;
}

} // namespace textfiles

} // namespace quillarc
