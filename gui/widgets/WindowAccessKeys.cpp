/*
 * Assigns keyboard access keys to the captions of a window, its tab pages and its menus. Each
 * caption is gathered as a text with a setter and a hint, so that buttons, labels, groups, tabs
 * and actions go through one assignment step. Captions that are reachable throughout the window
 * get their keys first; each tab page then chooses beside those, and each menu chooses on its own.
 * The small functions at the end convert between keyed and plain captions for callers that set
 * texts themselves.
 */
#include "gui/widgets/WindowAccessKeys.h"

#include "gui/layout/AccessKeys.h"
#include "gui/layout/CustomControls.h"
#include "gui/widgets/MultiLineButtons.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quillarc {

namespace {

// The setter captures a raw pointer to its widget or action, so an item must not outlive the call
// that gathered it.
struct Captioned {
    QString text;
    std::function<void(const QString&)> setText;
    QString hint;
};

// The hint is what follows the first underscore of the object name: "a_Save_As" gives "Save_As",
// and a name without an underscore gives an empty hint.
QString hintOf(const QObject* object) {
    const QString name = object->objectName();
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    return underscore >= 0 ? name.mid(underscore + 1) : QString();
}

// A control whose caption can carry a key, or nothing.
std::optional<Captioned> captioned(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // The tab bar's and the menu bar's own buttons carry no caption.
        if (button->text().isEmpty() || qobject_cast<QTabBar*>(button->parentWidget()) ||
            qobject_cast<QMenuBar*>(button->parentWidget()))
            return std::nullopt;
        // QAbstractButton::setText is not virtual, so a setText declared by the multi-line classes
        // is reached only through a pointer of their own type.
        std::function<void(const QString&)> set;
        if (auto* check = qobject_cast<MultiLineCheckBox*>(button))
            set = [check](const QString& text) { check->setText(text); };
        else if (auto* radio = qobject_cast<MultiLineRadioButton*>(button))
            set = [radio](const QString& text) { radio->setText(text); };
        else
            set = [button](const QString& text) { button->setText(text); };
        return Captioned{button->text(), set, hintOf(button)};
    }
    // Rich text is left out, also when Qt would detect it by itself, because a key marker would
    // land in the markup. The hint comes from the buddy, the control that the key leads to.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Only a label tied to a control does anything with a key.
        if (label->buddy() == nullptr || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return std::nullopt;
        return Captioned{label->text(), [label](const QString& text) { label->setText(text); },
                         hintOf(label->buddy())};
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (group->title().isEmpty())
            return std::nullopt;
        return Captioned{group->title(), [group](const QString& text) { group->setTitle(text); },
                         hintOf(group)};
    }
    return std::nullopt;
}

Captioned captionedAction(QAction* action) {
    // A menu's entry in the menu bar is named by the menu.
    const QObject* named = action->menu() != nullptr ? static_cast<QObject*>(action->menu()) : action;
    return {action->text(), [action](const QString& text) { action->setText(text); }, hintOf(named)};
}

// The tab page that holds the widget, below the window; null outside tab pages.
QWidget* tabPageOf(QWidget* widget, const QWidget* window) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page is a widget whose parent is
    // such a stack and whose grandparent is the tab widget. A stack used by itself does not count.
    // With nested tabs the walk upwards finds the innermost page.
    for (QWidget* at = widget; at != nullptr && at != window; at = at->parentWidget()) {
        QWidget* parent = at->parentWidget();
        if (qobject_cast<QStackedWidget*>(parent) != nullptr &&
            qobject_cast<QTabWidget*>(parent->parentWidget()))
            return at;
    }
    return nullptr;
}

// Gives the captions keys beside the ones taken, which receives theirs; returns whether a
// caption changed.
bool give(std::vector<Captioned>& items, std::u32string& taken) {
    // Existing markers are stripped first, so keys are chosen afresh from the plain texts instead
    // of adding a second marker.
    std::vector<AccessKeyCaption> captions;
    captions.reserve(items.size());
    for (const Captioned& item : items)
        captions.push_back({withoutAccessKey(item.text.toStdU32String()), item.hint.toStdU32String()});
    // The result is matched to the items by index, so both lists have to keep the same order.
    const std::vector<std::u32string> marked = assignAccessKeys(captions, taken);
    bool changed = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString text = QString::fromStdU32String(marked[i]);
        // Only a caption that differs is written back, which spares the widgets needless updates
        // and makes the return value meaningful.
        if (text != items[i].text) {
            items[i].setText(text);
            items[i].text = text;
            changed = true;
        }
    }
    return changed;
}

} // namespace

