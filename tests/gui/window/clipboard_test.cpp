// The clipboard holds a copied password as a secret for clipboard managers, and with the
// clearing option on it holds it only for a while: the password goes after the delay or when
// the program ends, while anything copied after it stays.
#include "core/storage/IniDocument.h"
#include "gui/settings/SettingsObject.h"
#include "tests/gui/window/AppFixture.h"

#include <QAction>
#include <QMimeData>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>

namespace quillarc {
namespace {

using namespace std::chrono_literals;

// The stored name of the option serves twice: setOption finds the settings item by it, and the
// storage test reads the saved file back with it.
constexpr std::string_view kClearKey = "clearclipboardafter30seconds";
constexpr std::string_view kNewPasswordKey = "createnewpasswordforclipboard";
// Long enough that a clear, had it been started, would have run.
constexpr int kWellPastTheDelayMs = 600;
// This is an upper limit for qWaitFor, which returns as soon as the clipboard is empty, so a
// passing test doesn't spend it.
constexpr int kPatienceMs = 10000;

QClipboard& clipboard() {
    return *QGuiApplication::clipboard();
}

class ClipboardTest : public AppFixture {
protected:
    void SetUp() override {
        // At 50 ms a clear comes quickly, and the 600 ms wait is twelve times as long, which
        // leaves room for a slow machine.
        MainWindow::setClipboardClearDelayForTests(50ms);
        AppFixture::SetUp();
        // The clipboard belongs to the application, not to a test, so text left by an earlier test
        // could otherwise pass for a fresh copy.
        clipboard().clear();
    }
    void TearDown() override {
        AppFixture::TearDown();
        // The delay is set through the class, not through one window, so it would carry over into
        // later tests. This also undoes the hour that the closing test sets.
        MainWindow::setClipboardClearDelayForTests(30s);
    }

    SettingsModel& model() const { return prog->programObject->settings().model(); }

    // Through the item the settings dialog changes, found by its stored key.
    void setOption(std::string_view key, bool on) const {
        const auto& items = model().items();
        const auto item = std::find_if(items.begin(), items.end(),
                                       [key](const SettingsItem& entry) { return entry.key == key; });
        // A failed ASSERT leaves only this function. The calling test runs on, but is still
        // reported as failed under the key streamed here.
        ASSERT_NE(item, items.end()) << key;
        // The distance from the start of the list is the item number that ChangeCheckItem takes.
        model().ChangeCheckItem(static_cast<int>(item - items.begin()), on);
    }
    void setClearing(bool on) const { setOption(kClearKey, on); }

    // Returns what reached the clipboard, not what the password box shows, so that a test can
    // compare the two.
    QString copy() const {
        prog->bt_clipboard->click();
        return clipboard().text();
    }
};

TEST_F(ClipboardTest, CopiedPasswordIsMarkedSecretForClipboardManagers) {
    const QString copied = copy();
    ASSERT_FALSE(copied.isEmpty());
    EXPECT_EQ(copied, password());
    const QMimeData* data = clipboard().mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), password());
#ifdef Q_OS_WIN
    EXPECT_FALSE(
        data
            ->data(QStringLiteral(
                "application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\""))
            .isEmpty());
#else
    EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
#endif
}

TEST_F(ClipboardTest, AfterTheDelayOnlyOurOwnPasswordIsCleared) {
    struct Case {
        const char* name;
        bool clearing;
        const char* copiedLater; // by the user or another program; null for nothing
    };
    // The cases share one window, so each sets the option itself. The wait in the second case also
    // lets its delay run out before the third begins.
    for (const Case& c :
         {Case{"option on", true, nullptr}, Case{"option on, other text copied", true, "mine"},
          Case{"option off", false, nullptr}}) {
        SCOPED_TRACE(c.name);
        setClearing(c.clearing);
        const QString copied = copy();
        ASSERT_FALSE(copied.isEmpty());
        if (c.copiedLater)
            clipboard().setText(QString::fromLatin1(c.copiedLater));
        // A clear that should come can be polled for. That nothing happens can only be seen by
        // waiting until well after the delay.
        if (c.clearing && !c.copiedLater) {
            EXPECT_TRUE(QTest::qWaitFor([] { return clipboard().text().isEmpty(); }, kPatienceMs));
        } else {
            QTest::qWait(kWellPastTheDelayMs);
            EXPECT_EQ(clipboard().text(), c.copiedLater ? QString::fromLatin1(c.copiedLater) : copied);
        }
    }
}

