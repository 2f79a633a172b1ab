/*
 * Drives a SettingsObject over a temporary program folder and checks how its model's work reaches
 * the outside: reports come out as message boxes, notifications as Qt signals. The fixture writes
 * each signal as a short phrase into one list and each box into another, so a test can compare a
 * whole run in order. Its save listener adds a value to the document and its load listener reads
 * that value, which proves that listeners' data survives the stored file. The language table and
 * program folder outlive a test, so the destructor sets them again.
 */
#include "core/language/StringTable.h"
#include "core/storage/ConfigFolders.h"
#include "gui/settings/SettingsObject.h"
#include "gui/widgets/ModalSeam.h"
#include "tests/support/TestFiles.h"

#include <QDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace quillarc {
namespace {

struct ShownBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class SettingsObjectTest : public testing::Test {
protected:
    SettingsObjectTest() {
        LoadLanguage(0);
        test::fs::create_directories(folder_.path() / "program");
        setProgramFolderForTests(folder_.file("program"));
        settings.model().ProgName = "Quillarc";
        settings.model().setProgFileExtSettings("qks");
        settings.model().AddTab(14, "general");
        settings.model().AddCustomInput(0, 311, false, "digits", "0123456789", false, 0, -1);

        // Connected after the model has its tab and input, so nothing raised by that setup can
        // enter the list.
        QObject::connect(&settings, &SettingsObject::SaveSettingsRequested, [this](IniDocument& document) {
            signals.push_back(QStringLiteral("save"));
            document.WriteString("password", "length", "16");
        });
        QObject::connect(&settings, &SettingsObject::SettingsLoaded, [this](const IniDocument& document) {
            // The empty default makes a lost value visible: the entry would read "loaded " with
            // nothing after it, not "loaded 16".
            signals.push_back(QStringLiteral("loaded ") +
                              QString::fromStdString(document.ReadString("password", "length", "")));
        });
        QObject::connect(&settings, &SettingsObject::SettingsReset,
                         [this] { signals.push_back(QStringLiteral("reset")); });
        QObject::connect(
            &settings, &SettingsObject::CustomControlChanged,
            [this](int item, const std::string& text, std::int32_t value) {
                // Text and number are both kept, so typing 2468 into item 0 gives "change 0 2468
                // 2468".
                signals.push_back(
                    QStringLiteral("change %1 %2 %3").arg(item).arg(QString::fromStdString(text)).arg(value));
            });
        QObject::connect(&settings, &SettingsObject::SaveSettingsChanged,
                         [this] { signals.push_back(QStringLiteral("flags")); });
        QObject::connect(&settings, &SettingsObject::ProfilesChanged,
                         [this] { signals.push_back(QStringLiteral("profiles")); });
        QObject::connect(&settings, &SettingsObject::DialogRefreshRequested,
                         [this] { signals.push_back(QStringLiteral("refresh")); });
    }
    ~SettingsObjectTest() override {
        setProgramFolderForTests("");
        LoadLanguage(0);
    }

    test::TempFolder folder_;
    SettingsObject settings;
    QStringList signals;
    std::vector<ShownBox> boxes;
    // Declared last, so it is destroyed first, while the box list its lambda fills still exists. A
    // dialog of another kind fails the test and is closed with 0 as well.
    ScopedModalAnswerer answerer_{[this](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        EXPECT_NE(box, nullptr);
        if (box)
            boxes.push_back(ShownBox{box->windowTitle(), box->text(), box->icon()});
        return 0;
    }};
};

TEST_F(SettingsObjectTest, ReportsAreStandardMessagesAndNotificationsAreSignals) {
    // The folder is still empty, so loading fails. The signal list compared at the end starts with
    // "change", which shows that this failure sent no signal.
    EXPECT_FALSE(settings.model().LoadSettings("start.qks", true));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("At the moment, you do not have any stored settings."));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);

    settings.model().ChangeTextItem(0, "2468");
    EXPECT_TRUE(settings.model().SaveSettings(SettingsLocation::SystemFolder, "start.qks", true));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Information"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("The settings have been saved successfully."));
    EXPECT_EQ(boxes[1].icon, QMessageBox::Information);

    // The reset comes before the load so that the 2468 read afterwards has to come from the file.
    // The load leaves out the extension, and "start" still finds "start.qks".
    settings.model().ResetSettings();
    settings.model().setSaveWindowSize(false);
    EXPECT_TRUE(settings.model().LoadSettings("start", false));
    EXPECT_EQ(settings.model().GetItemText(0, ""), "2468");
    EXPECT_TRUE(settings.model().DeleteStoredSettings(false));
    EXPECT_EQ(boxes.size(), 2u) << "nothing shown without a report";

    EXPECT_EQ(signals.join(QStringLiteral(", ")),
              QStringLiteral(
                  "change 0 2468 2468, save, refresh, reset, flags, flags, loaded 16, refresh, profiles"));
}

TEST_F(SettingsObjectTest, ADifferentLanguageReloadsTheStringTable) {
    EXPECT_EQ(settings.Language(), 0);
    settings.setLanguage(kLanguageGerman);
    EXPECT_EQ(settings.Language(), kLanguageGerman);
    // Read after the switch. Being unlike "Error" shows that the table changed, and the box
    // caption must then equal this same string.
    const std::string german = Str(7);
    EXPECT_NE(german, "Error");

    EXPECT_FALSE(settings.model().LoadSettings("missing", true));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QString::fromStdString(german));
}

} // namespace
} // namespace quillarc
