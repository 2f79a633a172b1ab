// What a screen reader finds in every window, in every language: a name for every control it
// can reach, the roles that tell what a window is, the information pages' text and links, and
// the strength bar read as its line.
#include "core/language/Languages.h"
#include "gui/widgets/InformationDialog.h"
#include "gui/widgets/MarkupPanel.h"
#include "gui/widgets/UiText.h"
#include "tests/gui/window/AppFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <map>

namespace quillarc {
namespace {

constexpr int kLanguages[] = {
    kLanguageEnglish, kLanguageGerman,  kLanguageSpanish, kLanguageSimplifiedChinese,
    kLanguageFrench,  kLanguageRussian, kLanguagePolish};

QString describe(QAccessibleInterface* node) {
    QObject* object = node->object();
    return QStringLiteral("%1 \"%2\" (role %3)")
        .arg(object != nullptr
                 ? object->objectName() + QLatin1Char(' ') + QLatin1String(object->metaObject()->className())
                 : QStringLiteral("(no object)"),
             node->text(QAccessible::Name))
        .arg(node->role());
}

void walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    visit(node);
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* child = node->child(i))
            walk(child, visit);
    }
}

// Every control that Tab or a screen reader can reach has a name; every markup panel reads its
// whole text and offers each link; no shown widget is a nameless filler that holds text.
void expectReadable(QWidget* window, const char* language) {
    SCOPED_TRACE(window->objectName().toStdString() + " in " + language);
    walk(QAccessible::queryAccessibleInterface(window), [](QAccessibleInterface* node) {
        const QAccessible::State state = node->state();
        if (state.invisible)
            return;
        if (state.focusable && !state.disabled) {
            EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty()) << describe(node).toStdString();
        }
        auto* panel = qobject_cast<MarkupPanel*>(node->object());
        if (panel == nullptr)
            return;
        EXPECT_EQ(node->role(), QAccessible::StaticText);
        QAccessibleTextInterface* text = node->textInterface();
        ASSERT_NE(text, nullptr);
        const QString shown = QString::fromStdString(panel->reading().text);
        EXPECT_EQ(text->text(0, text->characterCount()), shown);
        EXPECT_FALSE(shown.contains(QLatin1Char('<'))) << shown.toStdString();
        ASSERT_EQ(node->childCount(), static_cast<int>(panel->reading().links.size()));
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* link = node->child(i);
            EXPECT_EQ(link->role(), QAccessible::Link);
            EXPECT_EQ(link->parent(), node);
            EXPECT_FALSE(link->text(QAccessible::Name).isEmpty());
            ASSERT_NE(link->actionInterface(), nullptr);
            EXPECT_TRUE(
                link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            // A picture link is named by its address.
            const int begin = link->hyperlinkInterface()->startIndex();
            const QString linked =
                shown.mid(begin, link->hyperlinkInterface()->endIndex() - begin).simplified();
            EXPECT_EQ(linked.isEmpty() ? link->hyperlinkInterface()->anchorTarget() : linked,
                      link->text(QAccessible::Name));
        }
    });
}

// Walks the window once per page of each of its tab widgets, so that hidden pages are read too.
void expectEveryPageReadable(QWidget* window, const char* language) {
    expectReadable(window, language);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            expectReadable(window, language);
        }
    }
}

class AccessibilityTest : public AppFixture, public testing::WithParamInterface<int> {
protected:
    // The main window, the history, the Settings window and the information dialog, in the
    // language; returns its code.
    std::string openEveryWindowIn(int language) {
        prog->programObject->ApplyLanguage(language);
        prog->LanguageChange(language);
        prog->m_history->trigger();
        prog->programObject->settings().ShowSettingsDialog(7002);
        prog->programObject->infoDialog().ShowDialog(5000);
        return LanguageCode(language);
    }
};

TEST_P(AccessibilityTest, EveryWindowNamesItsControlsAndReadsItsTexts) {
    const std::string code = openEveryWindowIn(GetParam());

    QWidget* settings = nullptr;
    QWidget* info = prog->programObject->infoDialog().window();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("SOWindow"))
            settings = window;
    }
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(info, nullptr);

    EXPECT_EQ(QAccessible::queryAccessibleInterface(prog.get())->role(), QAccessible::Window);
    for (QWidget* dialog : {settings, info, static_cast<QWidget*>(prog->history())})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog)->role(), QAccessible::Dialog)
            << dialog->objectName().toStdString();

    // Both modes of the main window: the word options replace the character classes.
    expectReadable(prog.get(), code.c_str());
    prog->rb_words->click();
    expectReadable(prog.get(), code.c_str());
    expectReadable(prog->history(), code.c_str());
    expectEveryPageReadable(settings, code.c_str());
    expectEveryPageReadable(info, code.c_str());

    // The pictures are named too, though Tab does not reach them.
    auto* header = info->findChild<QWidget*>(QStringLiteral("headerimg"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(header)->role(), QAccessible::Graphic);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(header)->text(QAccessible::Name).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibilityTest, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<int>& param) { return LanguageCode(param.param); });