TEST_F(ClipboardTest, ASecondCopyIsTheOneThatIsCleared) {
    // A new password for each copy: the clear must look for the latest one, not the first.
    setOption(kNewPasswordKey, true);
    setClearing(true);
    const QString first = copy();
    const QString second = copy();
    // If both copies were equal, a clear that looks for the first one would pass as well.
    ASSERT_NE(first, second);
    EXPECT_TRUE(QTest::qWaitFor([] { return clipboard().text().isEmpty(); }, kPatienceMs));
}

TEST_F(ClipboardTest, TurningTheOptionOffDropsAPendingClear) {
    test::TempFolder folder;
    const std::string optionOff = folder.file("off.qks");
    test::writeFile(optionOff, "[general]\r\nclearclipboardafter30seconds=0\r\n");
    struct Case {
        const char* name;
        std::function<void()> turnOff;
    };
    // Three ways to turn the option off, each run after a copy has been made with it on. The
    // loaded file holds nothing but this option, set to 0.
    for (const Case& c :
         {Case{"unchecked", [this] { setClearing(false); }},
          Case{"settings reset",
               [this] { prog->findChild<QAction*>(QStringLiteral("m_settings_reset"))->trigger(); }},
          Case{"settings loaded", [&] { ASSERT_TRUE(model().LoadSettings(optionOff, false)); }}}) {
        SCOPED_TRACE(c.name);
        setClearing(true);
        const QString copied = copy();
        c.turnOff();
        QTest::qWait(kWellPastTheDelayMs);
        EXPECT_EQ(clipboard().text(), copied);
    }
}

TEST_F(ClipboardTest, ClosingTheWindowClearsAPasswordThatIsStillOurs) {
    // The delay cannot run out during the test: only the closing can clear.
    MainWindow::setClipboardClearDelayForTests(1h);
    struct Case {
        const char* name;
        bool clearing;
        bool otherTextCopied;
        bool cleared;
    };
    for (const Case& c : {Case{"still ours", true, false, true}, Case{"other text copied", true, true, false},
                          Case{"option off", false, false, false}}) {
        SCOPED_TRACE(c.name);
        // The case before has closed the window, so it is shown again to give close() something to
        // do.
        prog->show();
        setClearing(c.clearing);
        const QString copied = copy();
        ASSERT_FALSE(copied.isEmpty());
        if (c.otherTextCopied)
            clipboard().setText(QStringLiteral("mine"));
        ASSERT_TRUE(prog->close());
        const QString kept = c.otherTextCopied ? QStringLiteral("mine") : copied;
        // A null QString compares equal to an empty one, so QString() stands for a cleared
        // clipboard.
        EXPECT_EQ(clipboard().text(), c.cleared ? QString() : kept);
    }
}

TEST_F(ClipboardTest, OptionIsStoredInTheGeneralSectionAndReadBack) {
    test::TempFolder folder;
    const std::string file = folder.file("clearing.qks");
    setClearing(true);
    ASSERT_TRUE(model().SaveSettings(SettingsLocation::ExplicitPath, file, false));
    IniDocument saved;
    saved.SetText(test::readFile(file));
    // The fallback "?" tells a missing key from one stored as "0".
    EXPECT_EQ(saved.ReadString("general", kClearKey, "?"), "1");

    // Resetting in between turns the option off, so only the loaded file can turn it on again.
    prog->findChild<QAction*>(QStringLiteral("m_settings_reset"))->trigger();
    EXPECT_FALSE(prog->passwordSettings().clearClipboardAfter30Seconds) << "off by default";
    ASSERT_TRUE(model().LoadSettings(file, false));
    EXPECT_TRUE(prog->passwordSettings().clearClipboardAfter30Seconds);
}

} // namespace
} // namespace quillarc
