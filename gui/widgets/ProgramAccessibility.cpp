/*
 * Answers Qt's accessibility queries for widgets whose standard interfaces would say too little.
 * The setters at the end store a role or a spoken text as a dynamic property on the widget and
 * make sure the factory is installed; when Qt first needs an interface for a widget, the factory
 * chooses one by widget type and by those properties. Qt then keeps that interface for the
 * widget's lifetime, so a property that decides the choice has to be set before the first query.
 * The interfaces keep no copy of names or values: each query reads the panel or the property
 * afresh.
 */
#include "gui/widgets/ProgramAccessibility.h"

#include "gui/widgets/MarkupPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QProgressBar>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace quillarc {

namespace {

// The setters and the factory share these keys. A property that was never set reads back as an
// invalid QVariant, which is how the factory tells "not asked for" from an empty text or a role of
// 0.
constexpr char kRoleProperty[] = "quillarcAccessibleRole";
constexpr char kSpokenValueProperty[] = "quillarcSpokenValue";

// The length is passed along because a string_view need not end in a null character.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The panel's reading with its offsets in UTF-16 units, as the text interface counts.
struct PanelText {
    QString text;
    struct Link {
        QString shown;
        int begin = 0;
        int end = 0;
    };
    std::vector<Link> links;
};

// Link offsets arrive as UTF-8 byte positions and leave as QString positions. In "é x" the x
// starts at byte 3, because é takes two bytes, but at unit 2 of the QString.
PanelText panelText(const MarkupPanel& panel) {
    const MarkupReading& reading = panel.reading();
    PanelText result;
    result.text = fromUtf8(reading.text);
    // Counts the units before a byte offset by decoding the whole prefix. The offset has to lie on
    // a character boundary, since a cut character would decode to a replacement character and
    // shift the count.
    const auto units = [&](std::size_t bytes) {
        return static_cast<int>(fromUtf8(std::string_view(reading.text).substr(0, bytes)).size());
    };
    for (const MarkupReading::Link& link : reading.links) {
        const int begin = units(link.begin);
        const int end = units(link.end);
        // A link that runs over a line break is read as one line. Only the shown text is
        // simplified; begin and end still refer to the full text, so their distance can exceed the
        // length of shown.
        QString shown = result.text.mid(begin, end - begin).simplified();
        // A link with nothing but white space would have no name to announce, so its target stands
        // in.
        if (shown.isEmpty())
            shown = fromUtf8(link.target);
        result.links.push_back({shown, begin, end});
    }
    return result;
}

// A null rectangle stays null; mapping it would turn "no place" into a position at the widget's
// corner.
QRect onScreen(const QWidget* widget, const QRect& rect) {
    return rect.isNull() ? QRect() : QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

// One link of a markup panel: read by its shown text, opened by the press action.
class MarkupLinkAccessible : public QAccessibleInterface,
                             public QAccessibleActionInterface,
                             public QAccessibleHyperlinkInterface {
public:
    MarkupLinkAccessible(MarkupPanel* panel, int index) : panel_(panel), index_(index) {}

    // A screen reader can hold this object longer than the link exists: the panel may be
    // destroyed, which clears the QPointer, or may now show fewer links. Queries that look up the
    // link check this first.
    bool isValid() const override {
        return panel_ && index_ < static_cast<int>(panel_->reading().links.size());
    }
    // A link is no QObject, so Qt cannot find its interface through one; the panel's interface
    // registers it and finds it again by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return panel_ ? panel_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return panel_ ? QAccessible::queryAccessibleInterface(panel_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name:
            return link().shown;
        case QAccessible::Description:
            return anchorTarget();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return panel_ ? onScreen(panel_, panel_->linkRect(index_)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Link; }
    // Focus belongs to the panel widget as a whole. A link counts as focused only while the panel
    // has the focus and names this index as its focused link.
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!panel_ || !panel_->isVisible())
            state.invisible = true;
        state.linked = true;
        state.focusable = panel_ && panel_->focusPolicy() != Qt::NoFocus;
        state.focused = panel_ && panel_->hasFocus() && panel_->focusedLink() == index_;
        return state;
    }

    // The caller turns the void pointer straight back into the requested interface type. With
    // several base classes these lie at different addresses, so the cast to the exact base must
    // happen here.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::HyperlinkInterface)
            return static_cast<QAccessibleHyperlinkInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // Other action names are ignored, and so is a press that arrives after the link has gone.
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid())
            panel_->activateLink(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QString anchor() const override { return isValid() ? link().shown : QString(); }
    QString anchorTarget() const override {
        return isValid() ? fromUtf8(panel_->reading().links[static_cast<std::size_t>(index_)].target)
                         : QString();
    }
    int startIndex() const override { return isValid() ? link().begin : -1; }
    int endIndex() const override { return isValid() ? link().end : -1; }

private:
    // Requires isValid(), as the index is not checked here. The panel's text is converted anew on
    // each call, so the link is returned by value, not as a reference into the temporary.
    PanelText::Link link() const { return panelText(*panel_).links[static_cast<std::size_t>(index_)]; }

    QPointer<MarkupPanel> panel_;
    int index_;
};

