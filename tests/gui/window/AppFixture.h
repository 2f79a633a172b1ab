#pragma once

#include "OrbProgObj.h"
#include "ProgramStrings.h"
#include "SprResGlobal.h"
#include "TestFiles.h"
#include "u_dialog_history.h"
#include "u_prog.h"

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

    Tdialog_history& history() const { return *prog->history(); }

    QStringList historyLines() const {
        return history().m_history->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString password() const;

    // Every test starts with its own, empty settings folder.
    test::TempFolder config;
    test::ScopedEnv configHome{"XDG_CONFIG_HOME", config.file("config")};
    std::unique_ptr<Tprog> prog;
};

} // namespace quillarc
