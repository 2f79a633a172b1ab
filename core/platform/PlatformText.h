#pragma once

// Text helpers shared by the platform backends (plain ASCII rules: the values they trim are
// names, commands and lines of configuration files).

#include <string_view>

namespace quillarc {

// The text without blanks, tabs and line breaks at either end.
inline std::string_view trimmedBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace quillarc
