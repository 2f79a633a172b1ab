#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

// Colours as the panel's properties hold them: 0x00BBGGRR, or one of the two special values.
using MarkupColor = std::uint32_t;
inline constexpr MarkupColor kColorNone = 0x1FFFFFFF;
inline constexpr MarkupColor kColorDefault = 0x20000000;

// The font style on top of the panel font.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Measures text in the panel font; the layout pass asks it for every width it needs.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual int width(std::string_view utf8, const TextStyle& style) = 0;
    // Height of the text "Wg" in the plain panel font.
    virtual int textHeight() = 0;
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Receives what a layout pass draws. A measuring pass draws on a canvas that paints nothing
// but still reports picture sizes, so that both passes move the pen the same way.
class MarkupCanvas {
public:
    virtual ~MarkupCanvas() = default;
    // y is the top of the line.
    virtual void drawText(int x, int y, std::string_view utf8, const TextStyle& style, MarkupColor color) = 0;
    // Draws the picture named by an "<img=" value with its top-left corner at (x, y); empty
    // when there is no such picture.
    virtual std::optional<PictureSize> drawPicture(int x, int y, std::string_view name) = 0;
};

struct MarkupArea {
    std::string text; // link target or hint text
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    friend bool operator==(const MarkupArea&, const MarkupArea&) = default;
};

struct MarkupGeometry {
    int width = 250; // panel width
    int lineHeight = 0;
    int paragraphHeight = 10;
    int paragraphHeight2 = 10;
    MarkupColor linkColor = 0xFF0000;
    int padding = 0;
    int paddingTop = 0;
    int paddingRight = 0;
    int paddingBottom = 0;
    int paddingLeft = 0;
    int startX = 0;
    int startY = 0;
    int endX = 0;
    TextStyle baseStyle; // the style of the panel font itself
};

// Kept by the panel from one pass to the next ("<remx>", "<setremx>", ...).
struct RememberedPen {
    int x = 0;
    int y = 0;
};

struct MarkupLayoutResult {
    std::vector<MarkupArea> links;
    std::vector<MarkupArea> hints;
    int contentHeight = 0;
    int lowestY = 0;
    bool hintsUsed = false; // a hint area was closed: the panel switches its hint display on
};

// One layout pass over the markup: draws on the canvas, measures with the measurer and
// returns the link and hint areas and the content height. Any bytes lay out; every loop of
// the pass advances through the text, and coordinates are clamped to a sane range.
MarkupLayoutResult layoutMarkup(std::string_view markup, const MarkupGeometry& geometry,
                                RememberedPen& remembered, TextMeasurer& measurer, MarkupCanvas& canvas);

// Where the next tag starts at or after from, with its end (the ">") in tagEnd; npos when the
// rest of the text is plain, also where a "<" has no ">" after it. Every reader of the markup
// scans it this way, so that they agree on what is a tag.
std::size_t findMarkupTag(std::string_view markup, std::size_t from, std::size_t& tagEnd);

// A tag value as a 32-bit integer: decimal, or hexadecimal after a leading "$"; an optional
// sign in front. Empty when the value is no integer or does not fit into 32 bits.
std::optional<std::int32_t> parseMarkupNumber(std::string_view value);

// The first link area, in order of creation, that contains the point (null when none does),
// and the text of the last hint area that contains it (empty when none does).
const MarkupArea* linkAreaAt(const std::vector<MarkupArea>& links, int x, int y);
std::string hintTextAt(const std::vector<MarkupArea>& hints, int x, int y);

} // namespace quillarc
