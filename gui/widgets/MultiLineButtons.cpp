/*
 * Sizes and paints check boxes and radio buttons whose caption wraps over several lines. The
 * caption is joined into one paragraph, broken into lines by plain layout functions that measure
 * through widthIn(), and drawn beside the style's own indicator. With wrapping off, sizing, hit
 * testing and painting fall back to the toolkit's button. Caption, font, style and wrapping
 * changes end in adjustToCaption(), which sets width and height; a plain resize corrects the
 * height alone. Both leave the size alone when the parent has a layout.
 */
#include "gui/widgets/MultiLineButtons.h"

#include "gui/layout/CustomControls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>

namespace quillarc {

namespace {

// Width of the text that keeps room for the box or circle and the gap beside it.
const QString kBoxRoomText = QStringLiteral("ww");

// Left without a body, so that a button type with no specialization below fails to compile.
template <class Button> struct ButtonElements;

template <> struct ButtonElements<QCheckBox> {
    static constexpr QStyle::PrimitiveElement indicator = QStyle::PE_IndicatorCheckBox;
    static constexpr QStyle::SubElement indicatorRect = QStyle::SE_CheckBoxIndicator;
    static constexpr QStyle::SubElement contentsRect = QStyle::SE_CheckBoxContents;
};

template <> struct ButtonElements<QRadioButton> {
    static constexpr QStyle::PrimitiveElement indicator = QStyle::PE_IndicatorRadioButton;
    static constexpr QStyle::SubElement indicatorRect = QStyle::SE_RadioButtonIndicator;
    static constexpr QStyle::SubElement contentsRect = QStyle::SE_RadioButtonContents;
};

// The returned function holds its own copy of the metrics and so may outlive the argument.
// Mnemonic marks take no room on screen, hence they are removed before measuring.
TextWidthFunction widthIn(const QFontMetrics& metrics) {
    return [metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(withoutMnemonics(text)));
    };
}

// A parent's layout places the control itself and asks heightForWidth() for its height.
bool placedByLayout(const QWidget& widget) {
    // True as soon as the parent has a layout, even if this control was not added to it.
    return widget.parentWidget() && widget.parentWidget()->layout();
}

} // namespace

template <class Button>
MultiLineButton<Button>::MultiLineButton(const QString& text, QWidget* parent)
    : Button(parent), toolkitPolicy_(this->sizePolicy()) {
    // toolkitPolicy_ has to be captured before this call, which replaces the policy it was read
    // from.
    applySizePolicy();
    setText(text);
}

// The toolkit's button keeps the width of its one-line caption in a layout and a fixed
// height; a wrapping caption lets the layout narrow it and take the height for the width.
template <class Button> void MultiLineButton<Button>::applySizePolicy() {
    if (!wordWrap_) {
        this->setSizePolicy(toolkitPolicy_);
        return;
    }
    // The control type is carried over because styles use it to choose the spacing between
    // neighbouring controls.
    QSizePolicy wrapping(QSizePolicy::Preferred, QSizePolicy::Preferred, toolkitPolicy_.controlType());
    wrapping.setHeightForWidth(true);
    this->setSizePolicy(wrapping);
}

template <class Button> void MultiLineButton<Button>::setWordWrap(bool value) {
    if (wordWrap_ == value)
        return;
    // Set before the calls below, since both applySizePolicy() and setText() read it.
    wordWrap_ = value;
    applySizePolicy();
    // Passing the caption through setText() joins line breaks it got while wrapping was off. The
    // joined text replaces the stored one, so switching wrapping off later does not bring the
    // breaks back. setText() already adjusts the size.
    if (value)
        setText(this->text());
    else
        adjustToCaption();
    this->update();
}

// There is no early return for an unchanged value: setting true again gives the control its
// preferred size anew.
template <class Button> void MultiLineButton<Button>::setAutoSize(bool value) {
    autoSize_ = value;
    adjustToCaption();
}

// The toolkit's setText() is not virtual, so a call through a pointer to the base class skips the
// joining and the resize here.
template <class Button> void MultiLineButton<Button>::setText(const QString& text) {
    if (wordWrap_ && (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))))
        Button::setText(QString::fromStdString(joinCaptionLines(text.toStdString())));
    else
        Button::setText(text);
    adjustToCaption();
}

template <class Button> QStringList MultiLineButton<Button>::captionLines(int width) const {
    const QFontMetrics metrics(this->font());
    const MultiLineMetrics sizes{width, metrics.horizontalAdvance(kBoxRoomText), metrics.height(), 0};
    // The caption may have been set past setText(), so it is joined here once more.
    const std::vector<std::string> lines =
        multiLineCaptionLines(joinCaptionLines(this->text().toStdString()), sizes, widthIn(metrics));
    QStringList result;
    for (const std::string& line : lines)
        result.append(QString::fromStdString(line));
    return result;
}

// The size hint must be the one of Button: this class's own sizeHint() calls this method, and the
// two would recurse without end.
template <class Button> int MultiLineButton<Button>::preferredHeight(int width) const {
    const QFontMetrics metrics(this->font());
    const MultiLineMetrics sizes{width, metrics.horizontalAdvance(kBoxRoomText), metrics.height(),
                                 Button::sizeHint().height()};
    return multiLinePreferredHeight(joinCaptionLines(this->text().toStdString()), sizes, widthIn(metrics));
}

