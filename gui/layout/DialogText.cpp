/*
 * Cuts dialog text into lines and long question lines into trimmed pieces, counting in bytes and
 * keeping no state.
 */
#include "gui/layout/DialogText.h"

namespace quillarc {

namespace {

constexpr std::size_t kWrapWidth = 80;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::vector<std::string> splitDialogLines(std::string_view text) {
    // One separator serves the whole text: once a CR LF occurs, a lone LF stays inside its line.
    std::string_view separator = "\r";
    if (text.find("\r\n") != std::string_view::npos)
        separator = "\r\n";
    else if (text.find('\n') != std::string_view::npos)
        separator = "\n";

    std::vector<std::string> lines;
    for (;;) {
        const std::size_t at = text.find(separator);
        // With no separator left, at is npos and the rest becomes the last line, so an empty text
        // gives one empty line.
        lines.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + separator.size());
    }
    return lines;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> wrapQuestionLine(std::string_view line) {
    if (line.size() <= kWrapWidth)
        return {std::string(line)};

    std::vector<std::string> pieces;
    while (line.size() > kWrapWidth) {
        const std::string_view window = line.substr(0, kWrapWidth);
        std::size_t cut = window.find_last_of(' ');
        // A blank at index 0 would give an empty piece, so it leads to the hard cut instead.
        if (cut != std::string_view::npos && cut > 0) {
            ++cut; // the piece ends just after the blank
        } else {
            cut = kWrapWidth;
            // Back up to the start of the character that the hard cut would split.
            while (cut > 0 && isContinuationByte(line[cut]))
                --cut;
            // Bytes 1 to 80 are then all continuation bytes; cutting at the full width lets the
            // loop advance.
            if (cut == 0)
                cut = kWrapWidth;
        }
        pieces.emplace_back(trimBlanks(line.substr(0, cut)));
        line.remove_prefix(cut);
    }
    pieces.emplace_back(trimBlanks(line));
    return pieces;
}

} // namespace quillarc
