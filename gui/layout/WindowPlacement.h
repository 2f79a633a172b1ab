#pragma once

namespace quillarc {

// A rectangle in screen pixels, x to the right, y downwards.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Where a window whose frame starts at topLeft and is frameWidth wide may stand so that its
// title bar (the top titleBarHeight pixels of the frame) lies on the available area: the title
// bar is what the user grabs to move a window, so a window whose title bar is off the screen can
// never be brought back. A window wider than the area keeps its left edge on the area's left.
ScreenPoint keepTitleBarOnArea(ScreenPoint topLeft, int frameWidth, int titleBarHeight, const ScreenArea& available);

} // namespace quillarc