// The keys a window answers to as it shows now: visible captioned controls, tabs and the menu
// bar share them; every such caption has one and no two are alike.
void expectAccessKeys(QWidget* window, const std::string& where) {
    SCOPED_TRACE(where);
    std::map<int, QString> keys;
    const auto take = [&keys](const QString& caption) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        EXPECT_FALSE(key.isEmpty()) << "no key: " << caption.toStdString();
        if (key.isEmpty())
            return;
        const auto [at, fresh] = keys.emplace(key[0].toCombined(), caption);
        EXPECT_TRUE(fresh) << caption.toStdString() << " and " << at->second.toStdString() << " share "
                           << key.toString().toStdString();
    };
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        for (QAction* action : main->menuBar()->actions())
            take(action->text());
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button != nullptr && !button->text().isEmpty()) {
            take(button->text());
        } else if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->buddy() != nullptr)
            take(label->text());
        else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                take(tabs->tabText(i));
        }
    }
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        // The menu bar's overflow menu repeats the bar's entries.
        if (qobject_cast<QMenuBar*>(menu->parentWidget()) == nullptr &&
            qobject_cast<QMenu*>(menu->parentWidget()) == nullptr)
            continue;
        std::map<int, QString> entries;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || action->text().isEmpty() || !action->isVisible())
                continue;
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            EXPECT_FALSE(key.isEmpty()) << "no key: " << action->text().toStdString();
            if (!key.isEmpty()) {
                EXPECT_TRUE(entries.emplace(key[0].toCombined(), action->text()).second)
                    << action->text().toStdString() << " shares its key in " << menu->title().toStdString();
            }
        }
    }
}

TEST_P(AccessibilityTest, EveryWindowHasAccessKeysNoTwoAlike) {
    const std::string code = openEveryWindowIn(GetParam());

    expectAccessKeys(prog.get(), "main window in " + code);
    prog->rb_words->click();
    expectAccessKeys(prog.get(), "main window, words, in " + code);
    expectAccessKeys(prog->history(), "history in " + code);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != QLatin1String("SOWindow") &&
            window->objectName() != QLatin1String("InfoDialog"))
            continue;
        auto* tabs = window->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            expectAccessKeys(window, window->objectName().toStdString() + " page " + std::to_string(page) +
                                         " in " + code);
        }
    }
    // Alt and the key reach the control: the separator box in the word options.
    prog->activateWindow();
    QLineEdit* separator = prog->findChild<QLineEdit*>(QStringLiteral("ed_separator"));
    auto* label = prog->findChild<QLabel*>(QStringLiteral("la_separator"));
    ASSERT_NE(separator, nullptr);
    ASSERT_NE(label, nullptr);
    const QKeySequence key = QKeySequence::mnemonic(label->text());
    ASSERT_FALSE(key.isEmpty());
    // The test keyboard types Latin letters only.
    if (key[0].key() < 0x80) {
        QTest::keyClick(prog.get(), key[0].key(), key[0].keyboardModifiers());
        EXPECT_TRUE(separator->hasFocus()) << label->text().toStdString();
    }
}

TEST_F(AppFixture, TheStrengthBarReadsAsItsLine) {
    auto* bar = prog->findChild<QProgressBar*>(QStringLiteral("pb_strength"));
    auto* line = prog->findChild<QLabel*>(QStringLiteral("la_strength"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(line, nullptr);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(bar);
    EXPECT_EQ(node->text(QAccessible::Name), uiText(796));
    EXPECT_EQ(node->text(QAccessible::Value), line->text());
    // Not a percentage of the bar's own scale.
    EXPECT_EQ(node->valueInterface(), nullptr);

    prog->ed_pw->selectAll();
    QTest::keyClicks(prog->ed_pw, QStringLiteral("x"));
    EXPECT_EQ(node->text(QAccessible::Value), line->text());
    EXPECT_TRUE(line->text().contains(QStringLiteral("≈"))) << line->text().toStdString();
}

} // namespace
} // namespace quillarc
