#pragma once

#include <cstddef>
#include <string_view>

namespace quillarc {

// Length of the well-formed UTF-8 sequence that starts at text[at] (at < text.size()), or 0
// when none does: no overlong forms, surrogates or code points beyond U+10FFFF.
std::size_t wellFormedUtf8Length(std::string_view text, std::size_t at);

// Whether the whole text is well-formed UTF-8.
bool isWellFormedUtf8(std::string_view text);

} // namespace quillarc
