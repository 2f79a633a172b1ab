#include "gui/widgets/RawPanel.h"

#include <QChildEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPalette>
#include <QWheelEvent>

namespace quillarc {

namespace {

bool isPlainColor(std::uint32_t value) {
    return (value & 0xFF000000u) == 0;
}

bool isShownChild(const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && !widget->isWindow() && !widget->isHidden();
}

} // namespace

RawPanel::RawPanel(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    resize(100, 100);
}

void RawPanel::setAutoSize(bool value) {
    if (autoSize_ == value)
        return;
    autoSize_ = value;
    updateGeometry();
    fitChildren();
}

void RawPanel::setColor(std::uint32_t value) {
    color_ = value;
    const bool fill = isPlainColor(value);
    if (fill) {
        QPalette colored = palette();
        colored.setColor(QPalette::Window,
                         QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                                static_cast<int>((value >> 16) & 0xFF)));
        setPalette(colored);
    }
    setAutoFillBackground(fill);
}

QSize RawPanel::fittedSize() const {
    bool anyShown = false;
    QRect extent(0, 0, 0, 0);
    for (const QObject* child : children()) {
        if (!isShownChild(child))
            continue;
        anyShown = true;
        extent = extent.united(static_cast<const QWidget*>(child)->geometry());
    }
    if (!anyShown)
        return {0, 0};
    if (layout())
        return layout()->sizeHint();
    // Children keep their places, so the panel reaches from its own origin to the
    // right-most and bottom-most child edge.
    return {std::max(0, extent.right() + 1), std::max(0, extent.bottom() + 1)};
}

QSize RawPanel::sizeHint() const {
    return autoSize_ ? fittedSize() : QWidget::sizeHint();
}

QSize RawPanel::minimumSizeHint() const {
    return autoSize_ ? fittedSize() : QWidget::minimumSizeHint();
}

void RawPanel::fitChildren() {
    if (!autoSize_)
        return;
    updateGeometry();
    const QWidget* parent = parentWidget();
    // A parent's layout places the panel itself; it reads the new size from sizeHint().
    if (parent && parent->layout() && parent->layout()->indexOf(this) >= 0)
        return;
    const QSize fitted = fittedSize();
    if (size() != fitted)
        resize(fitted);
}

bool RawPanel::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
            child->installEventFilter(this);
            fitChildren();
        }
        break;
    case QEvent::ChildRemoved:
    case QEvent::LayoutRequest:
        fitChildren();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool RawPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched->parent() == this) {
        switch (event->type()) {
        // Sent on every show() and hide() of a child, also while the panel itself is hidden.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Move:
        case QEvent::Resize:
            fitChildren();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// QWidget's own double-click handler passes the event on here, so the second press of a
// double click raises OnClick like any other press.
void RawPanel::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    Q_EMIT OnClick();
}

void RawPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Q_EMIT OnResize();
}

void RawPanel::wheelEvent(QWheelEvent* event) {
    event->ignore();
    Q_EMIT OnMouseWheel(event);
    if (!event->isAccepted())
        QWidget::wheelEvent(event);
}

} // namespace quillarc
