/*
 * Lays out markup in one forward pass: findMarkupTag cuts the text into plain runs and tags,
 * layoutRun wraps and draws the runs, and applyTag changes the pen, the line limits, the colour or
 * the style for what follows. LayoutPass holds that shared state, so the order of the steps
 * matters. Links and hints open at the pen and become result areas when their closing tag arrives.
 * Callers can then look up points in those areas with linkAreaAt and hintTextAt.
 */
#include "gui/layout/MarkupLayout.h"

#include <algorithm>
#include <limits>

namespace quillarc {
namespace {

// Every coordinate stays within this range, so that no sum of a few of them can overflow
// however absurd the numbers in a text or a property are.
constexpr long long kCoordinateLimit = 100'000'000;

// Sums must be widened to long long before they get here; an int sum would already have overflowed
// before the clamp could act.
int clampCoordinate(long long value) {
    return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be trimmed
// like blanks.
bool isBelow33(char c) {
    return static_cast<unsigned char>(c) < 33;
}

std::string_view trimLeft(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && isBelow33(text[begin]))
        ++begin;
    return text.substr(begin);
}

std::string_view trim(std::string_view text) {
    text = trimLeft(text);
    std::size_t end = text.size();
    while (end > 0 && isBelow33(text[end - 1]))
        --end;
    return text.substr(0, end);
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

struct CodePoint {
    std::size_t length;
    char32_t value;
};

// The code point at text[i]. A byte that starts no complete UTF-8 sequence stands for itself,
// so that wrapping never cuts through a valid sequence and still gets on with any bytes.
CodePoint codePointAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t value = lead;
    // Bytes such as 0xC0, 0xC1 and those from 0xF5 up can't begin valid UTF-8, so they keep length
    // 1.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    }
    if (length == 1 || i + length > text.size())
        return {1, lead};
    for (std::size_t k = 1; k < length; ++k) {
        if (!isContinuation(text[i + k]))
            return {1, lead};
        // Each continuation byte adds six bits: E4 B8 80 starts with 4, becomes 0x138 and ends as
        // 0x4E00.
        value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    return {length, value};
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The character must have passed a digit check before: whatever is not 0-9 or a-f is computed as
// if it were A-F.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// "<col=" with six or three digits in web order (red, green, blue) to 0x00BBGGRR.
std::optional<MarkupColor> parseWebColor(std::string_view digits) {
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    // The caller guarantees three or six digits. A single digit times 17 is that digit doubled, so
    // "f80" gives 255, 136 and 0, which pack to 0x0088FF.
    int channels[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (digits.size() == 6)
            channels[k] = hexValue(digits[2 * k]) * 16 + hexValue(digits[2 * k + 1]);
        else
            channels[k] = hexValue(digits[k]) * 17;
    }
    return static_cast<MarkupColor>(channels[0] | (channels[1] << 8) | (channels[2] << 16));
}

// The value of a tag "<name=value>" when the tag begins with the prefix "<name=".
std::optional<std::string_view> tagValue(std::string_view tag, std::string_view prefix) {
    // The size check also keeps the length below from going under zero. The last character, the
    // ">", is cut off, so "<col=>" yields an empty value rather than none.
    if (tag.size() <= prefix.size() || !tag.starts_with(prefix))
        return std::nullopt;
    return tag.substr(prefix.size(), tag.size() - prefix.size() - 1);
}

enum class NumericTarget { SetX, SetY, MoveX, MoveY, Column, SetStartX, SetEndX };

// A link or hint whose closing tag has not come yet; x and y are the top-left corner its area will
// get.
struct OpenArea {
    std::string text;
    int x = 0;
    int y = 0;
};

// The state of a single pass. run moves the result out and does not reset the style, colour or
// open areas, so an object is good for one run.
class LayoutPass {
public:
    LayoutPass(const MarkupGeometry& geometry, RememberedPen& remembered, TextMeasurer& measurer,
               MarkupCanvas& canvas)
        : geometry_(geometry), remembered_(remembered), measurer_(measurer), canvas_(canvas),
          style_(geometry.baseStyle) {}

    MarkupLayoutResult run(std::string_view markup) {
        const MarkupGeometry& g = geometry_;
        // The configured line height is added to the measured text height; it does not replace it.
        lineHeight_ = clampCoordinate(static_cast<long long>(measurer_.textHeight()) + g.lineHeight);
        lineStart_ = clampCoordinate(static_cast<long long>(g.padding) + g.paddingLeft + g.startX);
        x_ = lineStart_;
        y_ = clampCoordinate(static_cast<long long>(g.padding) + g.paddingTop + g.startY);
        lowestY_ = y_;
        // The right limit stays fixed during the pass, while the line end can be moved by tags. A
        // width of 250 with padding 5 and endX 10 gives a limit of 245 and a line end of 235.
        rightLimit_ = clampCoordinate(static_cast<long long>(g.width) - g.padding - g.paddingRight);
        lineEnd_ = clampCoordinate(static_cast<long long>(rightLimit_) - g.endX);

        std::size_t p = 0;
        for (;;) {
            std::size_t b = 0;
            const std::size_t a = findMarkupTag(markup, p, b);
            // The text before a tag is laid out before the tag is applied, so it still gets the
            // old style, colour and limits.
            layoutRun(a == std::string_view::npos ? markup.substr(p) : markup.substr(p, a - p));
            if (a == std::string_view::npos)
                break;
            p = b + 1;
            applyTag(markup.substr(a, b - a + 1));
            // A later tag can move the pen up again, so the lowest position reached after a tag is
            // kept apart from y_.
            lowestY_ = std::max(lowestY_, y_);
        }

        // Text behind the last tag may have wrapped below lowestY_, so the pen counts as well. One
        // line height is added because y_ is the top of a line.
        const long long finalY = std::max(y_, lowestY_);
        const long long height = finalY + lineHeight_ + g.padding + g.paddingBottom;
        result_.contentHeight = static_cast<int>(
            std::clamp<long long>(height, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        result_.lowestY = lowestY_;
        // result_ is a member, so without the move the area lists would be copied.
        return std::move(result_);
    }

private:
    long long width(std::string_view text) { return measurer_.width(text, style_); }

    // The comparison is strict: text that would end exactly at lineEnd_ does not fit.
    bool fits(std::string_view text) { return width(text) + x_ < lineEnd_; }

    // Draws without wrapping, so callers check the fit first or accept that the text runs past the
    // line end. The advance uses the current style, as the drawing does.
    void drawAtPen(std::string_view text) {
        canvas_.drawText(x_, y_, text, style_, color_);
        x_ = clampCoordinate(x_ + width(text));
    }

    void newLine() {
        x_ = lineStart_;
        y_ = clampCoordinate(static_cast<long long>(y_) + lineHeight_);
        // The part of a link or hint on earlier lines is not clickable: its area starts anew.
        for (auto* area : {&link_, &hint_}) {
            if (*area) {
                (*area)->x = x_;
                (*area)->y = y_;
            }
        }
    }

    void layoutRun(std::string_view run) {
        // At the line start a break would gain nothing, so the check applies only when the line
        // already holds something.
        if (x_ > lineStart_) {
            // Does the first word still fit behind what the line already holds?
            const std::string_view trimmed = trimLeft(run);
            const std::size_t blank = trimmed.find(' ');
            // The word is measured with its trailing blank, so it moves down if only that blank is
            // too much.
            const std::string_view word =
                blank == std::string_view::npos ? trimmed : trimmed.substr(0, blank + 1);
            if (!word.empty() && width(word) + x_ >= lineEnd_) {
                newLine();
                run = trimmed;
            }
        }
        // A run of nothing but blanks, such as a line feed between two tags, draws nothing and
        // leaves the pen in place.
        if (trim(run).empty())
            return;
        if (fits(run)) {
            drawAtPen(run);
            return;
        }
        std::string_view rest = run;
        while (!rest.empty()) {
            // taken counts the bytes known to fit and lastBreak is the latest place to break. The
            // whole prefix is measured at each step rather than summing single characters.
            std::size_t taken = 0;
            std::size_t lastBreak = 0;
            while (taken < rest.size()) {
                const CodePoint next = codePointAt(rest, taken);
                // Lines break before a blank and before any ideograph, also before the code
                // point that no longer fits, so that a word that just fills the line stays on it.
                if (next.value == U' ' || next.value > 10000)
                    lastBreak = taken;
                if (!fits(rest.substr(0, taken + next.length)))
                    break;
                taken += next.length;
            }
            // With 10 pixels a character, the pen at 0 and the line end at 60, "abcde fgh" stops
            // at the blank: lastBreak is 5, the head is "abcde" and "fgh" remains. A lastBreak of
            // 0 means no usable break, also for a blank in front, and the word is cut where it
            // stops fitting.
            const std::size_t cut = lastBreak > 0 ? lastBreak : taken;
            // Not even one code point fits: the whole rest goes on this line.
            const std::string_view head = cut == 0 ? rest : rest.substr(0, cut);
            // Each round either takes at least one byte or empties the rest, so the loop ends.
            // Trimming keeps the blank at the break from indenting the next line.
            rest = cut == 0 ? std::string_view() : trimLeft(rest.substr(cut));
            canvas_.drawText(x_, y_, head, style_, color_);
            // The pen goes to a fresh line even when nothing remains.
            newLine();
            // The last part goes through drawAtPen so that the pen ends behind it and the next run
            // continues on the same line.
            if (!rest.empty() && fits(rest)) {
                drawAtPen(rest);
                rest = {};
            }
        }
    }

    // A tag that nobody recognises is shown as literal text, without wrapping.
    void applyTag(std::string_view tag) {
        if (!applyKnownTag(tag))
            drawAtPen(tag);
    }

    // False when the tag matches no row of the tag table.
    bool applyKnownTag(std::string_view tag) {
        if (applyStyleTag(tag) || applyBreakTag(tag) || applyColorTag(tag) || applyAreaTag(tag))
            return true;
        if (tag == "<remx>") {
            remembered_.x = x_;
        } else if (tag == "<remy>") {
            remembered_.y = y_;
        } else if (tag == "<setremx>") {
            // The remembered values belong to the caller and may come from outside this pass, so
            // they are clamped again.
            x_ = clampCoordinate(remembered_.x);
        } else if (tag == "<setremy>") {
            y_ = clampCoordinate(remembered_.y);
        } else if (tag == "</column>") {
            lineEnd_ = rightLimit_;
        } else if (auto img = tagValue(tag, "<img="); img && !img->empty()) {
            // When there is no such picture the tag is still consumed and the pen stays. For a
            // picture 40 high at y 10 and a line height of 16, y_ becomes 34, so text and picture
            // both end at 50.
            if (auto size = canvas_.drawPicture(x_, y_, *img)) {
                x_ = clampCoordinate(static_cast<long long>(x_) + size->width);
                // The following text stands on the picture's bottom line.
                y_ = clampCoordinate(static_cast<long long>(y_) + size->height - lineHeight_);
            }
        } else {
            return applyNumericTag(tag);
        }
        return true;
    }

    // The styles are switches without nesting: one "</b>" ends bold after several "<b>", and also
    // turns off a bold that came from the base style.
    bool applyStyleTag(std::string_view tag) {
        struct StyleTag {
            std::string_view on;
            std::string_view off;
            bool TextStyle::*flag;
        };
        static constexpr StyleTag kStyleTags[] = {{"<b>", "</b>", &TextStyle::bold},
                                                  {"<i>", "</i>", &TextStyle::italic},
                                                  {"<u>", "</u>", &TextStyle::underline},
                                                  {"<s>", "</s>", &TextStyle::strikeOut}};
        for (const StyleTag& styleTag : kStyleTags) {
            if (tag == styleTag.on || tag == styleTag.off) {
                style_.*styleTag.flag = tag == styleTag.on;
                return true;
            }
        }
        return false;
    }

    // With a line height of 16 and a paragraph height of 10, "<p>" moves the pen down 26 and
    // "<br>" 16.
    bool applyBreakTag(std::string_view tag) {
        long long extra = 0;
        if (tag == "<p>")
            extra = geometry_.paragraphHeight;
        else if (tag == "<p2>")
            extra = geometry_.paragraphHeight2;
        else if (tag != "<br>")
            return false;
        x_ = lineStart_;
        y_ = clampCoordinate(static_cast<long long>(y_) + lineHeight_ + extra);
        return true;
    }

    bool applyColorTag(std::string_view tag) {
        if (tag == "</col>") {
            color_ = kColorDefault;
            return true;
        }
        const auto digits = tagValue(tag, "<col=");
        // A value of the wrong length makes the tag unknown, so it appears as text. With the right
        // length but a bad digit, as in "<col=12345g>", the tag is swallowed and the colour stays.
        if (!digits || (digits->size() != 6 && digits->size() != 3))
            return false;
        if (auto color = parseWebColor(*digits))
            color_ = *color;
        return true;
    }

    bool applyAreaTag(std::string_view tag) {
        // A target of one character is refused, so "<a=x>" is shown as text. The same happens to a
        // "</a>" or "</hint>" with nothing open, as the conditions below require an open area.
        if (auto target = tagValue(tag, "<a="); target && target->size() >= 2) {
            savedColor_ = color_;
            color_ = geometry_.linkColor;
            link_ = OpenArea{std::string(*target), x_, y_};
        } else if (tag == "</a>" && link_) {
            color_ = savedColor_;
            result_.links.push_back(closeArea(*link_));
            link_.reset();
        } else if (auto text = tagValue(tag, "<hint="); text && !text->empty()) {
            hint_ = OpenArea{std::string(*text), x_, y_};
        } else if (tag == "</hint>" && hint_) {
            result_.hints.push_back(closeArea(*hint_));
            result_.hintsUsed = true;
            hint_.reset();
        } else {
            return false;
        }
        return true;
    }

    // The text is moved out of the open area, so the caller has to reset it right afterwards. The
    // right edge is the pen and the bottom is that of the current line.
    MarkupArea closeArea(OpenArea& open) const {
        return {std::move(open.text), open.x, open.y, x_,
                clampCoordinate(static_cast<long long>(y_) + lineHeight_)};
    }

    bool applyNumericTag(std::string_view tag) {
        using Target = NumericTarget;
        struct NumericTag {
            std::string_view prefix;
            Target target;
        };
        static constexpr NumericTag kNumericTags[] = {
            {"<setx=", Target::SetX},      {"<sety=", Target::SetY},     {"<movex=", Target::MoveX},
            {"<movey=", Target::MoveY},    {"<column=", Target::Column}, {"<setstartx=", Target::SetStartX},
            {"<setendx=", Target::SetEndX}};
        for (const NumericTag& numeric : kNumericTags) {
            if (!tag.starts_with(numeric.prefix))
                continue;
            // A matching prefix is enough to consume the tag: "<setx=abc>" yields no number,
            // changes nothing and is not shown.
            const std::optional<std::int32_t> value =
                parseMarkupNumber(tag.substr(numeric.prefix.size(), tag.size() - numeric.prefix.size() - 1));
            if (value)
                applyNumber(numeric.target, *value);
            // A new line start takes the pen along even when its value is no number.
            if (numeric.target == Target::SetStartX)
                x_ = lineStart_;
            return true;
        }
        return false;
    }

    // value is a long long so that adding it to a coordinate can't overflow before the clamp.
    void applyNumber(NumericTarget target, long long value) {
        using Target = NumericTarget;
        switch (target) {
        case Target::SetX:
            x_ = clampCoordinate(value);
            break;
        case Target::SetY:
            y_ = clampCoordinate(value);
            break;
        case Target::MoveX:
            x_ = clampCoordinate(x_ + value);
            break;
        case Target::MoveY:
            y_ = clampCoordinate(y_ + value);
            break;
        // A column is as wide as its value, counted from the line start: start 20 and value 100
        // put the line end at 120.
        case Target::Column:
            lineEnd_ = clampCoordinate(lineStart_ + value);
            break;
        case Target::SetEndX:
            lineEnd_ = clampCoordinate(rightLimit_ - value);
            break;
        // The value counts from the left padding and replaces the start given by startX: 30 with a
        // total padding of 5 gives 35. The pen is moved by the caller.
        case Target::SetStartX:
            lineStart_ = clampCoordinate(value + geometry_.padding + geometry_.paddingLeft);
            break;
        }
    }

    const MarkupGeometry& geometry_;
    RememberedPen& remembered_;
    TextMeasurer& measurer_;
    MarkupCanvas& canvas_;
    MarkupLayoutResult result_;

    TextStyle style_;
    MarkupColor color_ = kColorDefault;
    // The colour in force before the open link; "</a>" restores it and so drops colour changes
    // made inside the link.
    MarkupColor savedColor_ = kColorDefault;
    std::optional<OpenArea> link_;
    std::optional<OpenArea> hint_;

    // Text starts at lineStart_ and wraps at lineEnd_; rightLimit_ is the base from which tags
    // derive a new line end.
    int lineHeight_ = 0;
    int lineStart_ = 0;
    int rightLimit_ = 0;
    int lineEnd_ = 0;
    int x_ = 0;
    int y_ = 0;
    int lowestY_ = 0;
};

} // namespace

// Each call builds a fresh pass, so only the remembered pen carries over to the next one.
MarkupLayoutResult layoutMarkup(std::string_view markup, const MarkupGeometry& geometry,
                                RememberedPen& remembered, TextMeasurer& measurer, MarkupCanvas& canvas) {
    return LayoutPass(geometry, remembered, measurer, canvas).run(markup);
}

// The first ">" after the "<" ends the tag, even across another "<": in "a <b <i>" the tag is "<b
// <i>". When there is no "<" at all, tagEnd is left untouched.
std::size_t findMarkupTag(std::string_view markup, std::size_t from, std::size_t& tagEnd) {
    const std::size_t start = markup.find('<', from);
    if (start == std::string_view::npos)
        return start;
    tagEnd = markup.find('>', start);
    // A "<" that no ">" follows opens no tag: the rest is plain text.
    return tagEnd == std::string_view::npos ? tagEnd : start;
}

std::optional<std::int32_t> parseMarkupNumber(std::string_view value) {
    bool negative = false;
    // The sign comes before the "$", so "-$10" is -16 while "$-10" is no number.
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    const bool hexadecimal = !value.empty() && value.front() == '$';
    if (hexadecimal)
        value.remove_prefix(1);
    if (value.empty())
        return std::nullopt;
    unsigned long long magnitude = 0;
    for (const char c : value) {
        if (hexadecimal ? !isHexDigit(c) : !(c >= '0' && c <= '9'))
            return std::nullopt;
        magnitude = magnitude * (hexadecimal ? 16 : 10) + static_cast<unsigned>(hexValue(c));
        // Checking after each digit keeps the value small enough that the next multiplication
        // can't overflow, however many digits follow.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (hexadecimal) {
        // Hexadecimal numbers fill all 32 bits: "$FFFFFFFF" is -1.
        auto bits = static_cast<std::uint32_t>(magnitude);
        // Negates in unsigned arithmetic, which is defined for every value: "-$1" becomes
        // 0xFFFFFFFF and so -1.
        if (negative)
            bits = ~bits + 1u;
        return static_cast<std::int32_t>(bits);
    }
    const long long signedValue =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    // The range is checked after the sign is applied, so "-2147483648" is accepted and
    // "2147483648" is not.
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

const MarkupArea* linkAreaAt(const std::vector<MarkupArea>& links, int x, int y) {
    const auto found =
        std::find_if(links.begin(), links.end(), [&](const MarkupArea& area) { return area.contains(x, y); });
    // The pointer leads into the caller's vector and holds only until that vector is changed or
    // destroyed.
    return found == links.end() ? nullptr : &*found;
}

std::string hintTextAt(const std::vector<MarkupArea>& hints, int x, int y) {
    std::string text;
    // The loop does not stop at a match, so where areas overlap the later one replaces the earlier
    // text.
    for (const MarkupArea& area : hints) {
        if (area.contains(x, y))
            text = area.text;
    }
    return text;
}

} // namespace quillarc
