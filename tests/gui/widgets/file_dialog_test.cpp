/*
 * Checks that one call, applyToolkitLanguage, moves both the default QLocale and Qt's own texts to
 * the program's language. One test walks through seven languages and asks for a translated heading
 * directly; the other opens a real file picker in German and reads the texts of its detail list.
 * That state belongs to the whole process, so the fixture puts English back after each test.
 */
#include "core/language/Languages.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/ToolkitLanguage.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <gtest/gtest.h>

namespace quillarc {
namespace {

// Tells an uninstalled catalogue apart from a switch that had no effect: for "de" it looks for
// qtbase_de.qm in Qt's translations folder.
bool toolkitTranslationInstalled(const char* name) {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") +
                             QString::fromLatin1(name) + QStringLiteral(".qm"));
}

// A text of the file dialog's list that the toolkit's translations carry.
QString sizeHeading() {
    // With no translator that knows this context and text, translate() returns the source text, so
    // "Size" also stands for "not translated".
    return QCoreApplication::translate("QFileSystemModel", "Size");
}

class ToolkitLanguageTest : public testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops halfway doesn't leave its language
    // to the next one.
    ~ToolkitLanguageTest() override { applyToolkitLanguage(kLanguageEnglish); }
};

TEST_F(ToolkitLanguageTest, FormatsAndTextsFollowEverySwitchOfTheProgramsLanguage) {
    const struct {
        int language;
        QLocale::Language locale;
        const char* translation;
        const char* sizeHeading; // null: any text but the English one
    } cases[] = {{kLanguageGerman, QLocale::German, "de", "Größe"},
                 {kLanguageRussian, QLocale::Russian, "ru", nullptr},
                 {kLanguagePolish, QLocale::Polish, "pl", nullptr},
                 {kLanguageSimplifiedChinese, QLocale::Chinese, "zh_CN", nullptr},
                 {kLanguageFrench, QLocale::French, "fr", nullptr},
                 {kLanguageSpanish, QLocale::Spanish, "es", nullptr},
                 {kLanguageEnglish, QLocale::English, nullptr, "Size"}};
    // English comes last, so its row proves that the texts return to "Size" after six other
    // languages.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        applyToolkitLanguage(c.language);
        // Checked before the catalogue is looked for, because number and date formats come from
        // QLocale itself and must follow even where the texts can't.
        EXPECT_EQ(QLocale().language(), c.locale);
        if (c.translation != nullptr && !toolkitTranslationInstalled(c.translation)) {
            // Debian ships them in qt6-translations-l10n, which the package recommends.
            std::printf("toolkit translation %s is not installed: its texts stay English\n", c.translation);
            continue;
        }
        if (c.sizeHeading != nullptr)
            EXPECT_EQ(sizeHeading().toStdString(), c.sizeHeading);
        else
            EXPECT_NE(sizeHeading().toStdString(), "Size");
    }
}

// What the detail list of a file picker shows for a file in one of its columns.
QString shownDetail(const QFileDialog& dialog, const QString& path, int column) {
    // "treeView" is the object name inside Qt's own file dialog. A native dialog has no such
    // child, and the placeholder returned below then shows up in the failed comparison.
    const auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (view == nullptr || files == nullptr)
        return QStringLiteral("<no detail list>");
    QModelIndex index = files->index(path, column);
    // An index belongs to one model. When the view sits on a proxy, the source index is mapped so
    // that the text is read through the model the view shows.
    if (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(view->model()))
        index = proxy->mapFromSource(index);
    return index.data().toString();
}

TEST_F(ToolkitLanguageTest, FilePickerListsSizesDatesAndTypesInTheProgramsLanguage) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    // Closing flushes the five bytes, so the size and the modification time read next are final.
    file.close();
    const QDateTime modified = QFileInfo(path).lastModified();

    applyToolkitLanguage(kLanguageGerman);
    QString size;
    QString date;
    QString type;
    const ScopedModalAnswerer answerer([&](QDialog& dialog) {
        const auto* picker = qobject_cast<QFileDialog*>(&dialog);
        if (picker == nullptr)
            return 0;
        // QFileSystemModel's columns are 0 name, 1 size, 2 type and 3 date modified.
        size = shownDetail(*picker, path, 1);
        type = shownDetail(*picker, path, 2);
        date = shownDetail(*picker, path, 3);
        // Rejecting the picker is what makes askOpenFileName return the empty string expected
        // below.
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_EQ(askOpenFileName(nullptr, {.title = QStringLiteral("Open"),
                                        .directory = folder.path(),
                                        .fileName = {},
                                        .filter = QStringLiteral("Text (*.txt)"),
                                        .defaultSuffix = QStringLiteral("txt")}),
              QString());

    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(size.toStdString(), german.formattedDataSize(5).toStdString());
    // The literal pins the German wording as well: "hello" is 5 bytes long.
    EXPECT_EQ(size.toStdString(), "5 Bytes");
    EXPECT_EQ(date.toStdString(), german.toString(modified, QLocale::ShortFormat).toStdString());
    // The shared MIME database's own name of the type in the default language.
    EXPECT_EQ(type.toStdString(), QMimeDatabase().mimeTypeForFile(path).comment().toStdString());
}

} // namespace
} // namespace quillarc
