/*
 * Starts the warning on a path and catches the message box it opens, so no user is needed. The
 * fixture's answerer copies caption, text and icon into a record and accepts the dialog. Each test
 * then compares that record and the returned flag.
 */
#include "core/language/Languages.h"
#include "core/language/StringTable.h"
#include "gui/startup/ZipLaunch.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/UiText.h"

#include <QDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace quillarc {
namespace {

struct ShownWarning {
    int count = 0;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class ZipWarningTest : public testing::Test {
protected:
    // German is loaded for each test and English put back afterwards, so later tests do not
    // inherit it.
    void SetUp() override { LoadLanguage(kLanguageGerman); }
    void TearDown() override { LoadLanguage(kLanguageEnglish); }

    ShownWarning shown;
    ScopedModalAnswerer answerer{[this](QDialog& dialog) {
        ++shown.count;
        shown.caption = dialog.windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            shown.text = box->text();
            shown.icon = box->icon();
        }
        return QDialog::Accepted;
    }};
};

TEST_F(ZipWarningTest, AStartFromTheArchiveWarnsOnceInTheCurrentLanguage) {
    EXPECT_TRUE(WarnIfRunFromZipFolder(QStringLiteral("/tmp/Setup.ZIP/quillarc")));
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.caption, uiText(3));
    EXPECT_EQ(shown.text, uiText(700));
    // Without this line, two empty strings would pass the comparison above.
    EXPECT_FALSE(shown.text.isEmpty());
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
}

TEST_F(ZipWarningTest, AnExtractedProgramStartsWithoutWarning) {
    EXPECT_FALSE(WarnIfRunFromZipFolder(QStringLiteral("/tmp/archive.zip.extracted/quillarc")));
    EXPECT_EQ(shown.count, 0);
}

} // namespace
} // namespace quillarc
