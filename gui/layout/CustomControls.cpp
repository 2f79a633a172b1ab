/*
 * Turns captions and sizes into display text, line lists, heights and positions with plain
 * functions that keep no state. Text widths come from the measuring function the caller passes in.
 * The line list and the preferred height of a wrapped caption rest on the same width test and on
 * wrapCaption, so the two must change together.
 */
#include "gui/layout/CustomControls.h"

#include <algorithm>

namespace quillarc {

std::string withoutMnemonics(const std::string& caption) {
    std::string shown;
    shown.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // A "&" at the very end has no character to mark and is kept: "&Save" gives "Save", but
        // "Save&" stays as it is.
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

std::string joinCaptionLines(std::string caption) {
    std::replace(caption.begin(), caption.end(), '\r', ' ');
    std::replace(caption.begin(), caption.end(), '\n', ' ');
    std::string joined;
    joined.reserve(caption.size());
    // A CR LF has become two blanks by now and shrinks to one here.
    for (std::size_t i = 0; i < caption.size(); ++i) {
        joined += caption[i];
        if (caption[i] == ' ' && i + 1 < caption.size() && caption[i + 1] == ' ')
            ++i;
    }
    return joined;
}

std::vector<std::string> wrapCaption(const std::string& caption, int availableWidth,
                                     const TextWidthFunction& textWidth) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    while (pos < caption.size()) {
        // Without the min, the last word would set pos to npos + 1, which is 0, and the loop would
        // start over.
        const std::size_t blank = std::min(caption.find(' ', pos), caption.size());
        const std::string word = caption.substr(pos, blank - pos);
        pos = blank + 1;
        if (word.empty())
            continue;
        if (line.empty()) {
            line = word;
            continue;
        }
        // At 10 pixels a character and 50 available, "ab cd ef" gives "ab cd" and "ef".
        std::string longer = line + ' ' + word;
        if (textWidth(longer) <= availableWidth) {
            line = std::move(longer);
        } else {
            lines.push_back(std::move(line));
            line = word;
        }
    }
    if (!line.empty() || lines.empty())
        lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> multiLineCaptionLines(const std::string& caption, const MultiLineMetrics& metrics,
                                               const TextWidthFunction& textWidth) {
    const int available = metrics.controlWidth - metrics.boxRoom;
    // The test is strict: a caption of exactly the available width goes to wrapCaption, which
    // accepts equality, so it stays on one line but its runs of blanks shrink.
    if (textWidth(caption) < available)
        return {caption};
    return wrapCaption(caption, available, textWidth);
}

int multiLinePreferredHeight(const std::string& caption, const MultiLineMetrics& metrics,
                             const TextWidthFunction& textWidth) {
    if (caption.empty() || textWidth(caption) < metrics.controlWidth - metrics.boxRoom)
        return metrics.toolkitHeight;
    return static_cast<int>(wrapCaption(caption, metrics.controlWidth - metrics.boxRoom, textWidth).size()) *
           metrics.lineHeight;
}

CaptionBox paddedButtonSize(CaptionBox caption, int paddingHorizontal, int paddingVertical) {
    return {caption.width + 2 * paddingHorizontal, caption.height + 2 * paddingVertical};
}

ImageOrigin stretchImageOrigin(int controlWidth, int controlHeight, int imageWidth, int imageHeight,
                               HorizontalPlacement horizontal, VerticalPlacement vertical) {
    ImageOrigin origin;
    // ohLeft and ovTop keep the 0 from ImageOrigin. Centring 15 in 10 gives -5 / 2 = -2.
    if (horizontal == ohCenter)
        origin.x = (controlWidth - imageWidth) / 2;
    else if (horizontal == ohRight)
        origin.x = controlWidth - imageWidth;
    if (vertical == ovMiddle)
        origin.y = (controlHeight - imageHeight) / 2;
    else if (vertical == ovBottom)
        origin.y = controlHeight - imageHeight;
    return origin;
}

// For origin 10 and size 4, the control indexes 8, 12 and 20 read the source indexes 0, 2 and 3.
int stretchSourceIndex(int controlIndex, int imageOrigin, int imageSize) {
    return std::clamp(controlIndex - imageOrigin, 0, imageSize - 1);
}

} // namespace quillarc
