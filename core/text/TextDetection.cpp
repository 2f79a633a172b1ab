// Guessing the encoding of a file: first its byte-order mark, then whether its bytes are ASCII,
// UTF-8 or something else.

#include "core/text/TextCodecs.h"
#include "core/text/TextFiles.h"
#include "core/text/TextFilesInternal.h"

#include <cstdint>
#include <cstring>

namespace quillarc {

namespace {

using namespace std::string_view_literals;

struct Mark {
    std::string_view bytes;
    int codePage;
};

// Tested in this order against the first bytes; UTF-32 LE before UTF-16 LE, whose mark is
// its beginning.
constexpr Mark kMarks[] = {
    {"\xEF\xBB\xBF"sv, kCpUtf8Bom},
    {"+/v8"sv, kCpUtf7},
    {"+/v9"sv, kCpUtf7},
    {"+/v+"sv, kCpUtf7},
    {"+/v/"sv, kCpUtf7},
    {"\xFF\xFE\x00\x00"sv, kCpUtf32LE},
    {"\x00\x00\xFE\xFF"sv, kCpUtf32BE},
    {"\xFF\xFE"sv, kCpUtf16LE},
    {"\xFE\xFF"sv, kCpUtf16BE},
    {"\xF7\x64\x4C"sv, kCpUtf1},
    {"\x0E\xFE\xFF"sv, kCpScsu},
    {"\xFB\xEE\x28"sv, kCpBocu1},
    {"\xDD\x73\x66\x73"sv, kCpUtfEbcdic},
    {"\x84\x31\x95\x33"sv, kCpGb18030},
};

// 65001 when every byte with the high bit set starts a complete UTF-8 sequence of the right
// shape (the values themselves are not checked), 1 when one does not, 0 when there is none.
int encodingOfContent(std::string_view bytes) {
    const unsigned char* p = codecs::bytesOf(bytes);
    const unsigned char* const end = p + bytes.size();
    bool sawHighBit = false;
    while (p != end) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080u) != 0)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        sawHighBit = true;
        std::ptrdiff_t continuation = 0;
        if ((lead & 0xE0) == 0xC0)
            continuation = 1;
        else if ((lead & 0xF0) == 0xE0)
            continuation = 2;
        else if ((lead & 0xF8) == 0xF0)
            continuation = 3;
        else
            return kCpAnsi;
        if (end - p - 1 < continuation)
            return kCpAnsi;
        for (std::ptrdiff_t i = 1; i <= continuation; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return kCpAnsi;
        p += 1 + continuation;
    }
    return sawHighBit ? kCpUtf8 : kCpAscii;
}

} // namespace

EncodingAndBom detectEncodingOfBytes(std::string_view bytes) {
    if (bytes.size() < 2)
        return {kCpAscii, false};
    const std::string_view head = bytes.substr(0, 5);
    for (const Mark& mark : kMarks)
        if (head.starts_with(mark.bytes))
            return {mark.codePage, true};
    return {encodingOfContent(bytes), false};
}

EncodingAndBom DetectEncodingAndBom(const std::string& fileName) {
    try {
        std::string bytes;
        std::error_code error;
        if (textfiles::readFileBytes(fileName, bytes, error) != textfiles::FileRead::Read)
            return {kCpAscii, false};
        return detectEncodingOfBytes(bytes);
    } catch (const std::exception&) {
        // Only a file too large for memory gets here; it is treated like one that cannot be read.
        return {kCpAscii, false};
    }
}

int DetectEncoding(const std::string& fileName, bool reportBom) {
    const EncodingAndBom found = DetectEncodingAndBom(fileName);
    return reportBom && found.hasBom ? found.codePage + kDetectedFromBom : found.codePage;
}

} // namespace quillarc
