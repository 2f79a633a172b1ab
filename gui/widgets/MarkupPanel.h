#pragma once

#include "gui/layout/MarkupLayout.h"
#include "gui/layout/MarkupReading.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

namespace quillarc {

// A panel that shows a short text in the program's own small markup (bold, colours, links,
// hints, pictures, pen positioning), wraps it to its width and opens links when clicked.
// The layout itself is the plain layoutMarkup(); this class measures and paints for it.
// With links in the text the panel takes the keyboard focus: Tab moves from link to link and
// on past the last, Enter or Space opens the focused one.
class MarkupPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString HTML READ HTML WRITE setHTML)
    Q_PROPERTY(int LineHeight READ LineHeight WRITE setLineHeight)
    Q_PROPERTY(int ParagraphHeight READ ParagraphHeight WRITE setParagraphHeight)
    Q_PROPERTY(int ParagraphHeight2 READ ParagraphHeight2 WRITE setParagraphHeight2)
    Q_PROPERTY(quint32 LinkColor READ LinkColor WRITE setLinkColor)
    Q_PROPERTY(int Padding READ Padding WRITE setPadding)
    Q_PROPERTY(int PaddingTop READ PaddingTop WRITE setPaddingTop)
    Q_PROPERTY(int PaddingRight READ PaddingRight WRITE setPaddingRight)
    Q_PROPERTY(int PaddingBottom READ PaddingBottom WRITE setPaddingBottom)
    Q_PROPERTY(int PaddingLeft READ PaddingLeft WRITE setPaddingLeft)
    Q_PROPERTY(int StartX READ StartX WRITE setStartX)
    Q_PROPERTY(int StartY READ StartY WRITE setStartY)
    Q_PROPERTY(int EndX READ EndX WRITE setEndX)
    Q_PROPERTY(
        quint32 TransparentColorBitmapRes READ TransparentColorBitmapRes WRITE setTransparentColorBitmapRes)
    Q_PROPERTY(int ContentHeight READ ContentHeight)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool AutoCreateLinks READ AutoCreateLinks WRITE setAutoCreateLinks)
    Q_PROPERTY(bool AutoCreateLineBreaks READ AutoCreateLineBreaks WRITE setAutoCreateLineBreaks)
    Q_PROPERTY(QString URLAppendix READ URLAppendix WRITE setURLAppendix)
    Q_PROPERTY(QString URLAppendixForURLPart READ URLAppendixForURLPart WRITE setURLAppendixForURLPart)

public:
    explicit MarkupPanel(QWidget* parent = nullptr);

    // The markup; with AutoCreateLineBreaks or AutoCreateLinks on, the rewritten text.
    QString HTML() const { return QString::fromStdString(html_); }
    void setHTML(const QString& html);

    int LineHeight() const { return geometry_.lineHeight; }
    void setLineHeight(int value) { setGeometryValue(geometry_.lineHeight, value); }
    int ParagraphHeight() const { return geometry_.paragraphHeight; }
    void setParagraphHeight(int value) { setGeometryValue(geometry_.paragraphHeight, value); }
    int ParagraphHeight2() const { return geometry_.paragraphHeight2; }
    void setParagraphHeight2(int value) { setGeometryValue(geometry_.paragraphHeight2, value); }
    // Colours are 0x00BBGGRR, kColorNone or kColorDefault.
    quint32 LinkColor() const { return geometry_.linkColor; }
    void setLinkColor(quint32 color);
    int Padding() const { return geometry_.padding; }
    void setPadding(int value) { setGeometryValue(geometry_.padding, value); }
    int PaddingTop() const { return geometry_.paddingTop; }
    void setPaddingTop(int value) { setGeometryValue(geometry_.paddingTop, value); }
    int PaddingRight() const { return geometry_.paddingRight; }
    void setPaddingRight(int value) { setGeometryValue(geometry_.paddingRight, value); }
    int PaddingBottom() const { return geometry_.paddingBottom; }
    void setPaddingBottom(int value) { setGeometryValue(geometry_.paddingBottom, value); }
    int PaddingLeft() const { return geometry_.paddingLeft; }
    void setPaddingLeft(int value) { setGeometryValue(geometry_.paddingLeft, value); }
    int StartX() const { return geometry_.startX; }
    void setStartX(int value) { setGeometryValue(geometry_.startX, value); }
    int StartY() const { return geometry_.startY; }
    void setStartY(int value) { setGeometryValue(geometry_.startY, value); }
    int EndX() const { return geometry_.endX; }
    void setEndX(int value) { setGeometryValue(geometry_.endX, value); }
    quint32 TransparentColorBitmapRes() const { return transparentColor_; }
    void setTransparentColorBitmapRes(quint32 color);

    // Height that the latest layout pass needed.
    int ContentHeight() const { return layout_.contentHeight; }

    // With AutoSize on, the panel takes ContentHeight as its height.
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    // Take effect on the next assignment of HTML.
    bool AutoCreateLinks() const { return autoCreateLinks_; }
    void setAutoCreateLinks(bool on) { autoCreateLinks_ = on; }
    bool AutoCreateLineBreaks() const { return autoCreateLineBreaks_; }
    void setAutoCreateLineBreaks(bool on) { autoCreateLineBreaks_ = on; }
    QString URLAppendix() const { return QString::fromStdString(urlAppendix_); }
    void setURLAppendix(const QString& text) { urlAppendix_ = text.toStdString(); }
    QString URLAppendixForURLPart() const { return QString::fromStdString(urlAppendixForURLPart_); }
    void setURLAppendixForURLPart(const QString& text) { urlAppendixForURLPart_ = text.toStdString(); }

    // The clickable and hinted areas of the latest layout pass, in panel pixels.
    const std::vector<MarkupArea>& linkAreas() const { return layout_.links; }
    const std::vector<MarkupArea>& hintAreas() const { return layout_.hints; }

    // The text and its links as a screen reader reads them, in the order the layout makes
    // its link areas.
    const MarkupReading& reading() const { return reading_; }
    // Opens the link as a click on it does; an index out of range does nothing.
    void activateLink(int index);
    // The link that Tab reached while the panel has the focus; -1 when none.
    int focusedLink() const { return focusedLink_; }
    // Where the link can be clicked on the panel; empty before the first layout.
    QRect linkRect(int index) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return autoSize_; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setGeometryValue(int& field, int value);
    // Runs a layout pass; painter is null for a pass that only measures.
    MarkupLayoutResult runLayout(QPainter* painter, int width, RememberedPen& remembered) const;
    void storeLayout(MarkupLayoutResult result);
    // Measures again after a change and, with AutoSize, takes the new height.
    void relayout();
    void focusLink(int index);
    // The picture for an "<img=" value from the program's resources; null when there is none.
    const QPixmap& picture(const QString& name) const;

    std::string html_;
    MarkupGeometry geometry_;
    quint32 transparentColor_ = kColorNone;
    bool autoSize_ = false;
    bool autoCreateLinks_ = false;
    bool autoCreateLineBreaks_ = false;
    std::string urlAppendix_;
    std::string urlAppendixForURLPart_;

    MarkupReading reading_;
    int focusedLink_ = -1;
    MarkupLayoutResult layout_;
    RememberedPen remembered_;
    bool hintDisplay_ = false; // switched on by the first hint area, never off again
    mutable QHash<QString, QPixmap> pictures_;
};

} // namespace quillarc
