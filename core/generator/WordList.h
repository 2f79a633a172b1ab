#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

// The longest word a list may hold, in characters (code points). Passphrases stay a size that a
// text box shows and a clipboard takes: 100 words of this length are 6,400 characters.
inline constexpr std::size_t kMaxWordCharacters = 64;

// The largest word-list file that is read.
inline constexpr std::uintmax_t kMaxWordListFileBytes = std::uintmax_t{16} << 20;

// What add made of a word.
enum class WordAdded {
    Added,
    Repeated, // the list holds it already
    Unusable, // empty, ill-formed UTF-8, or with a control character
    TooLong,  // more than kMaxWordCharacters characters
};

// The distinct words of a list in the order they came, kept one after another in a single text:
// a list of two million short words costs little more than its file, where a string each would
// cost four times as much and a heap block each.
class WordList {
public:
    // Adds a usable word that the list does not hold yet. A usable word is well-formed UTF-8 of
    // 1 to kMaxWordCharacters characters without C0 or C1 control characters (U+0000 to U+001F,
    // U+007F to U+009F), which would put line breaks or terminal escapes into a passphrase.
    WordAdded add(std::string_view word);
    // Room for this many words of this many bytes in all, so that adding them allocates once.
    void reserve(std::size_t words, std::size_t bytes);
    // Frees what only adding needs; a later add builds it again.
    void finish();

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t index) const {
        const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_).substr(begin, ends_[index] - begin);
    }

private:
    void rebuildIndex(std::size_t slots);

    std::string text_;
    std::vector<std::uint32_t> ends_;
    // Open addressing over the words: a word's number plus 1 with bits of its hash, 0 for a free
    // slot; a power of two in size, at most half full.
    std::vector<std::uint32_t> slots_;
};

// Why a word list was refused.
enum class WordListFault {
    None,
    Missing,     // no such file
    Unreadable,  // no permission, a read error, or no memory for it
    NotAFile,    // a folder or a device
    TooLarge,    // more than kMaxWordListFileBytes
    TooFewWords, // fewer than two distinct usable words
    WordTooLong, // a word of more than kMaxWordCharacters characters, on line
};

struct WordListRead {
    WordListFault fault = WordListFault::None;
    std::size_t line = 0; // WordTooLong: the line, counted from 1
    explicit operator bool() const { return fault == WordListFault::None; }
};

// Reads a word list: UTF-8 text, one word a line (LF or CR LF, a byte-order mark skipped). A dice
// number at the start of a line (digits, then a blank or tab) is not part of the word, and blanks
// around the word are dropped; a dice number without a word is a line without a word. Blank
// lines, repeated words (the first one keeps its place) and lines with ill-formed UTF-8 or
// control characters are left out; a word longer than kMaxWordCharacters refuses the list, as
// such a line is no word of a list but a sign of the wrong file. Replaces words when at least two
// distinct words remain; otherwise leaves them as they were and says why.
WordListRead parseWordList(std::string_view text, WordList& words);

// parseWordList on a regular file of at most kMaxWordListFileBytes.
WordListRead readWordListFile(const std::string& utf8Path, WordList& words);

} // namespace quillarc
