#include "gui/layout/MarkupReading.h"

#include "gui/layout/MarkupLayout.h"

#include <algorithm>

namespace quillarc {

namespace {

bool isBreakTag(std::string_view tag) {
    return tag == "<p>" || tag == "<p2>" || tag == "<br>";
}

void appendBreak(std::string& text) {
    // One line feed stands for any number of breaks in a row; none before the first text.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
}

} // namespace

MarkupReading readMarkup(std::string_view markup) {
    MarkupReading reading;
    std::string& text = reading.text;
    bool inLink = false;
    std::size_t p = 0;
    for (;;) {
        std::size_t b = 0;
        const std::size_t a = findMarkupTag(markup, p, b);
        text += a == std::string_view::npos ? markup.substr(p) : markup.substr(p, a - p);
        if (a == std::string_view::npos)
            break;
        p = b + 1;
        const std::string_view tag = markup.substr(a, b - a + 1);
        if (isBreakTag(tag)) {
            appendBreak(text);
        } else if (tag.starts_with("<a=") && tag.size() >= 3 + 2 + 1) {
            // A link opened inside another one replaces it, as in the layout.
            if (inLink)
                reading.links.pop_back();
            reading.links.push_back({std::string(tag.substr(3, tag.size() - 4)), text.size(), text.size()});
            inLink = true;
        } else if (tag == "</a>" && inLink) {
            reading.links.back().end = text.size();
            inLink = false;
        }
    }
    // A link that is never closed makes no area in the layout either.
    if (inLink)
        reading.links.pop_back();
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (auto& link : reading.links)
        link.end = std::min(link.end, text.size());
    return reading;
}

} // namespace quillarc
