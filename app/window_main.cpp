#include "core/batch/BatchOptions.h"
#include "core/batch/BatchOutput.h"
#include "core/generator/RandomSource.h"
#include "core/language/StringTable.h"
#include "core/platform/CoreDumps.h"
#include "core/platform/ProgramFile.h"
#include "core/program/ProgramIdentity.h"
#include "core/program/ProgramStrings.h"
#include "core/storage/ConfigFolders.h"
#include "gui/program/ProgramObject.h"
#include "gui/window/MainWindow.h"
#include "resources/ProgramPictures.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

QtMessageHandler defaultMessageHandler = nullptr;

// Without XDG_RUNTIME_DIR (cron, ssh, su) Qt warns on standard error and falls back to a
// private folder of its own. A batch run keeps standard error for its own messages, so that
// scripts can tell a real failure from this notice.
void batchMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    defaultMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything else, so that no password or random block can ever end up in a dump.
    quillarc::disableCoreDumps();
    // Entries that the window writes name the command-line front that started it, if any.
    quillarc::adoptProgramFileFromFront();
    // glibc has read its tunables by now; the programs the window starts get the caller's.
    quillarc::restoreCallerTunables();
    // Help and version are answered before Qt looks for a display, so they work anywhere.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const std::optional<int> status = quillarc::answerEarlyAction(arguments, stdout, stderr))
        return *status;
    const bool batch = quillarc::isBatchStart(arguments);
#ifndef _WIN32
    if (quillarc::needsOffscreenPlatform(arguments, [](const char* name) { return std::getenv(name); }))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    if (batch)
        defaultMessageHandler = qInstallMessageHandler(batchMessageHandler);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(quillarc::kProgramIdentity.name.data(),
                                                       static_cast<qsizetype>(quillarc::kProgramIdentity.name.size())));
    QApplication::setOrganizationName(
        QString::fromUtf8(quillarc::kMakerFolder.data(), static_cast<qsizetype>(quillarc::kMakerFolder.size())));
    // Lets Wayland desktops match the window with the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tevrano.Quillarc"));
    // Decoding the icon's sizes is a fifth of a start's work; a batch run shows no window.
    if (!batch)
        QApplication::setWindowIcon(quillarc::programIcon());

    quillarc::ProgramStringsHook = quillarc::FillProgramStrings;
    // The random source exists before any window can ask it for a password.
    if (!quillarc::initProcessRandom()) {
        // A batch run may have nobody to click a message away.
        if (batch)
            return quillarc::reportError(stderr, quillarc::noSecureRandomMessage(), quillarc::kExitFailure);
        return quillarc::reportNoSecureRandom();
    }

    const auto window = quillarc::createMainWindows(QApplication::arguments().mid(1));
    // Another instance took the start over, or batch mode loaded its settings while the
    // program started and only prints what its options ask for: no window, and nothing saved.
    if (window->programObject->InstanceWillBeClosed())
        return 0;
    if (window->programObject->BatchMode())
        return window->runBatch();
    window->show();
    return QApplication::exec();
}
