/*
 * Positions rectangles by moving a shared pen, CurrentLeft and CurrentTop, and remembering the
 * size of the last control. The step past a control is taken when the next one is added, so
 * StartTab has to come first on a new page to clear what the previous page left.
 */
#include "KelControlArranger.h"

#include <algorithm>
#include <utility>

namespace quillarc {

TControlArranger::TControlArranger(TextWidth textWidth) : textWidth_(std::move(textWidth)) {}

void TControlArranger::StartTab() {
    CurrentTop = StartTop;
    CurrentLeft = StartLeft;
    LastHeight = 0;
    LastWidth = 0;
}

// CurrentTop and LastHeight stay, so the next AddBelow or AddRow still steps below the last
// control.
void TControlArranger::NewRow() {
    CurrentLeft = StartLeft;
    LastWidth = 0;
}

void TControlArranger::AddBelow(ArrangedRect& control) {
    // A zero height adds no gap, so the first control after StartTab stands at StartTop.
    if (LastHeight > 0)
        CurrentTop += LastHeight + SpaceBetweenControls;
    control.left = CurrentLeft;
    control.top = CurrentTop;
    LastHeight = control.height;
    LastWidth = control.width;
}

void TControlArranger::AddBeside(ArrangedRect& control) {
    if (LastWidth > 0)
        CurrentLeft += LastWidth + SpaceHorizontal;
    control.left = CurrentLeft;
    control.top = CurrentTop;
    LastHeight = control.height;
    LastWidth = control.width;
}

void TControlArranger::AddRow(const std::vector<ArrangedRect*>& controls) {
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
        // Heights of 21 and 13 put the smaller control (21 - 13) / 2 = 4 pixels further down.
        control->top = CurrentTop + (rowHeight - control->height) / 2;
        left += control->width + SpaceHorizontal;
    }
    LastHeight = rowHeight;
}

void TControlArranger::GroupSpace() {
    CurrentTop += GroupSpaceHeight;
}

int TControlArranger::FitButton(std::string_view caption) const {
    // Without a measurer the caption counts as 0 pixels wide.
    const int textWidth = textWidth_ ? textWidth_(caption) : 0;
    return std::max(MinButtonWidth, textWidth + 2 * ButtonTextPadding);
}

int TControlArranger::Stretch(ArrangedRect& control, int tabWidth) const {
    control.left = CurrentLeft;
    // CurrentLeft serves as the margin on both sides: 12 in a tab of 300 gives a width of 276.
    control.width = std::max(0, tabWidth - 2 * CurrentLeft);
    return CurrentLeft;
}

int TControlArranger::Bottom() const {
    return CurrentTop + LastHeight + SpaceBetweenControls;
}

} // namespace quillarc
