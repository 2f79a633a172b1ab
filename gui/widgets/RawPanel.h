#pragma once

#include <QWidget>
#include <cstdint>

class QWheelEvent;

namespace quillarc {

// The plain container of the main window and the settings pages. It paints nothing of its
// own, never takes the keyboard focus and raises OnClick on the mouse press, for any
// button. With AutoSize on it takes the size its visible children need: the extent of
// their geometry, or its layout's preferred size when it has a layout; with no visible
// child it shrinks to 0 x 0.
class RawPanel : public QWidget {
    Q_OBJECT

public:
    // Colour values 0x00BBGGRR, and the two special values that paint no background.
    static constexpr std::uint32_t kColorNone = 0x1FFFFFFF;
    static constexpr std::uint32_t kColorDefault = 0x20000000;

    explicit RawPanel(QWidget* parent = nullptr);

    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool value);
    // A plain colour fills the panel; "none", "default" and any other special value leave
    // the parent's background showing.
    std::uint32_t Color() const { return color_; }
    void setColor(std::uint32_t value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void OnClick();
    void OnResize();
    // A handler that uses the wheel accepts the event; otherwise it goes on to the parent.
    void OnMouseWheel(QWheelEvent* event);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize fittedSize() const;
    void fitChildren();

    bool autoSize_ = false;
    std::uint32_t color_ = kColorDefault;
};

} // namespace quillarc
