#pragma once

#include "gui/layout/CustomControls.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace quillarc {

// Shows a picture unscaled and fills the rest of the control by continuing the picture's
// outermost rows and columns to the control's edges (the corner areas take the nearest
// corner pixel), with optional one-pixel border lines. A picture strip can so be made
// for one width and still fill a wider window.
class StretchImage : public QWidget {
    Q_OBJECT

public:
    explicit StretchImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    void setPicture(const QImage& picture);
    HorizontalPlacement OrientationHorizontal() const { return orientationHorizontal_; }
    void setOrientationHorizontal(HorizontalPlacement value);
    VerticalPlacement OrientationVertical() const { return orientationVertical_; }
    void setOrientationVertical(VerticalPlacement value);
    int OriginalImageHeight() const { return picture_.height(); }
    int OriginalImageWidth() const { return picture_.width(); }

    bool DrawBorderTop() const { return drawBorderTop_; }
    void setDrawBorderTop(bool value);
    bool DrawBorderLeft() const { return drawBorderLeft_; }
    void setDrawBorderLeft(bool value);
    bool DrawBorderRight() const { return drawBorderRight_; }
    void setDrawBorderRight(bool value);
    bool DrawBorderBottom() const { return drawBorderBottom_; }
    void setDrawBorderBottom(bool value);
    // The button-shadow colour of the current palette until a colour is set.
    QColor BorderColor() const;
    void setBorderColor(const QColor& value);

    QSize sizeHint() const override { return {100, 100}; }

Q_SIGNALS:
    void OnClick();
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    HorizontalPlacement orientationHorizontal_ = ohLeft;
    VerticalPlacement orientationVertical_ = ovTop;
    bool drawBorderTop_ = false;
    bool drawBorderLeft_ = false;
    bool drawBorderRight_ = false;
    bool drawBorderBottom_ = false;
    QColor borderColor_;
    bool pressed_ = false;
};

// The control's face without the border lines: the picture at its place, its edge pixels
// continued to the sides. Null for a null picture or an empty control.
QImage stretchedPicture(const QImage& picture, QSize control, HorizontalPlacement horizontal,
                        VerticalPlacement vertical);

} // namespace quillarc
