#pragma once

#include <span>
#include <string_view>

// The built-in word lists, compiled into the program from the text files beside this header
// (see EmbedWordLists.cmake): static data that every passphrase generator shares.
namespace quillarc::wordlists {

// The Electronic Frontier Foundation's large list: 7,776 English words.
std::span<const std::string_view> englishWords();
// Uli Fouquet's German list: 7,776 words.
std::span<const std::string_view> germanWords();

} // namespace quillarc::wordlists
