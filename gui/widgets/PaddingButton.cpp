#include "PaddingButton.h"

#include "CustomControls.h"

#include <QEvent>
#include <QFontMetrics>

namespace quillarc {

TPaddingButton::TPaddingButton(QWidget* parent) : QPushButton(parent) {
    adjustToCaption();
}

TPaddingButton::TPaddingButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    adjustToCaption();
}

void TPaddingButton::setPaddingHorizontal(int value) {
    if (paddingHorizontal_ == value)
        return;
    paddingHorizontal_ = value;
    adjustToCaption();
}

void TPaddingButton::setPaddingVertical(int value) {
    if (paddingVertical_ == value)
        return;
    paddingVertical_ = value;
    adjustToCaption();
}

void TPaddingButton::setAutoSize(bool value) {
    autoSize_ = value;
    adjustToCaption();
}

void TPaddingButton::setText(const QString& text) {
    QPushButton::setText(text);
    adjustToCaption();
}

QSize TPaddingButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const QString shown = QString::fromStdString(withoutMnemonics(text().toStdString()));
    const CaptionBox size = paddedButtonSize({metrics.horizontalAdvance(shown), metrics.height()},
                                             paddingHorizontal_, paddingVertical_);
    return {size.width, size.height};
}

// The style's own minimum would keep a layout from giving the button its padded size.
QSize TPaddingButton::minimumSizeHint() const {
    return autoSize_ ? sizeHint() : QPushButton::minimumSizeHint();
}

void TPaddingButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        adjustToCaption();
}

void TPaddingButton::adjustToCaption() {
    updateGeometry();
    if (autoSize_)
        resize(sizeHint());
}

} // namespace quillarc
