/*
 * Checks the coordinates that ControlArranger gives to controls whose sizes are known. Each table
 * entry holds the controls, a function that performs the placing steps, and the expected
 * rectangles and bottom edge. PlacesControls runs an entry on a fresh arranger after StartTab, so
 * positions count from 12, 16. Button widths are tested apart from the table, with the same
 * fixed-width text measure.
 */
#include "gui/layout/ControlArranger.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillarc {
namespace {

// Every caption character is 6 pixels wide.
int sixPerCharacter(std::string_view caption) {
    return static_cast<int>(caption.size()) * 6;
}

struct ArrangeCase {
    const char* name;
    std::vector<ArrangedRect> controls; // sizes in, positions out
    // AddRow is given pointers to elements of this vector, so the steps must not resize it.
    std::function<void(ControlArranger&, std::vector<ArrangedRect>&)> steps;
    std::vector<ArrangedRect> expected;
    int bottom;
};

class ArrangerTest : public testing::TestWithParam<ArrangeCase> {};

TEST_P(ArrangerTest, PlacesControls) {
    const ArrangeCase& c = GetParam();
    ControlArranger arranger(sixPerCharacter);
    // The parameter is const and the steps write positions, so they work on a copy.
    std::vector<ArrangedRect> controls = c.controls;
    arranger.StartTab();
    c.steps(arranger, controls);
    ASSERT_EQ(controls.size(), c.expected.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(controls[i].left, c.expected[i].left);
        EXPECT_EQ(controls[i].top, c.expected[i].top);
        EXPECT_EQ(controls[i].width, c.expected[i].width);
        EXPECT_EQ(controls[i].height, c.expected[i].height);
    }
    EXPECT_EQ(arranger.Bottom(), c.bottom);
}

const ArrangeCase kArrangeCases[] = {
    {"FirstBelowStartsAtTheStartPosition",
     {{0, 0, 50, 20}},
     [](ControlArranger& a, std::vector<ArrangedRect>& r) { a.AddBelow(r[0]); },
     {{12, 16, 50, 20}},
     16 + 20 + 7},
    {"BelowLeavesSevenPixels",
     {{0, 0, 50, 20}, {0, 0, 80, 13}},
     [](ControlArranger& a, std::vector<ArrangedRect>& r) {
         a.AddBelow(r[0]);
         // The second top is 16 + 20 + 7 = 43.
         a.AddBelow(r[1]);
     },
     {{12, 16, 50, 20}, {12, 43, 80, 13}},
     43 + 13 + 7},
    {"GroupSpaceAddsTwelve",
     {{0, 0, 50, 20}, {0, 0, 50, 20}},
     [](ControlArranger& a, std::vector<ArrangedRect>& r) {
         a.AddBelow(r[0]);
         // The extra space comes on top of the usual gap: 16 + 20 + 7 + 12 = 55.
         a.GroupSpace();
         a.AddBelow(r[1]);
     },
     {{12, 16, 50, 20}, {12, 55, 50, 20}},
     55 + 20 + 7},
    {"BesideAdvancesBySevenAndKeepsTheTop",
     {{0, 0, 50, 20}, {0, 0, 30, 10}},
     [](ControlArranger& a, std::vector<ArrangedRect>& r) {
         a.AddBelow(r[0]);
         // The left is 12 + 50 + 7 = 69. The bottom follows the control placed last, so it is 16 +
         // 10 + 7 = 33 although the first one is taller.
         a.AddBeside(r[1]);
     },
     {{12, 16, 50, 20}, {69, 16, 30, 10}},
     16 + 10 + 7},
    {"NewRowReturnsToTheLeftWithoutMovingDown",
     {{0, 0, 50, 20}, {0, 0, 30, 10}},
     [](ControlArranger& a, std::vector<ArrangedRect>& r) {
         a.AddBelow(r[0]);
         // The left goes back to 12 while the top stays 16, so here the second control lands on
         // the first.
         a.NewRow();
         a.AddBeside(r[1]);
     },
     {{12, 16, 50, 20}, {12, 16, 30, 10}},
     16 + 10 + 7},
    {"RowCentresOnItsTallestControl",
     {{0, 0, 50, 20}, {0, 0, 60, 25}, {0, 0, 40, 14}, {0, 0, 70, 17}},
     [](ControlArranger& a, std::vector<ArrangedRect>& r) {
         a.AddBelow(r[0]);
         // Lefts advance by width plus 7: 12, 79, 126. The row is 25 high, and half the spare
         // height, rounded down, goes above each control: (25 - 14) / 2 = 5 gives 48, and (25 -
         // 17) / 2 = 4 gives 47.
         a.AddRow({&r[1], &r[2], &r[3]});
     },
     {{12, 16, 50, 20}, {12, 43, 60, 25}, {79, 48, 40, 14}, {126, 47, 70, 17}},
     43 + 25 + 7},
    {"RowAtTheStartDoesNotMoveDown",
     {{0, 0, 60, 21}, {0, 0, 40, 16}},
     [](ControlArranger& a, std::vector<ArrangedRect>& r) {
         // With nothing placed before it, the row keeps top 16; the lower control gets (21 - 16) /
         // 2 = 2 pixels more.
         a.AddRow({&r[0], &r[1]});
     },
     {{12, 16, 60, 21}, {79, 18, 40, 16}},
     16 + 21 + 7},
    {"StretchSpansToTheWidthMinusTheLeft",
     {{0, 0, 100, 21}},
     [](ControlArranger& a, std::vector<ArrangedRect>& r) {
         a.AddBelow(r[0]);
         // The left of 12 is kept free on both sides: 700 - 12 - 12 = 676.
         EXPECT_EQ(a.Stretch(r[0], 700), 12);
     },
     {{12, 16, 676, 21}},
     16 + 21 + 7},
    {"StartTabForgetsThePreviousPage",
     {{0, 0, 50, 20}, {0, 0, 50, 20}},
     [](ControlArranger& a, std::vector<ArrangedRect>& r) {
         a.AddBelow(r[0]);
         // Placing the first control again moves it to 69 and leaves the arranger away from its
         // start, so StartTab has something to reset.
         a.AddBeside(r[0]);
         a.StartTab();
         a.AddBelow(r[1]);
     },
     {{69, 16, 50, 20}, {12, 16, 50, 20}},
     16 + 20 + 7},
};

INSTANTIATE_TEST_SUITE_P(Operations, ArrangerTest, testing::ValuesIn(kArrangeCases),
                         [](const testing::TestParamInfo<ArrangeCase>& caseInfo) {
                             // The names become part of the test names, so they must be unique and
                             // made of letters, digits or underscores.
                             return caseInfo.param.name;
                         });

TEST(ArrangerFitButton, TakesTheCaptionPlusPaddingButAtLeastSeventyFive) {
    ControlArranger arranger(sixPerCharacter);
    struct Case {
        std::string caption;
        int width;
    } const cases[] = {
        {"", 75}, {"Save", 75}, {"12345678", 75}, {"123456789", 80}, {"Save as Profile...", 134}};
    // The expected widths amount to 6 pixels per character plus 26. Eight characters give 74 and
    // are raised to 75, nine give 80, and the 18 of the last caption give 134.
    for (const Case& c : cases)
        EXPECT_EQ(arranger.FitButton(c.caption), c.width) << c.caption;
}

} // namespace
} // namespace quillarc
