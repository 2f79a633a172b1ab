/*
 * Displays a small markup language with links, hints and pictures in a widget, and makes the links
 * usable by mouse and keyboard. setHTML stores the rewritten text and the list of its links;
 * runLayout then works through that text, either only to measure it or to paint it. Each stored
 * pass leaves the content height and the link and hint areas in layout_, which the mouse handlers
 * and the focus frame read. Keyboard focus is an index into the links, with -1 for none, and is
 * reset with each new text.
 */
#include "gui/widgets/MarkupPanel.h"

#include "gui/layout/MarkupLinks.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/ProgramAccessibility.h"

#include <QAccessible>
#include <QBitmap>
#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolTip>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace quillarc {
namespace {

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The lowest byte is red: 0xB57254 becomes red 84, green 114, blue 181. The two special values are
// tested first, as they name no colour of their own.
QColor toQColor(MarkupColor color, const QColor& defaultColor) {
    if (color == kColorDefault || color == kColorNone)
        return defaultColor;
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Measures in the panel font with the style of the text on top.
class PanelMeasurer : public TextMeasurer {
public:
    explicit PanelMeasurer(const QFont& font) : font_(font) {}

    int width(std::string_view utf8, const TextStyle& style) override {
        return metrics(style).horizontalAdvance(toQString(utf8));
    }
    // Taken from the plain panel font whatever the style, so bold or italic words do not change
    // this height.
    int textHeight() override { return QFontMetrics(font_).height(); }

    QFont fontFor(const TextStyle& style) const {
        QFont font = font_;
        font.setBold(style.bold);
        font.setItalic(style.italic);
        font.setUnderline(style.underline);
        font.setStrikeOut(style.strikeOut);
        return font;
    }

    // Font metrics are costly to create, so each of the 16 style combinations is built on first
    // use and kept as long as the measurer. Bold with underline, for example, has the key 1 + 4 =
    // 5.
    const QFontMetrics& metrics(const TextStyle& style) {
        const std::size_t key = (style.bold ? 1u : 0u) | (style.italic ? 2u : 0u) |
                                (style.underline ? 4u : 0u) | (style.strikeOut ? 8u : 0u);
        if (!metrics_[key])
            metrics_[key].emplace(fontFor(style));
        return *metrics_[key];
    }

private:
    QFont font_;
    std::array<std::optional<QFontMetrics>, 16> metrics_;
};

// Paints on the panel, or only reports picture sizes when there is no painter.
class PanelCanvas : public MarkupCanvas {
public:
    PanelCanvas(QPainter* painter, PanelMeasurer& measurer, QColor textColor,
                std::function<const QPixmap&(const QString&)> pictures)
        : painter_(painter), measurer_(measurer), textColor_(std::move(textColor)),
          pictures_(std::move(pictures)) {}

    void drawText(int x, int y, std::string_view utf8, const TextStyle& style, MarkupColor color) override {
        if (!painter_)
            return;
        painter_->setFont(measurer_.fontFor(style));
        painter_->setPen(toQColor(color, textColor_));
        // The layout gives the top of the text while the painter expects the baseline, so the
        // ascent is added.
        painter_->drawText(QPoint(x, y + measurer_.metrics(style).ascent()), toQString(utf8));
    }

    // Reports the size without a painter too, so that measuring and painting reserve the same
    // space. An unknown picture gives no size.
    std::optional<PictureSize> drawPicture(int x, int y, std::string_view name) override {
        const QPixmap& picture = pictures_(toQString(name));
        if (picture.isNull())
            return std::nullopt;
        if (painter_)
            painter_->drawPixmap(x, y, picture);
        // Counts in layout units, not in stored pixels: a picture 64 pixels wide with a device
        // pixel ratio of 2 reports 32.
        const QSize size = picture.deviceIndependentSize().toSize();
        return PictureSize{size.width(), size.height()};
    }

private:
    QPainter* painter_;
    PanelMeasurer& measurer_;
    QColor textColor_;
    std::function<const QPixmap&(const QString&)> pictures_;
};

// Every picture file among the program's resources by its lower-cased base name, so that
// "<img=donen>" finds "DONEN.jpg" wherever it is embedded. Qt's own resources are left out.
const QHash<QString, QString>& resourcePictures() {
    // Collected once, on the first picture lookup; resources registered after that are not found.
    static const QHash<QString, QString> pictures = [] {
        QHash<QString, QString> found;
        QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.startsWith(QLatin1String(":/qt-project.org/")))
                continue;
            const QString name = QFileInfo(path).completeBaseName().toLower();
            // If two files share a base name, the first one the iterator meets is kept, whatever
            // its folder or extension.
            if (!found.contains(name))
                found.insert(name, path);
        }
        return found;
    }();
    return pictures;
}

