// Any bytes lay out as markup at any width without a crash, a hang or a run drawn from outside
// the text or cut through a UTF-8 sequence; the rewriting on assignment takes any bytes too.
#include "gui/layout/MarkupLayout.h"
#include "gui/layout/MarkupLinks.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace quillarc;

// Widths that differ by byte, with zero-width control characters, like a real font.
class UnevenMeasurer : public TextMeasurer {
public:
    // Continuation bytes and control characters add nothing, so a sequence is as wide as its lead
    // byte. Plain "a" (97) is 3 + 97 % 5 = 5 wide, or 6 in bold.
    int width(std::string_view utf8, const TextStyle& style) override {
        int total = 0;
        for (const char c : utf8) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte & 0xC0) != 0x80 && byte >= 32)
                total += 3 + byte % 5 + (style.bold ? 1 : 0);
        }
        return total;
    }
    int textHeight() override { return 13; }
};

// Whether a valid UTF-8 sequence (RFC 3629) starts at text[at].
std::size_t validSequenceLength(std::string_view text, std::size_t at) {
    // Reading past the end gives 0, which is below each lower bound used here, so a truncated
    // sequence fails the range check without a bounds check of its own.
    const auto byteAt = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned lead = byteAt(at);
    const auto inRange = [&](std::size_t i, unsigned low, unsigned high) {
        return byteAt(i) >= low && byteAt(i) <= high;
    };
    // C0 and C1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        return inRange(at + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 needs a second byte from A0 up to rule out overlong forms, and ED one up to 9F to
        // rule out surrogates.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return inRange(at + 1, low, high) && inRange(at + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 from 90 up rules out overlong forms; F4 up to 8F stops at U+10FFFF.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(at + 1, low, high) && inRange(at + 2, 0x80, 0xBF) && inRange(at + 3, 0x80, 0xBF) ? 4
                                                                                                        : 0;
    }
    // ASCII ends here too: a single byte cannot be cut, so 0 serves for it as well as for invalid
    // bytes.
    return 0;
}

// True when a cut at text[at] falls inside a valid UTF-8 sequence.
bool cutsASequence(std::string_view text, std::size_t at) {
    // Three steps back are enough, as a sequence has at most four bytes. In C3 A4, a cut at 1
    // finds length 2 > 1 and is inside; a cut at 2 finds 2 > 2 false and is a clean end.
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        if (validSequenceLength(text, at - back) > back)
            return true;
    }
    return false;
}

// Compares addresses, so the layout has to draw views into the very text given here, not copies,
// and that text must outlive the canvas.
class CheckingCanvas : public MarkupCanvas {
public:
    explicit CheckingCanvas(std::string_view text) : text_(text) {}

    void drawText(int, int, std::string_view utf8, const TextStyle&, MarkupColor) override {
        if (utf8.empty() || utf8.data() < text_.data() ||
            utf8.data() + utf8.size() > text_.data() + text_.size())
            std::abort();
        const auto begin = static_cast<std::size_t>(utf8.data() - text_.data());
        if (cutsASequence(text_, begin) || cutsASequence(text_, begin + utf8.size()))
            std::abort();
    }

    std::optional<PictureSize> drawPicture(int, int, std::string_view name) override {
        // Names starting with "i" have a picture and others have none, so the input reaches both
        // outcomes. The size follows from the name's length: 10 characters give 70 x 30, and 50
        // characters give a height of 0.
        if (name.empty() || name.front() != 'i')
            return std::nullopt;
        return PictureSize{static_cast<int>(name.size() * 7 % 90), static_cast<int>(name.size() * 3 % 50)};
    }

private:
    std::string_view text_;
};

void layOut(std::string_view text) {
    for (const int width : {0, 45, 250}) {
        MarkupGeometry geometry;
        geometry.width = width;
        geometry.padding = 3;
        geometry.paddingLeft = 2;
        geometry.endX = 4;
        geometry.lineHeight = 1;
        // A fresh pen for each width keeps one layout from influencing the next.
        RememberedPen remembered;
        UnevenMeasurer measurer;
        CheckingCanvas canvas(text);
        const MarkupLayoutResult result = layoutMarkup(text, geometry, remembered, measurer, canvas);
        for (const auto* areas : {&result.links, &result.hints}) {
            for (const MarkupArea& area : *areas) {
                if (area.text.empty())
                    std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    layOut(input);
    const std::string rewritten = rewriteMarkup(input, true, true);
    layOut(rewritten);
    // The result is ignored; this call just has to survive the bytes.
    completeLinkAddress(input, "&rf=x", "tevrano");
    return 0;
}