// At least as wide as the caption plus the box room, so that at its own preferred width
// the caption stays on one line.
template <class Button> int MultiLineButton<Button>::preferredWidth() const {
    const QFontMetrics metrics(this->font());
    const int captionWidth = widthIn(metrics)(joinCaptionLines(this->text().toStdString()));
    // With a caption of 120 pixels, a box room of 20 and a toolkit width of 130, this gives
    // max(130, 141) = 141.
    return std::max(Button::sizeHint().width(), captionWidth + metrics.horizontalAdvance(kBoxRoomText) + 1);
}

template <class Button> QSize MultiLineButton<Button>::sizeHint() const {
    if (!wordWrap_)
        return Button::sizeHint();
    // The height belongs to the current width, not to the width returned beside it, which is why
    // adjustToCaption() does not resize to this hint when wrapping.
    return {preferredWidth(), preferredHeight(this->width())};
}

template <class Button> QSize MultiLineButton<Button>::minimumSizeHint() const {
    if (!wordWrap_)
        return Button::minimumSizeHint();
    return {captionLeft(), Button::sizeHint().height()};
}

template <class Button> int MultiLineButton<Button>::heightForWidth(int width) const {
    return wordWrap_ ? preferredHeight(width) : Button::heightForWidth(width);
}

template <class Button> bool MultiLineButton<Button>::hitButton(const QPoint& pos) const {
    return wordWrap_ ? this->rect().contains(pos) : Button::hitButton(pos);
}

template <class Button> QRect MultiLineButton<Button>::indicatorRect() const {
    QStyleOptionButton option;
    this->initStyleOption(&option);
    return this->style()->subElementRect(ButtonElements<Button>::indicatorRect, &option, this);
}

template <class Button> int MultiLineButton<Button>::captionLeft() const {
    QStyleOptionButton option;
    this->initStyleOption(&option);
    return this->style()->subElementRect(ButtonElements<Button>::contentsRect, &option, this).left();
}

template <class Button> void MultiLineButton<Button>::paintEvent(QPaintEvent* event) {
    if (!wordWrap_) {
        Button::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    this->initStyleOption(&option);
    // Kept because option.rect is narrowed to the indicator next, while the caption and focus
    // frame still need the unchanged option.
    const QStyleOptionButton caption = option;
    option.rect = indicatorRect();
    painter.drawPrimitive(ButtonElements<Button>::indicator, option);

    const QStringList lines = captionLines(this->width());
    const QFontMetrics metrics(this->font());
    const int lineHeight = metrics.height();
    const int left = captionLeft();
    // Centres the block of lines: three lines of 16 in a height of 60 start at 6. In a height of
    // 40 they start at -4 and are cut off equally above and below.
    const int top = (this->height() - static_cast<int>(lines.size()) * lineHeight) / 2;
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    // Hides just the underline; the mark itself is not drawn in either case.
    if (!this->style()->styleHint(QStyle::SH_UnderlineShortcut, &caption, this))
        flags |= Qt::TextHideMnemonic;
    int widest = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QRect lineRect(left, top + i * lineHeight, this->width() - left, lineHeight);
        painter.drawItemText(lineRect, flags, caption.palette, this->isEnabled(), lines[i],
                             QPalette::WindowText);
        widest = std::max(widest, widthIn(metrics)(lines[i].toStdString()));
    }
    if (caption.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Frames the widest line with one pixel on either side: left 20 and widest 100 give x 19
        // and width 102, cut to the control.
        focus.rect = QRect(left - 1, top, widest + 2, static_cast<int>(lines.size()) * lineHeight)
                         .intersected(this->rect());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

template <class Button> void MultiLineButton<Button>::resizeEvent(QResizeEvent* event) {
    Button::resizeEvent(event);
    if (this->width() == lastWidth_ && this->height() == lastHeight_)
        return;
    // Stored before resize() below, which can re-enter this handler. The nested call finds the
    // same preferred height for the same width and stops there.
    lastWidth_ = this->width();
    lastHeight_ = this->height();
    // sizeHint() depends on the current width, so a layout has to ask for it again.
    this->updateGeometry();
    // A new width re-wraps the caption; the height follows unless a layout places us.
    if (autoSize_ && wordWrap_ && !placedByLayout(*this)) {
        const int height = preferredHeight(this->width());
        if (height != this->height())
            this->resize(this->width(), height);
    }
}

template <class Button> void MultiLineButton<Button>::changeEvent(QEvent* event) {
    Button::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        adjustToCaption();
}

template <class Button> void MultiLineButton<Button>::adjustToCaption() {
    // Comes before the early return so that a layout learns of the new hints even when the control
    // does not resize itself.
    this->updateGeometry();
    if (!autoSize_ || placedByLayout(*this))
        return;
    if (!wordWrap_) {
        this->resize(Button::sizeHint());
        return;
    }
    // The height for the new width, not for the width the control had so far.
    const int width = preferredWidth();
    this->resize(width, preferredHeight(width));
}

// The template bodies live in this file, so each button type needs its instantiation here, besides
// a ButtonElements specialization.
template class MultiLineButton<QCheckBox>;
template class MultiLineButton<QRadioButton>;

} // namespace quillarc
