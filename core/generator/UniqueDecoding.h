#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quillarc {

// Whether every sequence of code words gives a text of its own, for the code words w·t: every
// word w followed by every tail t. Passphrases are such texts (a word, then the separator, or
// the digit and the separator), and when two sequences give the same text, that text is drawn
// more often than the count of draws says, and the strength figure overstates it.
//
// The Sardinas–Patterson test: follow the dangling suffixes (what is left of one code word when
// another is a prefix of it, then of what is left against every code word, and so on); the code
// is uniquely decodable exactly when no dangling suffix is itself a code word. Every dangling
// suffix is a suffix of some code word, so the search ends; each is visited once, and the code
// words that a suffix is a prefix of are listed once per such prefix, so the work is about the
// total length of the words times the tails, each step a binary search in the sorted words.
//
// words: distinct, non-empty, sorted by their bytes (std::string_view's order). tails: distinct;
// one of them may be empty. A code word that two pairs give (w·t = w'·t') makes the code not
// uniquely decodable.
bool isUniquelyDecodable(std::span<const std::string_view> words, std::span<const std::string> tails);

// Whether no word is a proper prefix of another (words sorted as above): then words followed by
// any set of tails in which no tail is a prefix of another are read back one way only, at once.
bool isPrefixFree(std::span<const std::string_view> words);

} // namespace quillarc
