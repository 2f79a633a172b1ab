/*
 * Places controls on a tab by moving a cursor, CurrentTop and CurrentLeft, and remembering the
 * size of what was placed last. The cursor stays on the last control or row, and the next Add call
 * first steps past it, so StartTab has to come before the first control of each tab.
 */
#include "gui/layout/ControlArranger.h"

#include <algorithm>
#include <utility>

namespace quillarc {

ControlArranger::ControlArranger(TextWidth textWidth) : textWidth_(std::move(textWidth)) {}

void ControlArranger::StartTab() {
    CurrentTop = StartTop;
    CurrentLeft = StartLeft;
    LastHeight = 0;
    LastWidth = 0;
}

// Returns to the left edge only. The step down is left to the next AddBelow or AddRow, which still
// needs LastHeight.
void ControlArranger::NewRow() {
    CurrentLeft = StartLeft;
    LastWidth = 0;
}

// A LastHeight of 0 means nothing is above yet, so the first control sits exactly at StartTop.
void ControlArranger::AddBelow(ArrangedRect& control) {
    if (LastHeight > 0)
        CurrentTop += LastHeight + SpaceBetweenControls;
    control.left = CurrentLeft;
    control.top = CurrentTop;
    LastHeight = control.height;
    LastWidth = control.width;
}

void ControlArranger::AddBeside(ArrangedRect& control) {
    if (LastWidth > 0)
        CurrentLeft += LastWidth + SpaceHorizontal;
    control.left = CurrentLeft;
    control.top = CurrentTop;
    LastHeight = control.height;
    LastWidth = control.width;
}

// Sets the controls side by side, centred on the tallest: a height of 20 in a row of 30 is moved
// down by 5. Null entries are skipped and leave no gap.
void ControlArranger::AddRow(const std::vector<ArrangedRect*>& controls) {
    if (LastHeight > 0)
        CurrentTop += LastHeight + SpaceBetweenControls;
    int rowHeight = 0;
    for (const ArrangedRect* control : controls)
        if (control != nullptr)
            rowHeight = std::max(rowHeight, control->height);
    int left = CurrentLeft;
    for (ArrangedRect* control : controls) {
        if (control == nullptr)
            continue;
        control->left = left;
        control->top = CurrentTop + (rowHeight - control->height) / 2;
        left += control->width + SpaceHorizontal;
    }
    LastHeight = rowHeight;
}

// Comes on top of the normal spacing, which the next AddBelow or AddRow still adds.
void ControlArranger::GroupSpace() {
    CurrentTop += GroupSpaceHeight;
}

int ControlArranger::FitButton(std::string_view caption) const {
    // Without a measuring function the text counts as 0 wide and the minimum or the padding
    // decides.
    const int textWidth = textWidth_ ? textWidth_(caption) : 0;
    return std::max(MinButtonWidth, textWidth + 2 * ButtonTextPadding);
}

// Leaves the same margin on both sides: a left of 10 on a tab of 300 gives a width of 280. Top and
// height stay as they are.
int ControlArranger::Stretch(ArrangedRect& control, int tabWidth) const {
    control.left = CurrentLeft;
    control.width = std::max(0, tabWidth - 2 * CurrentLeft);
    return CurrentLeft;
}

int ControlArranger::Bottom() const {
    return CurrentTop + LastHeight + SpaceBetweenControls;
}

} // namespace quillarc
