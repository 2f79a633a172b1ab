#pragma once

// Code pages, byte-order marks and line breaks, and reading and writing whole text files.
// Text inside the program is always UTF-8; these functions convert at the file boundary.
// File names are UTF-8 as well.

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quillarc {

// Code-page identifiers.
inline constexpr int kCpAscii = 0;       // 7-bit ASCII
inline constexpr int kCpAnsi = 1;        // the system's ANSI code page (Windows-1252 elsewhere)
inline constexpr int kCpAutoDetect = 2;  // a choice only, never stored text
inline constexpr int kCpKeep = 3;        // a choice only
inline constexpr int kCpBinary = 5;      // raw bytes
inline constexpr int kCpUtf1 = 100;      // detected only
inline constexpr int kCpScsu = 101;      // detected only
inline constexpr int kCpBocu1 = 102;     // detected only
inline constexpr int kCpUtfEbcdic = 103; // detected only
inline constexpr int kCpUtf16LE = 1200;
inline constexpr int kCpUtf16BE = 1201;
inline constexpr int kCpWindows1250 = 1250;
inline constexpr int kCpWindows1251 = 1251;
inline constexpr int kCpWindows1252 = 1252;
inline constexpr int kCpWindows1253 = 1253;
inline constexpr int kCpUtf32LE = 12000;
inline constexpr int kCpUtf32BE = 12001;
inline constexpr int kCpGb18030 = 54936; // detected only
inline constexpr int kCpUtf7Ansi = 64999;
inline constexpr int kCpUtf7 = 65000;
inline constexpr int kCpUtf8 = 65001;
inline constexpr int kCpUtf8Bom = 65002;
inline constexpr int kCpLatin1 = 88591;
inline constexpr int kCpLatin2 = 88592;

// Added to a detected identifier by DetectEncoding(…, true) when it came from a byte-order mark.
inline constexpr int kDetectedFromBom = 100000;

std::string CodePageName(int codePage, bool longName);
int CodePageFromName(std::string_view name);
std::vector<int> CodePageList();

struct EncodingAndBom {
    int codePage = kCpAscii;
    bool hasBom = false;
};

int DetectEncoding(const std::string& fileName, bool reportBom);
EncodingAndBom DetectEncodingAndBom(const std::string& fileName);
// The same tests on bytes in memory: the whole content of a file.
EncodingAndBom detectEncodingOfBytes(std::string_view bytes);

// Line-break kinds.
inline constexpr int kLbNone = 0;
inline constexpr int kLbCrLf = 1310;
inline constexpr int kLbLf = 10;
inline constexpr int kLbCr = 13;
inline constexpr int kLbNl = 21;
inline constexpr int kLbFf = 10000;
inline constexpr int kLbNel = 10085;
inline constexpr int kLbLs = 12028;
inline constexpr int kLbPs = 12029;
inline constexpr int kLbVt = 11;
inline constexpr int kLbAutoDetect = 2;
inline constexpr int kLbKeep = 3;
inline constexpr int kLbSystem = 4;
inline constexpr int kLbBinary = 5;

int LineBreakOf(std::string_view text);
std::string LineBreakText(int kind);
// Appends the lines of text to lines (which is not cleared first).
void SplitLines(std::string_view text, std::vector<std::string>& lines);
std::string LineBreakName(int kind, bool longName);
std::string LineBreakAbbreviation(int kind);
std::vector<int> LineBreakList(bool extended);

// Converts the bytes of a file (byte-order mark included) to UTF-8 as ReadTextFile does.
std::string decodeText(std::string_view bytes, int codePage);
// Converts UTF-8 text to the bytes that WriteTextFile writes, byte-order mark included.
std::string encodeText(std::string_view utf8, int codePage, bool writeBom);

// The whole file as UTF-8 text; empty when the file does not exist. When the file exists
// but cannot be read, the result is empty and error says why.
std::string ReadTextFile(const std::string& fileName, int codePage, std::error_code& error);
std::string ReadTextFile(const std::string& fileName, int codePage);
// ReadTextFile with the identifier that DetectEncoding gives for the file.
std::string ReadTextFileAuto(const std::string& fileName, std::error_code& error);
std::string ReadTextFileAuto(const std::string& fileName);

// Writes the text in the given code page. Without append, the file is replaced atomically:
// the old file stays intact whenever the new one could not be written completely. Missing
// folders are created. True when the whole text was written.
bool WriteTextFile(std::string_view text, const std::string& fileName, int codePage, bool append,
                   bool writeBom, std::error_code& error);
bool WriteTextFile(std::string_view text, const std::string& fileName, int codePage, bool append,
                   bool writeBom);

} // namespace quillarc
