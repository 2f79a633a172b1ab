/*
 * Exercises the history window: the list it keeps, the text file it saves and the font it picks.
 * Passwords enter the list through the main window or directly through Append, and a save then
 * passes through a file request, an overwrite question where a file exists, and a message where
 * writing fails. SaveAnswers stands in for the user at each of these points and records what was
 * asked, so it has to exist before the save is started. The last test leaves the file request to
 * the real picker instead and looks at which files that leaves behind.
 */
#include "core/storage/ConfigFolders.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/WindowAccessKeys.h"
#include "tests/gui/window/AppFixture.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <filesystem>

namespace quillarc {
namespace {

// A file that can't be opened gives a marker instead of empty bytes, so it can't be mistaken for
// the empty file that a cleared list is saved as.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Expected texts are written with "\n"; on Windows the saved file has "\r\n" instead, so "a\n" is
// compared as "a\r\n".
QByteArray nativeLines(const QByteArray& lfText) {
#ifdef _WIN32
    QByteArray text = lfText;
    return text.replace("\n", "\r\n");
#else
    return lfText;
#endif
}

// Answers the save dialog with a path and the overwrite question with yes or no, and
// records what was asked.
class SaveAnswers {
public:
    // The first callback answers dialogs that run modally, the second answers the request for a
    // file name. The same path is given to each request, and an empty path counts as a cancelled
    // picker.
    SaveAnswers(QString path, bool overwrite)
        : answerer_(
              [this, overwrite](QDialog& dialog) {
                  // Message boxes are told apart first, because they have no yes and no buttons
                  // under the names used below.
                  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                      messages << box->text();
                      return 0;
                  }
                  // A dialog without the prompt label still adds an empty entry, so the number of
                  // questions stays right.
                  auto* prompt = dialog.findChild<QLabel*>(QStringLiteral("la_prompt"));
                  questions << (prompt ? prompt->text() : QString());
                  captions << dialog.windowTitle();
                  dialog
                      .findChild<QPushButton*>(overwrite ? QStringLiteral("bt_yes") : QStringLiteral("bt_no"))
                      ->click();
                  // The click has already finished the dialog, so its result is the answer that
                  // the button stands for.
                  return dialog.result();
              },
              [this, path](const SaveFileRequest& request) {
                  requests.push_back(request);
                  return path;
              }) {}

