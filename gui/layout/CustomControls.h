#pragma once

// Sizing and drawing rules of the framework's custom controls, kept free of the toolkit so
// that they can be checked without a display. The widgets in RawPanel.h, MultiLineButtons.h,
// PaddingButton.h and StretchImage.h measure with their fonts and call these.

#include <functional>
#include <string>
#include <vector>

namespace quillarc {

// Width in pixels of a UTF-8 text in the font of the control that asks.
using TextWidthFunction = std::function<int(const std::string& utf8)>;

// A caption as shown: "&" marks the next character as the mnemonic and takes no room, "&&"
// shows one "&".
std::string withoutMnemonics(const std::string& caption);

// A word-wrapped caption is one paragraph: every CR becomes a blank, then every LF, then
// each pair of blanks one blank in a single pass (so three blanks in a row leave two).
std::string joinCaptionLines(std::string caption);

// Breaks a caption into lines at blanks, greedily: a word joins the current line, after
// one blank, while the line stays no wider than availableWidth; otherwise it starts the
// next line. A word wider than availableWidth stands alone on its line. Runs of blanks
// separate words like one blank. A caption without words gives one empty line.
std::vector<std::string> wrapCaption(const std::string& caption, int availableWidth,
                                     const TextWidthFunction& textWidth);

// The measurements a word-wrapped check box or radio button is sized with.
struct MultiLineMetrics {
    int controlWidth = 0;
    // Room kept for the box or circle and the gap: the width of the text "ww".
    int boxRoom = 0;
    // Height of one line of caption text.
    int lineHeight = 0;
    // Height the toolkit asks for the control with a one-line caption.
    int toolkitHeight = 0;
};

// The lines a word-wrapped caption is shown in: the whole caption while it is narrower than
// the control width less the box room, else the caption broken by wrapCaption.
std::vector<std::string> multiLineCaptionLines(const std::string& caption, const MultiLineMetrics& metrics,
                                               const TextWidthFunction& textWidth);

// Preferred height of a word-wrapped check box or radio button: the toolkit's height for an
// empty caption or one that fits, else the number of lines times the line height.
int multiLinePreferredHeight(const std::string& caption, const MultiLineMetrics& metrics,
                             const TextWidthFunction& textWidth);

struct CaptionBox {
    int width = 0;
    int height = 0;

    friend bool operator==(const CaptionBox&, const CaptionBox&) = default;
};

// Preferred size of a padded button: its caption plus the padding on both sides.
CaptionBox paddedButtonSize(CaptionBox caption, int paddingHorizontal, int paddingVertical);

enum HorizontalPlacement { ohLeft, ohCenter, ohRight };
enum VerticalPlacement { ovTop, ovMiddle, ovBottom };

struct ImageOrigin {
    int x = 0;
    int y = 0;

    friend bool operator==(const ImageOrigin&, const ImageOrigin&) = default;
};

// Where a stretch image puts its picture's top-left pixel; centring divides rounding toward
// zero, so a picture larger than the control overhangs by the same amount on both sides or
// one pixel more on the right (bottom).
ImageOrigin stretchImageOrigin(int controlWidth, int controlHeight, int imageWidth, int imageHeight,
                               HorizontalPlacement horizontal, VerticalPlacement vertical);

// The picture column (or row) whose pixels colour a control column (or row): its own inside
// the picture, the nearest edge's outside. Applied to both axes this continues each edge
// row and column to the control's sides and fills each corner area with the nearest corner
// pixel. Needs imageSize >= 1.
int stretchSourceIndex(int controlIndex, int imageOrigin, int imageSize);

} // namespace quillarc