// Searches nested layouts as well, but not the layouts of child widgets, which manage their own
// contents.
bool layoutHolds(const QLayout& layout, const QWidget* widget) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (item->widget() == widget || (item->layout() && layoutHolds(*item->layout(), widget)))
            return true;
    }
    return false;
}

} // namespace

MarkupPanel::MarkupPanel(QWidget* parent) : QWidget(parent) {
    installProgramAccessibility();
    resize(250, 50);
    // Without tracking, move events arrive only while a button is held, and hints and the hand
    // cursor would not follow the mouse.
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void MarkupPanel::setHTML(const QString& html) {
    // The rewritten text is kept because both the link list and the layout passes start from it.
    html_ = rewriteMarkup(html.toStdString(), autoCreateLineBreaks_, autoCreateLinks_);
    reading_ = readMarkup(html_);
    // The old index could point to a different link or past the end of the new list.
    focusedLink_ = -1;
    // A panel without links is left out of the Tab order, since there is nothing in it to
    // activate.
    setFocusPolicy(reading_.links.empty() ? Qt::NoFocus : Qt::TabFocus);
    relayout();
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

// A colour changes no measurements, so a repaint is enough; paintEvent passes the new value to the
// layout.
void MarkupPanel::setLinkColor(quint32 color) {
    geometry_.linkColor = color;
    update();
}

void MarkupPanel::setTransparentColorBitmapRes(quint32 color) {
    transparentColor_ = color;
    // The mask is already part of the cached pictures, so they must be loaded again to use the new
    // colour.
    pictures_.clear();
    update();
}

void MarkupPanel::setAutoSize(bool on) {
    autoSize_ = on;
    // In an owner's layout the content decides the height, as it does outside one.
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(on ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(on);
    setSizePolicy(policy);
    updateGeometry();
    relayout();
}

void MarkupPanel::setGeometryValue(int& field, int value) {
    field = value;
    relayout();
}

// Runs one pass at the given width; with a null painter it only measures. The geometry is copied
// so that a trial width does not get into the settings, and the pen state passes through the
// caller's variable.
MarkupLayoutResult MarkupPanel::runLayout(QPainter* painter, int width, RememberedPen& remembered) const {
    MarkupGeometry geometry = geometry_;
    geometry.width = width;
    const QFont& panelFont = font();
    geometry.baseStyle = {panelFont.bold(), panelFont.italic(), panelFont.underline(), panelFont.strikeOut()};
    PanelMeasurer measurer(panelFont);
    PanelCanvas canvas(painter, measurer, palette().color(QPalette::WindowText),
                       [this](const QString& name) -> const QPixmap& { return picture(name); });
    return layoutMarkup(html_, geometry, remembered, measurer, canvas);
}

void MarkupPanel::storeLayout(MarkupLayoutResult result) {
    // Once a pass has met a hint this stays true, even if a later text has none.
    hintDisplay_ = hintDisplay_ || result.hintsUsed;
    layout_ = std::move(result);
}

// Measures at the current width and adapts the height if auto-size is on. Inside an owner's layout
// it only asks for a new height; elsewhere it resizes itself. That resize leads back here through
// resizeEvent, where the height already fits and the exchange ends.
void MarkupPanel::relayout() {
    const int previousHeight = layout_.contentHeight;
    storeLayout(runLayout(nullptr, width(), remembered_));
    if (autoSize_ && layout_.contentHeight > 0) {
        // Only a changed height asks the owner's layout again, so that a layout that gives the
        // panel another height cannot start an endless exchange of requests.
        if (layout_.contentHeight != previousHeight)
            updateGeometry();
        const QWidget* owner = parentWidget();
        const bool laidOut = owner && owner->layout() && layoutHolds(*owner->layout(), this);
        if (!laidOut && height() != layout_.contentHeight)
            resize(width(), layout_.contentHeight);
    }
    update();
}

// Loads a picture on first use and keeps it under its lower-cased name. A failed lookup is stored
// as a null picture, so it is not repeated. The reference points into the cache and should be used
// before the next lookup or a change of the transparent colour.
const QPixmap& MarkupPanel::picture(const QString& name) const {
    const QString key = name.toLower();
    if (const auto cached = pictures_.constFind(key); cached != pictures_.constEnd())
        return *cached;
    QPixmap pixmap;
    const QString path = resourcePictures().value(key);
    if (!path.isEmpty() && pixmap.load(path) &&
        QFileInfo(path).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0 &&
        transparentColor_ != kColorNone) {
        // Bitmaps carry no alpha channel: one colour of them stands for the background.
        pixmap.setMask(pixmap.createMaskFromColor(toQColor(transparentColor_, Qt::white), Qt::MaskInColor));
    }
    return *pictures_.insert(key, pixmap);
}

QSize MarkupPanel::sizeHint() const {
    if (autoSize_ && layout_.contentHeight > 0)
        return {width(), layout_.contentHeight};
    return size();
}

int MarkupPanel::heightForWidth(int width) const {
    // Measuring for the owner's layout must not disturb the remembered pen of the real passes.
    RememberedPen remembered = remembered_;
    const int height = runLayout(nullptr, width, remembered).contentHeight;
    // Empty content measures 0; the present height is returned then, so the panel does not
    // collapse.
    return height > 0 ? height : this->height();
}

bool MarkupPanel::event(QEvent* event) {
    // Hints show only once the text has had a hint area.
    if (event->type() == QEvent::ToolTip && !hintDisplay_) {
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

// Widths and line breaks depend on the panel font, so the old layout no longer fits.
void MarkupPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void MarkupPanel::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    // Painting runs the whole layout again and stores its areas, so clicks, hints and the focus
    // frame below match what was just drawn.
    storeLayout(runLayout(&painter, width(), remembered_));
    if (hasFocus() && focusedLink_ >= 0) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = linkRect(focusedLink_).adjusted(-2, 0, 2, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// An index outside the list, such as -1 for no focused link, does nothing.
void MarkupPanel::activateLink(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= reading_.links.size())
        return;
    openWebAddress(QString::fromStdString(completeLinkAddress(
        reading_.links[static_cast<std::size_t>(index)].target, urlAppendix_, urlAppendixForURLPart_)));
}

QRect MarkupPanel::linkRect(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= layout_.links.size())
        return {};
    // The clickable part: a link that wraps is clickable on its last line.
    const MarkupArea& area = layout_.links[static_cast<std::size_t>(index)];
    // The right and bottom edges of an area lie just outside it, while this QRect constructor
    // includes both corners. An area from 10 to 50 therefore becomes 10 to 49, which is 40 wide.
    return QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1));
}

void MarkupPanel::focusLink(int index) {
    focusedLink_ = index;
    update();
    // Clearing the focus with -1 only repaints; screen readers are told only about a link that
    // gained it.
    if (index >= 0) {
        QAccessibleEvent focused(this, QAccessible::Focus);
        focused.setChild(index);
        QAccessible::updateAccessibility(&focused);
    }
}

void MarkupPanel::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const int count = static_cast<int>(reading_.links.size());
    // Shift+Tab enters at the last link. Any other way in returns to the remembered link, for
    // instance after switching windows, or takes the first if there is none.
    if (count > 0)
        focusLink(event->reason() == Qt::BacktabFocusReason ? count - 1 : std::max(focusedLink_, 0));
}

void MarkupPanel::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Coming back with Tab starts at the first link again.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        focusedLink_ = -1;
    update();
}