    QStringList messages;
    QStringList questions;
    QStringList captions;
    std::vector<SaveFileRequest> requests;

private:
    // Declared last, so it is destroyed first: the callbacks write into the lists above and must
    // be gone before those are.
    ScopedModalAnswerer answerer_;
};

class HistoryTest : public AppFixture {
protected:
    QTemporaryDir folder;
    QString file(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

TEST_F(HistoryTest, ListsPasswordsOldestFirstAndShowsModeless) {
    // The window has made one password before the test starts, so the expected list begins with it
    // and ends up with four.
    QStringList made{prog->ed_pw->text()};
    for (int i = 0; i < 3; ++i) {
        prog->CreatePW();
        made << prog->ed_pw->text();
    }
    EXPECT_EQ(historyLines(), made);

    prog->m_history->trigger();
    EXPECT_TRUE(history().isVisible());
    EXPECT_FALSE(history().isModal());
    EXPECT_EQ(history().windowTitle(), QStringLiteral("History"));
    EXPECT_EQ(captionWithoutKey(history().bt_save->text()), QStringLiteral("Save..."));
    EXPECT_EQ(captionWithoutKey(history().la_history->text()),
              QStringLiteral("Recently generated Passwords"));

    history().bt_close->click();
    EXPECT_FALSE(history().isVisible());
    EXPECT_EQ(historyLines(), made) << "closing keeps the list";
}

TEST_F(HistoryTest, SavesWhatTheUserSeesAsUtf8WithoutMark) {
    // Drops the password made at the start, so that the file holds only the three lines of this
    // test.
    history().bt_clearClick();
    history().Append("pässwörd€");
    // insertPlainText writes at the cursor, so the cursor goes to the end first. The typed text
    // has no line break of its own, yet is expected on a line between the two appended passwords.
    history().m_history->moveCursor(QTextCursor::End);
    history().m_history->insertPlainText(QStringLiteral("typed by the user"));
    history().Append("Z9!");

    SaveAnswers answers(file("list.txt"), true);
    history().bt_save->click();
    // Compared as bytes: ä is C3 A4, ö is C3 B6 and € is E2 82 AC. A byte order mark in front
    // would make the comparison fail.
    EXPECT_EQ(readAll(file("list.txt")),
              nativeLines("p\xC3\xA4ssw\xC3\xB6rd\xE2\x82\xAC\ntyped by the user\nZ9!\n"));
    EXPECT_TRUE(answers.questions.isEmpty()) << "a new file needs no question";

    ASSERT_EQ(answers.requests.size(), 1u);
    const SaveFileRequest& request = answers.requests.front();
    EXPECT_EQ(request.fileName, QStringLiteral("Passwords"));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(request.filter, QStringLiteral("Text Files (*.txt)"));
    EXPECT_EQ(request.title, QStringLiteral("Save as Text File"));
}

TEST_F(HistoryTest, ClearThenSaveWritesAnEmptyFile) {
    history().bt_clear->click();
    EXPECT_TRUE(history().m_history->toPlainText().isEmpty());
    SaveAnswers answers(file("empty.txt"), true);
    history().bt_saveClick();
    ASSERT_TRUE(QFile::exists(file("empty.txt")));
    EXPECT_EQ(QFileInfo(file("empty.txt")).size(), 0);
}

TEST_F(HistoryTest, OverwriteAsksFirstAndNoLeavesTheFileAlone) {
    writeAll(file("old.txt"), "old content");
    {
        // The inner block removes this answerer, which says no, before the one that says yes is
        // installed.
        SaveAnswers answers(file("old.txt"), false);
        history().bt_saveClick();
        ASSERT_EQ(answers.questions.size(), 1);
        EXPECT_EQ(answers.captions.constFirst(), QStringLiteral("Confirmation"));
        EXPECT_TRUE(
            answers.questions.constFirst().startsWith(QStringLiteral("This file already exists:\n\n")));
        // The question shows the path as the platform writes it, with backslashes on Windows, so
        // the expected path is converted too.
        EXPECT_TRUE(answers.questions.constFirst().contains(QDir::toNativeSeparators(file("old.txt"))));
        EXPECT_TRUE(
            answers.questions.constFirst().endsWith(QStringLiteral("\n\nShould the file be overwritten?")));
    }
    EXPECT_EQ(readAll(file("old.txt")), QByteArray("old content"));

    SaveAnswers yes(file("old.txt"), true);
    history().bt_saveClick();
    EXPECT_EQ(readAll(file("old.txt")), nativeLines(prog->ed_pw->text().toUtf8() + "\n"));
    EXPECT_TRUE(yes.messages.isEmpty());
}

#ifndef _WIN32
// A list of passwords is for its owner only, whatever stood where it is saved; a link there
// is replaced, and the file it pointed to keeps its bytes and its permissions.
TEST_F(HistoryTest, SavedListIsReadableByItsOwnerOnly) {
    namespace fs = std::filesystem;
    using enum fs::perms;
    const auto native = [](const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); };
    // These are permissions 0644. The saved list must end up with 0600, so neither an existing
    // file nor a link target may pass its own on.
    const fs::perms readable = owner_read | owner_write | group_read | others_read;
    enum class Before { Nothing, ReadableFile, LinkToReadableFile };
    for (const Before before : {Before::Nothing, Before::ReadableFile, Before::LinkToReadableFile}) {
        SCOPED_TRACE(static_cast<int>(before));
        const QString target =
            file("list") + QString::number(static_cast<int>(before)) + QStringLiteral(".txt");
        const QString elsewhere = file("elsewhere.txt");
        QFile::remove(elsewhere);
        if (before == Before::ReadableFile) {
            writeAll(target, "old list");
            fs::permissions(native(target), readable);
        } else if (before == Before::LinkToReadableFile) {
            writeAll(elsewhere, "not a list");
            fs::permissions(native(elsewhere), readable);
            // The first argument is the file pointed to, the second is the link itself, which
            // stands where the list will be saved.
            fs::create_symlink(native(elsewhere), native(target));
        }

        SaveAnswers answers(target, true);
        history().bt_saveClick();
        EXPECT_TRUE(answers.messages.isEmpty());
        // symlink_status looks at the link itself. Plain status would follow it and report a
        // regular file even if the link were still there.
        const fs::file_status saved = fs::symlink_status(native(target));
        EXPECT_TRUE(fs::is_regular_file(saved)) << "a link is replaced, not written through";
        // Both sides are cast to numbers so that a failure prints readable values; the mask keeps
        // just the read, write and execute bits.
        EXPECT_EQ(static_cast<unsigned>(saved.permissions() & all),
                  static_cast<unsigned>(owner_read | owner_write));
        EXPECT_EQ(readAll(target), nativeLines(prog->ed_pw->text().toUtf8() + "\n"));
        if (before == Before::LinkToReadableFile) {
            EXPECT_EQ(readAll(elsewhere), QByteArray("not a list"));
            EXPECT_EQ(static_cast<unsigned>(fs::status(native(elsewhere)).permissions() & all),
                      static_cast<unsigned>(readable));
        }
    }
}
#endif

TEST_F(HistoryTest, CancelledDialogWritesNothing) {
    // The empty path plays a user who cancels the picker.
    SaveAnswers answers(QString(), true);
    history().bt_saveClick();
    EXPECT_EQ(answers.requests.size(), 1u);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(HistoryTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
    // A folder where the file should be cannot be replaced by a file.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("taken.txt/inside")));
    SaveAnswers replace(file("taken.txt"), true);
    history().bt_saveClick();
    ASSERT_EQ(replace.messages.size(), 1);
    EXPECT_TRUE(replace.messages.constFirst().startsWith(QStringLiteral("This file could not be deleted:")));
    // The nested folder shows that the attempt to replace "taken.txt" has removed nothing below
    // it.
    EXPECT_TRUE(QFileInfo(file("taken.txt/inside")).isDir());

    // Nor can a file be made below something that is no folder.
    writeAll(file("plain.txt"), "x");
    // The earlier answerer is still alive here. The newer one takes over, which is why the message
    // is looked for in its list.
    SaveAnswers create(file("plain.txt/new.txt"), true);
    history().bt_saveClick();
    ASSERT_EQ(create.messages.size(), 1);
    EXPECT_TRUE(create.messages.constFirst().startsWith(QStringLiteral("File could not be created.")));
}

// Every character as wide as the next, the point of a fixed-pitch face: I, l and 1 or O and 0
// then stand apart. (Asked of the glyphs, since font databases do not flag every such face.)
bool looksFixedPitch(const QFont& font) {
    const QFontMetrics metrics(font);
    // W is among the widest letters of a proportional font and I, l and the point among the
    // narrowest, so such a font fails at the first narrow one.
    const int width = metrics.horizontalAdvance(QLatin1Char('W'));
    for (const QChar c : QStringLiteral("Il1O0i.m"))
        if (metrics.horizontalAdvance(c) != width)
            return false;
    // A font that reports no width at all would pass the loop with 0 equal to 0, so it is ruled
    // out here.
    return width > 0;
}

TEST_F(HistoryTest, ListUsesTheFirstInstalledFixedPitchFontAtTheLabelsHeight) {
    const int reference = QFontMetrics(history().la_history->font()).height();
    // FreeMono is passed first but Courier New is expected, so the result can't come from the
    // order of this argument.
    const QFont chosen =
        chooseHistoryFont(reference, {QStringLiteral("FreeMono"), QStringLiteral("Courier New")});
    EXPECT_EQ(chosen.family(), QStringLiteral("Courier New")) << "the list's order decides, not the system's";
    EXPECT_GE(QFontMetrics(chosen).height(), reference);
    // The chosen size is the smallest that reaches the label's height: one point less must fall
    // below it.
    QFont smaller = chosen;
    smaller.setPointSize(chosen.pointSize() - 1);
    EXPECT_LT(QFontMetrics(smaller).height(), reference);
}

TEST_F(HistoryTest, ListFallsBackToTheSystemsFixedPitchFontWhenNoneOfTheListIsInstalled) {
    const int reference = QFontMetrics(history().la_history->font()).height();
    // A bare system: of the list's families, none; only a proportional one.
    const QFont fallback = chooseHistoryFont(reference, {QStringLiteral("DejaVu Sans")});
    EXPECT_TRUE(looksFixedPitch(fallback)) << QFontInfo(fallback).family().toStdString();
    // Checks the helper itself: if it called the proportional label font fixed-pitch too, the
    // check above would prove nothing.
    EXPECT_FALSE(looksFixedPitch(history().la_history->font())) << "the test tells the two kinds apart";
    EXPECT_GE(QFontMetrics(fallback).height(), reference);
    QFont smaller = fallback;
    smaller.setPointSize(fallback.pointSize() - 1);
    EXPECT_LT(QFontMetrics(smaller).height(), reference);

    // And the list itself, whichever families this machine has.
    EXPECT_TRUE(looksFixedPitch(history().m_history->font()))
        << QFontInfo(history().m_history->font()).family().toStdString();
}

// The toolkit's file dialog remembers its folders in a settings file of its own; the program
// keeps that file among its own settings, which "Delete Settings" removes entirely.
TEST_F(HistoryTest, TheRealSavePickerLeavesNothingOutsideTheProgramsSettings) {
    const QString xdgConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString homeConfig = QDir::homePath() + QStringLiteral("/.config");
    // Left over from an earlier run, such a file would be taken for one that this test has
    // written.
    for (const QString& place : {xdgConfig, homeConfig})
        QFile::remove(place + QStringLiteral("/QtProject.conf"));
    SettingsModel& settings = prog->programObject->settings().model();
    // The cleaned path has no trailing slash. The checks below add one, so a sibling folder whose
    // name merely begins the same way doesn't count as inside.
    const QString programFolder = QDir::cleanPath(QString::fromStdString(GetConfigFolder(settings.ProgName)));
    ASSERT_TRUE(programFolder.startsWith(xdgConfig + QLatin1Char('/')));

    {
        // Only dialogs are answered here, with no callback for the file request as in SaveAnswers,
        // so the toolkit's own picker opens.
        ScopedModalAnswerer answerer([this](QDialog& dialog) {
            auto* picker = qobject_cast<QFileDialog*>(&dialog);
            if (picker == nullptr)
                return 0;
            picker->selectFile(file("picked.txt"));
            // QFileDialog declares accept() protected while QDialog has it public. The call
            // through the base is virtual, so it still runs the picker's version.
            static_cast<QDialog*>(picker)->accept();
            return picker->result();
        });
        history().bt_saveClick();
    }
    ASSERT_TRUE(QFile::exists(file("picked.txt"))) << "the real picker was answered";

    // Hidden files are listed as well, since a settings file may begin with a point.
    const auto filesBelow = [](const QString& top) {
        QStringList files;
        QDirIterator it(top, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    };
    for (const QString& written : filesBelow(xdgConfig))
        EXPECT_TRUE(written.startsWith(programFolder + QLatin1Char('/'))) << written.toStdString();
    EXPECT_FALSE(QFile::exists(homeConfig + QStringLiteral("/QtProject.conf")));

    ASSERT_TRUE(settings.DeleteStoredSettings(false));
    // An empty list means that deleting the settings has also removed what the picker stored.
    EXPECT_EQ(filesBelow(xdgConfig), QStringList());
}

} // namespace
} // namespace quillarc
