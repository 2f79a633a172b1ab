/*
 * Paints a picture at its original scale, continues its edge pixels over the rest of the widget,
 * and turns left-button presses and releases into click signals. The setters only store a value
 * and schedule a repaint; paintEvent() then builds the whole face for the current size and draws
 * the chosen border lines over it. Since nothing is cached between paints, a resize needs no extra
 * handling.
 */
#include "gui/widgets/StretchImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <vector>

namespace quillarc {

QImage stretchedPicture(const QImage& picture, QSize control, HorizontalPlacement horizontal,
                        VerticalPlacement vertical) {
    if (picture.width() < 1 || picture.height() < 1 || control.isEmpty())
        return {};
    // In this format each pixel is one 32-bit QRgb, which the row casts below rely on.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const ImageOrigin origin = stretchImageOrigin(control.width(), control.height(), source.width(),
                                                  source.height(), horizontal, vertical);
    // The source column for each x is the same in every row, so it is worked out once. With a
    // picture 10 wide at origin 0 in a control 30 wide, columns 0 to 9 map to themselves and 10 to
    // 29 to column 9.
    std::vector<int> sourceColumn(static_cast<std::size_t>(control.width()));
    for (int x = 0; x < control.width(); ++x)
        sourceColumn[static_cast<std::size_t>(x)] = stretchSourceIndex(x, origin.x, source.width());
    QImage face(control, QImage::Format_ARGB32);
    for (int y = 0; y < control.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(
            source.constScanLine(stretchSourceIndex(y, origin.y, source.height())));
        auto* to = reinterpret_cast<QRgb*>(face.scanLine(y));
        for (int x = 0; x < control.width(); ++x)
            to[x] = from[sourceColumn[static_cast<std::size_t>(x)]];
    }
    return face;
}

StretchImage::StretchImage(QWidget* parent) : QWidget(parent) {
    resize(100, 100);
}

void StretchImage::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void StretchImage::setOrientationHorizontal(HorizontalPlacement value) {
    orientationHorizontal_ = value;
    update();
}

void StretchImage::setOrientationVertical(VerticalPlacement value) {
    orientationVertical_ = value;
    update();
}

void StretchImage::setDrawBorderTop(bool value) {
    drawBorderTop_ = value;
    update();
}

void StretchImage::setDrawBorderLeft(bool value) {
    drawBorderLeft_ = value;
    update();
}

void StretchImage::setDrawBorderRight(bool value) {
    drawBorderRight_ = value;
    update();
}

void StretchImage::setDrawBorderBottom(bool value) {
    drawBorderBottom_ = value;
    update();
}

QColor StretchImage::BorderColor() const {
    // An invalid colour means none was set. The palette is asked at each call, so the default
    // follows a palette change.
    return borderColor_.isValid() ? borderColor_ : palette().color(QPalette::Dark);
}

void StretchImage::setBorderColor(const QColor& value) {
    borderColor_ = value;
    update();
}

void StretchImage::paintEvent(QPaintEvent*) {
    const QImage face = stretchedPicture(picture_, size(), orientationHorizontal_, orientationVertical_);
    // Without a picture the border lines are not drawn either.
    if (face.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, face);
    const QColor border = BorderColor();
    if (drawBorderTop_)
        painter.fillRect(0, 0, width(), 1, border);
    if (drawBorderLeft_)
        painter.fillRect(0, 0, 1, height(), border);
    if (drawBorderRight_)
        painter.fillRect(width() - 1, 0, 1, height(), border);
    if (drawBorderBottom_)
        painter.fillRect(0, height() - 1, width(), 1, border);
}

void StretchImage::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // A press of another button while the left one is held clears the flag, so the later left
    // release is no click.
    pressed_ = event->button() == Qt::LeftButton;
}

void StretchImage::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // A click needs the left button pressed here and released inside the widget. The flag is
    // cleared before the signal, so a handler finds the press finished.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        Q_EMIT OnClick();
}

void StretchImage::mouseDoubleClickEvent(QMouseEvent* event) {
    // QWidget's handler forwards to mousePressEvent(), which sets pressed_ again, so the second
    // release also raises OnClick. A double click gives OnClick, OnDblClick, OnClick.
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT OnDblClick();
}

} // namespace quillarc