bool giveAccessKeys(QWidget* window) {
    // A window that is no QMainWindow, or whose menu widget is no QMenuBar, leaves bar null; both
    // menu steps are then skipped.
    auto* main = qobject_cast<QMainWindow*>(window);
    auto* bar = main != nullptr ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    std::vector<Captioned> windowWide;
    if (bar != nullptr) {
        for (QAction* action : bar->actions())
            if (!action->isSeparator() && !action->text().isEmpty())
                windowWide.push_back(captionedAction(action));
    }
    // Tab captions count as window-wide, even those of nested tab widgets. The hint comes from the
    // page's object name.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->tabText(i).isEmpty())
                windowWide.push_back({tabs->tabText(i),
                                      [tabs, i](const QString& text) { tabs->setTabText(i, text); },
                                      hintOf(tabs->widget(i))});
        }
    }
    std::map<QWidget*, std::vector<Captioned>> pages;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        std::optional<Captioned> item = captioned(widget);
        if (!item)
            continue;
        if (QWidget* page = tabPageOf(widget, window))
            pages[page].push_back(std::move(*item));
        else
            windowWide.push_back(std::move(*item));
    }
    std::u32string windowKeys;
    // This has to run before the pages, as it fills windowKeys with the keys that no page may
    // reuse.
    bool changed = give(windowWide, windowKeys);
    for (auto& [page, items] : pages) {
        // Each page starts from its own copy. If the window took F and E, two pages both avoid
        // these, yet both may use S, since only one of them is shown at a time. The order of the
        // map therefore does not matter.
        std::u32string pageKeys = windowKeys;
        // The call stands on the left of the || so that it runs even when changed is already true.
        changed = give(items, pageKeys) || changed;
    }
    // The menus of the menu bar and their submenus; not the bar's own overflow menu, which
    // shows the bar's entries with the bar's keys.
    std::vector<QMenu*> menus;
    if (bar != nullptr) {
        for (QAction* action : bar->actions())
            if (action->menu() != nullptr)
                menus.push_back(action->menu());
    }
    // The list grows while it is walked: submenus are appended and handled in a later round. An
    // index stays valid when the vector reallocates, where an iterator would not.
    for (std::size_t i = 0; i < menus.size(); ++i) {
        std::vector<Captioned> entries;
        for (QAction* action : menus[i]->actions()) {
            // A menu reachable from several entries is handled once, which also ends the loop if
            // menus refer to each other.
            if (action->menu() != nullptr &&
                std::find(menus.begin(), menus.end(), action->menu()) == menus.end())
                menus.push_back(action->menu());
            if (!action->isSeparator() && !action->text().isEmpty())
                entries.push_back(captionedAction(action));
        }
        // Starts empty because an open menu takes the keys itself, so its entries compete only
        // with one another.
        std::u32string menuKeys;
        changed = give(entries, menuKeys) || changed;
    }
    return changed;
}

QString captionKeepingKey(const QString& shown, const QString& caption) {
    // Lets a caller set the same caption again without losing its key: shown "&Save" with caption
    // "Save" stays "&Save". A different caption is returned as it is, without a key added.
    return captionWithoutKey(shown) == caption ? shown : caption;
}

QStringList captionsWithKeys(const QStringList& captions) {
    std::vector<AccessKeyCaption> plain;
    for (const QString& caption : captions)
        plain.push_back({caption.toStdU32String(), {}});
    // The captions compete only among themselves, without hints, and come back in their original
    // order.
    std::u32string taken;
    QStringList keyed;
    for (const std::u32string& marked : assignAccessKeys(plain, taken))
        keyed << QString::fromStdU32String(marked);
    return keyed;
}

QString visibleCaption(const QString& keyed) {
    return QString::fromStdString(withoutMnemonics(keyed.toStdString()));
}

// Strips with the same function as the assignment, so a keyed caption compares equal to the plain
// text it was made from.
QString captionWithoutKey(const QString& shown) {
    return QString::fromStdU32String(withoutAccessKey(shown.toStdU32String()));
}

} // namespace quillarc
