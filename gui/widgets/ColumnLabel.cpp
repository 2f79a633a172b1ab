/*
 * Draws parsed text as rows of cells whose columns line up. A change of text or formatting parses
 * the text again into lines_, then asks for a new layout and a repaint. Size hint and painting
 * both work out the column positions from the current font, so they agree with each other and no
 * stored position can go stale when the font changes.
 */
#include "gui/widgets/ColumnLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace quillarc {

namespace {

// Bold is added to the label's font and not taken away: in a label that is bold already, plain
// cells stay bold.
QFont cellFont(QFont font, const ColumnCell& cell) {
    font.setBold(font.bold() || cell.bold);
    return font;
}

class FontMeasurer final : public TextMeasurer {
public:
    explicit FontMeasurer(const QFont& font) : font_(font) {}
    // Applies bold by the same rule as cellFont(); otherwise a bold cell would be measured
    // narrower than it is drawn and could run into the next column.
    int width(std::string_view utf8, const TextStyle& style) override {
        QFont font = font_;
        font.setBold(font.bold() || style.bold);
        return QFontMetrics(font).horizontalAdvance(
            QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
    int textHeight() override { return QFontMetrics(font_).height(); }

private:
    QFont font_;
};

} // namespace

ColumnLabel::ColumnLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ColumnLabel::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    reparse();
}

void ColumnLabel::setFormatting(bool value) {
    if (value == formatting_)
        return;
    formatting_ = value;
    reparse();
}

void ColumnLabel::reparse() {
    lines_ = parseColumnText(text_.toStdString(), formatting_);
    updateGeometry();
    update();
}

std::vector<int> ColumnLabel::positions() const {
    FontMeasurer measurer(font());
    return columnPositions(lines_, measurer);
}

QSize ColumnLabel::sizeHint() const {
    const std::vector<int> left = positions();
    int width = 0;
    for (const ColumnLine& line : lines_) {
        for (std::size_t column = 0; column < line.size(); ++column) {
            const QFontMetrics metrics(cellFont(font(), line[column]));
            // Every cell counts, not just the last one of a line: a cell at 60 that is 40 wide
            // needs a width of 100, even if another line has more columns.
            width = std::max(width, left[column] +
                                        metrics.horizontalAdvance(QString::fromStdString(line[column].text)));
        }
    }
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    return {width, static_cast<int>(lines_.size()) * lineHeight};
}

void ColumnLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const std::vector<int> left = positions();
    const QFontMetrics plain(font());
    const int lineHeight = plain.lineSpacing();
    int top = 0;
    for (const ColumnLine& line : lines_) {
        for (std::size_t column = 0; column < line.size(); ++column) {
            const ColumnCell& cell = line[column];
            painter.setFont(cellFont(font(), cell));
            // fromRgb() ignores the alpha byte, so a colour given without one is still drawn
            // opaque.
            painter.setPen(cell.colour ? QColor::fromRgb(static_cast<QRgb>(*cell.colour))
                                       : palette().color(QPalette::WindowText));
            // drawText() takes the baseline, not the top. The plain font's ascent serves bold
            // cells too, so a line keeps one common baseline.
            painter.drawText(QPoint(left[column], top + plain.ascent()), QString::fromStdString(cell.text));
        }
        top += lineHeight;
    }
}

void ColumnLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace quillarc
