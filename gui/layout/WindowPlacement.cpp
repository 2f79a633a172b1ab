#include "gui/layout/WindowPlacement.h"

#include <algorithm>

namespace quillarc {
namespace {

// The start of a span of the given length moved into [low, low + room); a span longer than
// the room starts at low.
int clampSpan(int start, int length, int low, int room) {
    const int highest = low + std::max(0, room - length);
    return std::clamp(start, low, highest);
}

} // namespace

ScreenPoint keepTitleBarOnArea(ScreenPoint topLeft, int frameWidth, int titleBarHeight, const ScreenArea& available) {
    return {clampSpan(topLeft.x, std::max(0, frameWidth), available.left, available.width),
            clampSpan(topLeft.y, std::max(0, titleBarHeight), available.top, available.height)};
}

} // namespace quillarc
