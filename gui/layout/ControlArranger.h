#pragma once

// Places the controls of one settings page from top to bottom. It works on plain rectangles
// and a caption measurer, so the same rules serve every toolkit and can be checked without
// one; the dialog copies the rectangles onto its widgets.

#include <functional>
#include <string_view>
#include <vector>

namespace quillarc {

struct ArrangedRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class ControlArranger {
public:
    // The width in pixels of a button caption in the font that buttons use.
    using TextWidth = std::function<int(std::string_view)>;

    explicit ControlArranger(TextWidth textWidth);

    static constexpr int StartLeft = 12;
    static constexpr int StartTop = 16;
    static constexpr int SpaceBetweenControls = 7;
    static constexpr int SpaceHorizontal = 7;
    static constexpr int GroupSpaceHeight = 12;
    static constexpr int MinButtonWidth = 75;
    static constexpr int ButtonTextPadding = 13;

    int CurrentLeft = StartLeft;
    int CurrentTop = StartTop;
    int LastHeight = 0;
    int LastWidth = 0;

    void StartTab();
    void NewRow();
    void AddBelow(ArrangedRect& control);
    void AddBeside(ArrangedRect& control);
    // The controls in the order given, centred vertically on the tallest of them.
    void AddRow(const std::vector<ArrangedRect*>& controls);
    void GroupSpace();
    // The width a button needs for its caption.
    int FitButton(std::string_view caption) const;
    // From the current left to the tab's width minus the current left; returns the distance
    // to the tab's right edge that the control keeps when the tab is resized.
    int Stretch(ArrangedRect& control, int tabWidth) const;
    int Bottom() const;

private:
    TextWidth textWidth_;
};

} // namespace quillarc
