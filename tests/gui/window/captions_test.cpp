// No window shows a caption of its own making: every visible caption of every top-level
// window is a string-table entry of the current language, possibly with the decorations the
// windows add (a sample in brackets, "..."). New windows are covered as soon as they exist.
#include "core/language/Languages.h"
#include "core/program/ProgramTexts.h"
#include "gui/widgets/WindowAccessKeys.h"
#include "tests/gui/window/AppFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <map>
#include <set>
#include <vector>

namespace quillarc {
namespace {

// The texts a window may show: string-table entries, and the names and links that come
// from the program's identity and the maker's catalogue.
std::set<QString> allowedTexts(const ProgramObject& program) {
    std::set<QString> texts{program.title()};
    for (const std::string& entry : StringTable) {
        if (!entry.empty())
            texts.insert(QString::fromStdString(entry));
    }
    for (const CatalogueEntry& entry : makerCatalogue(program.Language()))
        texts.insert(QString::fromStdString(catalogueCaption(entry)));
    return texts;
}

bool fromTable(QString caption, const std::set<QString>& table) {
    caption = captionWithoutKey(caption);
    if (caption.isEmpty() || table.contains(caption))
        return true;
    // A web link followed by its description from the table.
    const qsizetype dash = caption.indexOf(QStringLiteral(" - "));
    if (dash > 0 && table.contains(caption.mid(dash + 3)))
        return true;
    if (caption.endsWith(QStringLiteral("...")) && table.contains(caption.chopped(3)))
        return true;
    // The strength line: an entry with a figure for %1 and another entry for %2.
    for (const QString& entry : table) {
        if (!entry.contains(QStringLiteral("%1")) || !entry.contains(QStringLiteral("%2")))
            continue;
        QString pattern = QRegularExpression::escape(entry);
        pattern.replace(QStringLiteral("\\%1"), QStringLiteral("[0-9]+[.,][0-9]"));
        pattern.replace(QStringLiteral("\\%2"), QStringLiteral("(.+)"));
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(caption);
        if (match.hasMatch() && table.contains(match.captured(1)))
            return true;
    }
    // A fixed sample in brackets after the caption: " (A-Z)" or, in Chinese, "（A-Z）".
    for (const auto& [open, close] : {std::pair{QStringLiteral(" ("), QStringLiteral(")")},
                                      std::pair{QStringLiteral("（"), QStringLiteral("）")}}) {
        const qsizetype at = caption.lastIndexOf(open);
        if (at > 0 && caption.endsWith(close) && table.contains(caption.left(at)))
            return true;
    }
    return false;
}

QStringList visibleCaptions(QWidget* window) {
    QStringList captions{window->windowTitle()};
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : std::as_const(widgets)) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            captions << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            captions << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            captions << group->title();
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                captions << tabs->tabText(i);
        } else if (auto* menu = qobject_cast<QMenu*>(widget))
            captions << menu->title();
        const auto actions = widget->actions();
        for (const QAction* action : actions) {
            if (!action->isSeparator())
                captions << action->text();
        }
    }
    return captions;
}

class CaptionsTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override { ProgramStringsHook = FillProgramStrings; }
    void TearDown() override { LoadLanguage(kLanguageEnglish); }
};

TEST_P(CaptionsTest, EveryWindowTakesItsCaptionsFromTheTable) {
    const int language = GetParam();
    const auto prog = createMainWindows({});
    prog->programObject->ApplyLanguage(language);
    prog->LanguageChange(language);
    prog->show();
    prog->m_history->trigger();
    prog->programObject->settings().ShowSettingsDialog(7002);

    const std::set<QString> table = allowedTexts(*prog->programObject);
    int checked = 0;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        for (const QString& caption : visibleCaptions(window)) {
            EXPECT_TRUE(fromTable(caption, table))
                << "\"" << caption.toStdString() << "\" in " << window->metaObject()->className();
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionsTest,
                         testing::Values(kLanguageEnglish, kLanguageGerman, kLanguageSimplifiedChinese),
                         [](const testing::TestParamInfo<int>& param) { return LanguageCode(param.param); });

TEST(LanguageChange, RelabelsEveryOpenWindowAsAFreshStartWould) {
    ProgramStringsHook = FillProgramStrings;
    LoadLanguage(kLanguageEnglish);
    const auto switched = createMainWindows({});
    switched->show();
    switched->m_history->trigger();
    const QString password = switched->ed_pw->text();

    switched->programObject->ApplyLanguage(kLanguageRussian);
    switched->LanguageChange(kLanguageRussian);
    const auto fresh = createMainWindows({});
    fresh->programObject->ApplyLanguage(kLanguageRussian);
    fresh->LanguageChange(kLanguageRussian);
    // With a password of the same settings, so that both show the same strength line.
    fresh->show();

    EXPECT_EQ(visibleCaptions(switched.get()), visibleCaptions(fresh.get()));
    EXPECT_EQ(visibleCaptions(switched->history()), visibleCaptions(fresh->history()));
    EXPECT_EQ(switched->history()->windowTitle(), QString::fromStdString(Str(18)));
    EXPECT_EQ(switched->ed_pw->text(), password) << "a new language makes no new password";
    LoadLanguage(kLanguageEnglish);
}

// The program as a user starts it in the language its language file names.
std::unique_ptr<MainWindow> startIn(const test::TempFolder& config, int language) {
    test::writeFile(config.path() / "config" / "Tevrano" / "Quillarc" / "lang.cfg",
                    "lang=" + LanguageIsoCode(language, false) + "\r\n");
    auto prog = createMainWindows({});
    prog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(prog.get()));
    EXPECT_EQ(prog->programObject->Language(), language);
    return prog;
}

TEST(LanguageChange, GivesTheMainWindowTheSizeAStartInThatLanguageGives) {
    ProgramStringsHook = FillProgramStrings;
    test::TempFolder config;
    const test::ScopedEnv configHome("XDG_CONFIG_HOME", config.file("config"));
    std::vector<int> languages;
    for (int ordinal = 0; ordinal < kLanguageCount; ++ordinal) {
        if (programLanguages().test(ordinal))
            languages.push_back(LanguageNumberOf(ordinal));
    }
    std::map<int, QSize> startSize;
    std::set<int> widths;
    for (const int language : languages) {
        startSize[language] = startIn(config, language)->size();
        widths.insert(startSize[language].width());
    }
    // Otherwise a window that keeps its size would pass.
    ASSERT_GT(widths.size(), 1U);

    for (const int from : languages) {
        for (const int to : languages) {
            if (from == to)
                continue;
            const auto prog = startIn(config, from);
            // As the language tab of the settings window switches it.
            prog->programObject->settings().LanguageChosen(to);
            const std::string pair = LanguageCode(from) + " -> " + LanguageCode(to);
            EXPECT_EQ(prog->size(), startSize[to]) << pair;
            // Still so once the window has handled what the new captions posted, and nothing cut.
            QCoreApplication::processEvents();
            EXPECT_EQ(prog->size(), startSize[to]) << pair;
            for (const QCheckBox* box : {prog->cb_use_letters_uppercase, prog->cb_use_letters_lowercase,
                                         prog->cb_use_digits, prog->cb_use_specialcharacters})
                EXPECT_GE(box->width(), box->sizeHint().width()) << pair << ": " << box->text().toStdString();
        }
    }
    LoadLanguage(kLanguageEnglish);
}

} // namespace
} // namespace quillarc
