#pragma once

#include <QCheckBox>
#include <QRadioButton>

namespace quillarc {

// What MultiLineCheckBox and MultiLineRadioButton add to the toolkit's check box and radio button: a
// caption that wraps over several lines (the toolkit's buttons show one line only, so the
// caption is drawn here) and AutoSize, on from the start, which keeps the height at the
// preferred height for the current width. Width changes re-wrap the caption; caption, font
// and WordWrap changes give the control its full preferred size.
template <class Button> class MultiLineButton : public Button {
public:
    explicit MultiLineButton(const QString& text, QWidget* parent);

    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool value);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool value);

    // Hides QAbstractButton::setText so that a new caption is joined into one paragraph
    // (with WordWrap on) and sizes the control anew.
    void setText(const QString& text);

    // The toolkit's size for one line; with WordWrap on, the height that the caption needs
    // when wrapped at the current width.
    QSize sizeHint() const override;
    // Narrow enough for a layout to make the caption wrap.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wordWrap_; }
    int heightForWidth(int width) const override;

protected:
    // The whole control, caption lines included, takes the clicks.
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList captionLines(int width) const;
    int preferredWidth() const;
    int preferredHeight(int width) const;
    QRect indicatorRect() const;
    int captionLeft() const;
    void adjustToCaption();
    void applySizePolicy();

    QSizePolicy toolkitPolicy_;
    bool wordWrap_ = true;
    bool autoSize_ = true;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
};

class MultiLineCheckBox : public MultiLineButton<QCheckBox> {
    Q_OBJECT

public:
    explicit MultiLineCheckBox(QWidget* parent = nullptr) : MultiLineCheckBox(QString(), parent) {}
    explicit MultiLineCheckBox(const QString& text, QWidget* parent = nullptr) : MultiLineButton(text, parent) {}
};

class MultiLineRadioButton : public MultiLineButton<QRadioButton> {
    Q_OBJECT

public:
    explicit MultiLineRadioButton(QWidget* parent = nullptr) : MultiLineRadioButton(QString(), parent) {}
    explicit MultiLineRadioButton(const QString& text, QWidget* parent = nullptr) : MultiLineButton(text, parent) {}
};

extern template class MultiLineButton<QCheckBox>;
extern template class MultiLineButton<QRadioButton>;

} // namespace quillarc
