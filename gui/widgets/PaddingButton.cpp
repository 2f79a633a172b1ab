/*
 * Sizes a push button to its caption plus a horizontal and a vertical padding. Setters and font or
 * style changes lead to adjustToCaption(), which notifies the layout and, with AutoSize on,
 * resizes to sizeHint().
 */
#include "gui/widgets/PaddingButton.h"

#include "gui/layout/CustomControls.h"

#include <QEvent>
#include <QFontMetrics>

namespace quillarc {

PaddingButton::PaddingButton(QWidget* parent) : QPushButton(parent) {
    adjustToCaption();
}

PaddingButton::PaddingButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    adjustToCaption();
}

void PaddingButton::setPaddingHorizontal(int value) {
    if (paddingHorizontal_ == value)
        return;
    paddingHorizontal_ = value;
    adjustToCaption();
}

void PaddingButton::setPaddingVertical(int value) {
    if (paddingVertical_ == value)
        return;
    paddingVertical_ = value;
    adjustToCaption();
}

// Setting true again still resizes, which undoes a size given from outside.
void PaddingButton::setAutoSize(bool value) {
    autoSize_ = value;
    adjustToCaption();
}

void PaddingButton::setText(const QString& text) {
    QPushButton::setText(text);
    adjustToCaption();
}

// Built from caption, font and paddings alone; the style's frame and an icon are not counted.
QSize PaddingButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const QString shown = QString::fromStdString(withoutMnemonics(text().toStdString()));
    const CaptionBox size = paddedButtonSize({metrics.horizontalAdvance(shown), metrics.height()},
                                             paddingHorizontal_, paddingVertical_);
    return {size.width, size.height};
}

// The style's own minimum would keep a layout from giving the button its padded size.
QSize PaddingButton::minimumSizeHint() const {
    return autoSize_ ? sizeHint() : QPushButton::minimumSizeHint();
}

void PaddingButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        adjustToCaption();
}

void PaddingButton::adjustToCaption() {
    // Needed with AutoSize off too, because a layout still reads sizeHint().
    updateGeometry();
    if (autoSize_)
        resize(sizeHint());
}

} // namespace quillarc
