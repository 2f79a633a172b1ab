/*
 * Splits the text of a column label into lines and cells, and works out where each column starts.
 * parseColumnText cuts the text and hands each cell to parseColumnCell, which separates formatting
 * codes from the visible text. columnPositions then measures only that visible text, so codes take
 * up no width.
 */
#include "gui/layout/ColumnText.h"

#include <algorithm>

namespace quillarc {

namespace {

// Exactly six digits or nothing: a shorter, longer or non-hexadecimal code gives no colour rather
// than a partial one.
std::optional<std::uint32_t> hexColour(std::string_view digits) {
    if (digits.size() != 6)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char digit : digits) {
        int nibble = 0;
        if (digit >= '0' && digit <= '9')
            nibble = digit - '0';
        else if (digit >= 'a' && digit <= 'f')
            nibble = digit - 'a' + 10;
        else if (digit >= 'A' && digit <= 'F')
            nibble = digit - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(nibble);
    }
    return value;
}

} // namespace

ColumnCell parseColumnCell(std::string_view cell, bool formatting) {
    ColumnCell result;
    if (!formatting || !cell.starts_with('\\')) {
        result.text = std::string(cell);
        return result;
    }
    const auto blank = cell.find(' ');
    // Codes without a blank after them leave no text.
    const std::string_view codes = cell.substr(0, blank);
    // Only the first blank is the separator; further blanks belong to the text.
    result.text = blank == std::string_view::npos ? std::string() : std::string(cell.substr(blank + 1));
    std::size_t start = 0;
    // For "\b\c007500 OK" the pieces are an empty one before the first backslash, "b" and
    // "c007500". Empty and unknown pieces are skipped, and a malformed colour leaves an earlier
    // one in place.
    while (start <= codes.size()) {
        const auto end = std::min(codes.find('\\', start), codes.size());
        const std::string_view code = codes.substr(start, end - start);
        if (code == "b")
            result.bold = true;
        else if (code.starts_with('c'))
            if (const auto colour = hexColour(code.substr(1)))
                result.colour = colour;
        start = end + 1;
    }
    return result;
}

std::vector<ColumnLine> parseColumnText(std::string_view text, bool formatting) {
    std::vector<ColumnLine> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    // The test includes equality so that a line break at the end yields a last line with one empty
    // cell: "a" plus LF gives two lines.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        ColumnLine cells;
        std::size_t cellStart = 0;
        while (true) {
            const auto tab = line.find('\t', cellStart);
            // Without a further tab the count is huge and substr cuts it to the rest of the line.
            // An empty line therefore still gets one cell.
            cells.push_back(parseColumnCell(line.substr(cellStart, tab - cellStart), formatting));
            if (tab == std::string_view::npos)
                break;
            cellStart = tab + 1;
        }
        lines.push_back(std::move(cells));
        start = end + 1;
    }
    return lines;
}

std::vector<int> columnPositions(const std::vector<ColumnLine>& lines, TextMeasurer& measurer) {
    std::size_t columns = 0;
    for (const ColumnLine& line : lines)
        columns = std::max(columns, line.size());
    std::vector<int> positions(columns, 0);
    for (std::size_t column = 1; column < columns; ++column) {
        int widest = 0;
        for (const ColumnLine& line : lines) {
            // Lines may have fewer cells than the widest one; those that lack this column have no
            // say in its width.
            if (column - 1 < line.size()) {
                const ColumnCell& cell = line[column - 1];
                // Measured in the cell's own weight, since bold text can be wider.
                widest = std::max(widest, measurer.width(cell.text, TextStyle{.bold = cell.bold}));
            }
        }
        // Widths of 30 and 50 in the first column put the second at 0 + 50 + 20 = 70.
        positions[column] = positions[column - 1] + widest + kColumnGap;
    }
    return positions;
}

} // namespace quillarc