// The markup panel as a static text: its name and text are what it shows, one line per
// paragraph, and each link is a child that can be pressed.
class MarkupPanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MarkupPanelAccessible(MarkupPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    // The registered links belong to Qt's accessibility registry, not to this object, so they have
    // to be removed explicitly.
    ~MarkupPanelAccessible() override { dropLinks(); }

    // A name set on the widget wins over the panel's text.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return panelText(*panel()).text;
        return QAccessibleWidget::text(kind);
    }

    // Counts links, not child widgets, and comes from the current reading, so it is right even
    // before the link objects are brought up to date.
    int childCount() const override { return static_cast<int>(panel()->reading().links.size()); }
    // The range is checked against the current reading; syncLinks() then leaves exactly one id per
    // link, which makes the lookup valid.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        syncLinks();
        return QAccessible::accessibleInterface(linkIds_[static_cast<std::size_t>(index)]);
    }
    // Comparing pointers works because child() hands out the same registered object until the
    // links are rebuilt.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    // The point is in screen coordinates, as are the links' rectangles. The first link that
    // contains it wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* link = child(i); link->rect().contains(x, y))
                return link;
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Read only: no caret and no selection.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // Out-of-range offsets are clamped, and a negative end means the end of the text. With 10
    // units, (4, -1) gives the last six, while (4, 2) gives an empty string because the end is
    // raised to 4.
    QString text(int startOffset, int endOffset) const override {
        const QString all = panelText(*panel()).text;
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = endOffset < 0 ? static_cast<int>(all.size())
                                  : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(panelText(*panel()).text.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    MarkupPanel* panel() const { return static_cast<MarkupPanel*>(widget()); }

    // The link children follow the panel's text: new ones for a changed text, and no more
    // than the text has.
    void syncLinks() const {
        // Comparing text and link count is enough: a link object stores only its index, so a
        // changed target under the same text is read from the panel without a rebuild.
        const std::string& text = panel()->reading().text;
        if (linksText_ == text && linkIds_.size() == panel()->reading().links.size())
            return;
        // The old ids must go before new ones are added, or indexes into linkIds_ would no longer
        // match the link numbers.
        dropLinks();
        linksText_ = text;
        for (int i = 0; i < childCount(); ++i)
            linkIds_.push_back(
                QAccessible::registerAccessibleInterface(new MarkupLinkAccessible(panel(), i)));
    }
    void dropLinks() const {
        // Deleting by id also destroys the interface object.
        for (const QAccessible::Id id : linkIds_)
            QAccessible::deleteAccessibleInterface(id);
        linkIds_.clear();
    }

    // Mutable because Qt's queries are const, yet child() may have to rebuild this cache.
    mutable std::string linksText_;
    mutable std::vector<QAccessible::Id> linkIds_;
};

// A bar that draws a line of text: a screen reader reads that line as its value, never a
// percentage of the bar's own scale.
class SpokenBarAccessible : public QAccessibleWidget {
public:
    explicit SpokenBarAccessible(QWidget* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text kind) const override {
        // The line is also given as the description, unless the widget has its own, because
        // setSpokenValue() announces its changes as description changes.
        if (kind == QAccessible::Value ||
            (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty()))
            return widget()->property(kSpokenValueProperty).toString();
        return QAccessibleWidget::text(kind);
    }
};

// The order matters: a progress bar with both properties is read by its spoken value, not by its
// role. Returning null lets Qt go on to its other factories, so ordinary widgets keep their
// standard interfaces.
QAccessibleInterface* programAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (auto* panel = qobject_cast<MarkupPanel*>(widget))
        return new MarkupPanelAccessible(panel);
    if (widget->property(kSpokenValueProperty).isValid() && qobject_cast<QProgressBar*>(widget) != nullptr)
        return new SpokenBarAccessible(widget);
    if (const QVariant role = widget->property(kRoleProperty); role.isValid())
        return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
    return nullptr;
}

} // namespace

// The initializer of the static runs on the first call only.
void installProgramAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(programAccessible);
        return true;
    }();
    (void)installed;
}

void setAccessibleRole(QWidget* widget, int role) {
    installProgramAccessibility();
    widget->setProperty(kRoleProperty, role);
}

void setSpokenValue(QWidget* bar, const QString& text) {
    installProgramAccessibility();
    // Skips the announcement when the text is unchanged, so frequent updates do not make a screen
    // reader repeat itself. A first call with an empty text still goes through, as the property
    // must exist for the factory to choose the spoken interface.
    if (const QVariant spoken = bar->property(kSpokenValueProperty);
        spoken.isValid() && spoken.toString() == text)
        return;
    bar->setProperty(kSpokenValueProperty, text);
    // Sent after the property is stored, because a listener may read the text back at once.
    QAccessibleEvent changed(bar, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace quillarc
