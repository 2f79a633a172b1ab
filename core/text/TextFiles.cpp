// Names and lists of code pages and line breaks, and the line splitter. Detection, conversion
// and the file functions live in TextDetection.cpp, TextConversion.cpp and TextFileIo.cpp (with
// its per-platform halves TextFileIo_unix.cpp and TextFileIo_win.cpp).

#include "core/text/TextFiles.h"

#include <array>

namespace quillarc {

namespace {

struct CodePageNames {
    int codePage;
    std::string_view longName;
    std::string_view shortName;
};

constexpr std::array<CodePageNames, 24> kCodePageNames{{
    {kCpAscii, "ASCII (7 BIT)", "ASCII"},
    {kCpAnsi, "WINDOWS CODEPAGE (ANSI)", "WINDOWS ANSI"},
    {kCpAutoDetect, "Auto Detect", "AUTO"},
    {kCpKeep, "Keep", "KEEP"},
    {kCpBinary, "BINARY", "BINARY"},
    {kCpUtf1, "UTF-1", "UTF-1"},
    {kCpScsu, "SCSU", "SCSU"},
    {kCpBocu1, "BOCU-1", "BOCU-1"},
    {kCpUtfEbcdic, "UTF-EBCDIC", "UTF-EBCDIC"},
    {kCpUtf16LE, "UTF-16 Little Endian", "UTF-16 LE"},
    {kCpUtf16BE, "UTF-16 Big Endian", "UTF-16 BE"},
    {kCpWindows1250, "WINDOWS-1250 (Central European)", "WINDOWS-1250"},
    {kCpWindows1251, "WINDOWS-1251 (Cyrillic)", "WINDOWS-1251"},
    {kCpWindows1252, "WINDOWS-1252 (Western European)", "WINDOWS-1252"},
    {kCpWindows1253, "WINDOWS-1253 (Greek)", "WINDOWS-1253"},
    {kCpUtf32LE, "UTF-32 Little Endian", "UTF-32 LE"},
    {kCpUtf32BE, "UTF-32 Big Endian", "UTF-32 BE"},
    {kCpGb18030, "GB-18030", "GB-18030"},
    {kCpUtf7Ansi, "UTF-7 ANSI", "UTF-7 ANSI"},
    {kCpUtf7, "UTF-7", "UTF-7"},
    {kCpUtf8, "UTF-8", "UTF-8"},
    {kCpUtf8Bom, "UTF-8 BOM", "UTF-8 BOM"},
    {kCpLatin1, "LATIN-1 (ISO 8859-1)", "LATIN-1"},
    {kCpLatin2, "LATIN-2 (ISO 8859-2)", "LATIN-2"},
}};

struct NameForms {
    std::array<std::string_view, 6> forms; // unused places stay empty
    int codePage;
};

// Compared in this order; the first equal form decides.
constexpr std::array<NameForms, 24> kNameForms{{
    {{"WINDOWSCODEPAGEANSI", "WINDOWSCODEPAGE", "WINDOWSANSI", "WINCODEPAGEANSI", "WINCODEPAGE", "WINANSI"},
     kCpAnsi},
    {{"WINDOWS1253GREEK", "WINDOWS1253", "WIN1253"}, kCpWindows1253},
    {{"WINDOWS1252WESTERNEUROPEAN", "WINDOWS1252", "WIN1252"}, kCpWindows1252},
    {{"WINDOWS1251CYRILLIC", "WINDOWS1251", "WIN1251"}, kCpWindows1251},
    {{"WINDOWS1250CENTRALEUROPEAN", "WINDOWS1250", "WIN1250"}, kCpWindows1250},
    {{"UTFEBCDIC"}, kCpUtfEbcdic},
    {{"UTF8BOM"}, kCpUtf8Bom},
    {{"UTF8"}, kCpUtf8},
    {{"UTF7ANSI"}, kCpUtf7Ansi},
    {{"UTF7"}, kCpUtf7},
    {{"UTF32LITTLEENDIAN", "UTF32LE"}, kCpUtf32LE},
    {{"UTF32BIGENDIAN", "UTF32BE"}, kCpUtf32BE},
    {{"UTF16LITTLEENDIAN", "UTF16LE"}, kCpUtf16LE},
    {{"UTF16BIGENDIAN", "UTF16BE"}, kCpUtf16BE},
    {{"UTF1"}, kCpUtf1},
    {{"USASCII", "ASCII7BIT", "ASCII"}, kCpAscii},
    {{"SCSU"}, kCpScsu},
    {{"LATIN2ISO88592", "LATIN2", "ISO88592"}, kCpLatin2},
    {{"LATIN1ISO88591", "LATIN1", "ISO88591"}, kCpLatin1},
    {{"KEEP"}, kCpKeep},
    {{"GB18030"}, kCpGb18030},
    {{"BOCU1"}, kCpBocu1},
    {{"BINARY"}, kCpBinary},
    {{"AUTODETECT", "AUTO"}, kCpAutoDetect},
}};

struct LineBreakNames {
    int kind;
    std::string_view sequence;
    std::string_view displayName;
    std::string_view abbreviation;
};

// In the order in which LineBreakOf tests for them.
constexpr std::array<LineBreakNames, 9> kLineBreaks{{
    {kLbCrLf, "\r\n", "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)", "CRLF"},
    {kLbLf, "\n", "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)", "LF"},
    {kLbCr, "\r", "CR - Classic Mac OS, Apple II, Commodore (U+000D)", "CR"},
    {kLbNl, "\x15", "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)", "NL"},
    {kLbFf, "\x0C", "FF - Unicode Form Feed (U+000C)", "FF"},
    {kLbNel, "\xC2\x85", "NEL - Unicode New Line (U+0085)", "NEL"},
    {kLbLs, "\xE2\x80\xA8", "LS - Unicode Line Seperator (U+2028)", "LS"},
    {kLbPs, "\xE2\x80\xA9", "PS - Unicode Paragraph Separator (U+2029)", "PS"},
    {kLbVt, "\x0B", "VT - Vertical Tab (U+000B)", "VT"},
}};

struct LineBreakChoice {
    int kind;
    std::string_view displayName;
    std::string_view shortName;
};

constexpr std::array<LineBreakChoice, 4> kLineBreakChoices{{
    {kLbAutoDetect, "Auto Detect", "AUTO"},
    {kLbKeep, "Keep", "KEEP"},
    {kLbSystem, "System", "SYSTEM"},
    {kLbBinary, "BINARY", "BINARY"},
}};

const LineBreakNames* lineBreakOfKind(int kind) {
    for (const LineBreakNames& entry : kLineBreaks)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

const LineBreakChoice* lineBreakChoiceOf(int kind) {
    for (const LineBreakChoice& entry : kLineBreakChoices)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

// Trimming takes off spaces and control characters alike.
constexpr bool isSpace(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Upper case by ASCII rules alone, so that the result never depends on the user's locale.
std::string normalizedName(std::string_view name) {
    while (!name.empty() && isSpace(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && isSpace(name.back()))
        name.remove_suffix(1);
    std::string result;
    result.reserve(name.size());
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_' || c == '(' || c == ')')
            continue;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        result.push_back(c);
    }
    return result;
}

} // namespace

std::string CodePageName(int codePage, bool longName) {
    for (const CodePageNames& entry : kCodePageNames)
        if (entry.codePage == codePage)
            return std::string(longName ? entry.longName : entry.shortName);
    return longName ? "Unknown" : "UNKOWN";
}

int CodePageFromName(std::string_view name) {
    const std::string normalized = normalizedName(name);
    for (const NameForms& entry : kNameForms)
        for (const std::string_view form : entry.forms)
            if (!form.empty() && normalized == form)
                return entry.codePage;
    return kCpUtf8;
}

std::vector<int> CodePageList() {
    return {kCpAscii,       kCpLatin1,      kCpLatin2,   kCpAnsi,   kCpWindows1250, kCpWindows1251,
            kCpWindows1252, kCpWindows1253, kCpUtf7,     kCpUtf8,   kCpUtf16LE,     kCpUtf16BE,
            kCpUtf32LE,     kCpUtf32BE,     kCpUtf7Ansi, kCpUtf8Bom};
}

int LineBreakOf(std::string_view text) {
    for (const LineBreakNames& entry : kLineBreaks)
        if (text.find(entry.sequence) != std::string_view::npos)
            return entry.kind;
    return kLbNone;
}

std::string LineBreakText(int kind) {
    if (const LineBreakNames* entry = lineBreakOfKind(kind))
        return std::string(entry->sequence);
        // "System" is the line break of the system the program runs on. Every other kind without
        // a sequence of its own (none, the detect and keep choices, binary, unknown numbers) gets
        // CR LF, the break of the program's own files.
#ifndef _WIN32
    if (kind == kLbSystem)
        return "\n";
#endif
    return "\r\n";
}

void SplitLines(std::string_view text, std::vector<std::string>& lines) {
    const std::string separator = LineBreakText(LineBreakOf(text));
    // Cutting at every separator and keeping the rest after the last one as a line of its own
    // (empty when the text ends with a break) is the same as appending a separator to the text
    // and cutting before each one: none of the separators can overlap itself.
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos)
            break;
        lines.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    lines.emplace_back(text.substr(start));
}

std::string LineBreakName(int kind, bool longName) {
    if (const LineBreakNames* entry = lineBreakOfKind(kind))
        return std::string(entry->displayName);
    if (const LineBreakChoice* choice = lineBreakChoiceOf(kind))
        return std::string(longName ? choice->displayName : choice->shortName);
    return longName ? "Unknown" : "UNKOWN";
}

std::string LineBreakAbbreviation(int kind) {
    if (const LineBreakNames* entry = lineBreakOfKind(kind))
        return std::string(entry->abbreviation);
    if (const LineBreakChoice* choice = lineBreakChoiceOf(kind))
        return std::string(choice->shortName);
    return "UNKOWN";
}

std::vector<int> LineBreakList(bool extended) {
    if (!extended)
        return {kLbCrLf, kLbLf, kLbCr};
    return {kLbCrLf, kLbLf, kLbCr, kLbNl, kLbFf, kLbNel, kLbLs, kLbPs, kLbVt};
}

} // namespace quillarc
