#pragma once

// The text of a column label: lines of tab-separated cells, each column left-aligned at the
// widest text of every earlier column plus a gap. A cell that starts with a backslash carries
// formatting codes up to its first blank, separated by backslashes: "b" makes it bold,
// "c" with six hexadecimal digits (red, green, blue) colours it, for example "\b\c007500 OK".

#include "gui/layout/MarkupLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

struct ColumnCell {
    std::string text;
    bool bold = false;
    std::optional<std::uint32_t> colour; // 0xRRGGBB

    friend bool operator==(const ColumnCell&, const ColumnCell&) = default;
};

using ColumnLine = std::vector<ColumnCell>;

inline constexpr int kColumnGap = 20;

// One cell; without formatting (or with formatting off) the whole text is the cell's text.
ColumnCell parseColumnCell(std::string_view cell, bool formatting);
// Lines split at LF (a CR before it is dropped), cells at tabs.
std::vector<ColumnLine> parseColumnText(std::string_view text, bool formatting);
// The left edge of every column: 0 for the first, then the previous edge plus the widest
// text of the previous column plus the gap.
std::vector<int> columnPositions(const std::vector<ColumnLine>& lines, TextMeasurer& measurer);

} // namespace quillarc
