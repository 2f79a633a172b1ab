// The system's ANSI code page. Windows has one per system (AnsiCodePage_win.cpp); other
// systems have no such thing, and there the files that Windows programs call "ANSI" are
// nearly always Windows-1252, so that is what the identifier means there.

#include "core/text/TextCodecs.h"
#include "core/text/TextFiles.h"

namespace quillarc::codecs {

void decodeAnsi(std::string_view bytes, std::string& out) {
    decodeSingleByte(bytes, kCpWindows1252, out);
}

void encodeAnsi(std::string_view utf8, std::string& out) {
    encodeSingleByte(utf8, kCpWindows1252, out);
}

} // namespace quillarc::codecs
