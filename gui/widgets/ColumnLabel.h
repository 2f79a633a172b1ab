#pragma once

// A label that shows lines of tab-separated columns, each column aligned at the widest text
// of the columns before it plus a gap; with formatting on, cells can be bold and coloured
// (see ColumnText.h). It sizes itself to its text.

#include "gui/layout/ColumnText.h"

#include <QWidget>

namespace quillarc {

class ColumnLabel : public QWidget {
    Q_OBJECT

public:
    explicit ColumnLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    bool formatting() const { return formatting_; }
    void setFormatting(bool value);

    // The parsed cells and their column positions, as drawn (tests read them).
    const std::vector<ColumnLine>& lines() const { return lines_; }
    std::vector<int> positions() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void reparse();

    QString text_;
    bool formatting_ = false;
    std::vector<ColumnLine> lines_;
};

} // namespace quillarc
