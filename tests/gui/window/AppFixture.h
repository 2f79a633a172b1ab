#pragma once

#include "core/language/StringTable.h"
#include "core/program/ProgramStrings.h"
#include "gui/program/ProgramObject.h"
#include "gui/window/HistoryDialog.h"
#include "gui/window/MainWindow.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace quillarc {

// Starts the windows as the program main does: main window, hidden history, then shown.
class AppFixture : public testing::Test {
protected:
    void SetUp() override {
        ProgramStringsHook = FillProgramStrings;
        LoadLanguage(0);
        prog = createMainWindows({});
        prog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(prog.get()));
    }
    void TearDown() override { prog.reset(); }

    HistoryDialog& history() const { return *prog->history(); }

    QStringList historyLines() const {
        return history().m_history->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString password() const;

    // Every test starts with its own, empty settings folder.
    test::TempFolder config;
    test::ScopedEnv configHome{"XDG_CONFIG_HOME", config.file("config")};
    std::unique_ptr<MainWindow> prog;
};

} // namespace quillarc
