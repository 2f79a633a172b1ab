#include "gui/layout/WindowPlacement.h"

#include <gtest/gtest.h>

namespace quillarc {
namespace {

struct PlacementCase {
    const char* name;
    ScreenPoint stored;
    int frameWidth;
    ScreenPoint expected;
};

// An available area that does not start at the origin, as beside a panel on the left and
// below one at the top.
constexpr ScreenArea kArea{40, 30, 1000, 700};
constexpr int kTitleBar = 30;

TEST(WindowPlacement, TheTitleBarStaysOnTheAvailableArea) {
    const PlacementCase cases[] = {
        {"inside stays", {100, 150}, 400, {100, 150}},
        {"far up and left", {-3000, -1000}, 400, {40, 30}},
        {"under a top panel", {200, 0}, 400, {200, 30}},
        {"right edge past the area", {900, 100}, 400, {640, 100}},
        {"title bar below the bottom", {100, 720}, 400, {100, 700}},
        {"far down and right", {5000, 5000}, 400, {640, 700}},
        {"wider than the area", {300, 100}, 1500, {40, 100}},
        {"exactly at the last place", {640, 700}, 400, {640, 700}},
    };
    for (const auto& c : cases) {
        const ScreenPoint placed = keepTitleBarOnArea(c.stored, c.frameWidth, kTitleBar, kArea);
        EXPECT_EQ(placed.x, c.expected.x) << c.name;
        EXPECT_EQ(placed.y, c.expected.y) << c.name;
    }
}

} // namespace
} // namespace quillarc