// Tab walks through the links before it leaves the panel. With three links, index 2 and Tab give
// target 3, which is out of range, so the base class moves on to the next widget.
bool MarkupPanel::focusNextPrevChild(bool next) {
    const int count = static_cast<int>(reading_.links.size());
    const int target = focusedLink_ + (next ? 1 : -1);
    if (hasFocus() && focusedLink_ >= 0 && target >= 0 && target < count) {
        focusLink(target);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void MarkupPanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (focusedLink_ >= 0) {
            activateLink(focusedLink_);
            return;
        }
        break;
    default:
        break;
    }
    // Keys not used here go to the base class, which passes them on to the parent; this is how Esc
    // reaches the window around the panel.
    QWidget::keyPressEvent(event);
}

// A new width breaks the lines differently, so the height and the areas must be worked out again.
void MarkupPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void MarkupPanel::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    const QString hint = QString::fromStdString(hintTextAt(layout_.hints, at.x(), at.y()));
    if (hint != toolTip()) {
        setToolTip(hint);
        // A hint that is already showing is replaced or hidden at once; otherwise Qt shows the new
        // one after its usual delay.
        if (hintDisplay_ && QToolTip::isVisible()) {
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(event->globalPosition().toPoint(), hint, this);
        }
    }
    if (linkAreaAt(layout_.links, at.x(), at.y()))
        setCursor(Qt::PointingHandCursor);
    else if (testAttribute(Qt::WA_SetCursor))
        unsetCursor();
}

void MarkupPanel::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // After a press in the panel the release arrives here even when the mouse has left it, so the
    // position is checked.
    if (event->button() != Qt::LeftButton || !rect().contains(at))
        return;
    // The target comes from the area under the mouse, not from the focused link, so a click works
    // whatever the keyboard focus is.
    if (const MarkupArea* link = linkAreaAt(layout_.links, at.x(), at.y()))
        openWebAddress(
            QString::fromStdString(completeLinkAddress(link->text, urlAppendix_, urlAppendixForURLPart_)));
}

} // namespace quillarc
