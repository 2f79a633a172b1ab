#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

// The markup as a screen reader reads it: the shown text without tags, a line feed for every
// paragraph and line break, and the links as spans of that text.
struct MarkupReading {
    struct Link {
        std::string target;
        std::size_t begin = 0; // byte offsets into text
        std::size_t end = 0;
    };
    std::string text;
    std::vector<Link> links;
};

// Reads the markup the way the layout pass shows it: tags as the layout knows them, a "<"
// without a closing ">" as plain text, a link only where "<a=" names a target of at least
// two characters and "</a>" closes it. Blank lines and line feeds at either end are dropped.
MarkupReading readMarkup(std::string_view markup);

} // namespace quillarc
