#pragma once

#include <QPushButton>

namespace quillarc {

// The settings dialog's push button: its preferred size is its caption, measured with the
// button's font, plus PaddingHorizontal on the left and right and PaddingVertical above
// and below. With AutoSize on (the default) it takes that size whenever the caption, the
// font or a padding changes.
class PaddingButton : public QPushButton {
    Q_OBJECT

public:
    explicit PaddingButton(QWidget* parent = nullptr);
    explicit PaddingButton(const QString& text, QWidget* parent = nullptr);

    int PaddingHorizontal() const { return paddingHorizontal_; }
    void setPaddingHorizontal(int value);
    int PaddingVertical() const { return paddingVertical_; }
    void setPaddingVertical(int value);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool value);

    // Hides QAbstractButton::setText so that a new caption sizes the button anew.
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void adjustToCaption();

    int paddingHorizontal_ = 12;
    int paddingVertical_ = 3;
    bool autoSize_ = true;
};

} // namespace quillarc
