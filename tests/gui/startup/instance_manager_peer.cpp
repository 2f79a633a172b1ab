// A small program for the single-instance tests, started as a real process next to others.
// It prints what happens to it, one line each, fields separated by tabs:
//
//   instance_manager_peer manager <program id> [parameters...]
//     InstanceManager alone, a later start notifying the first one.
//     Prints "check<TAB>0|1" (another instance runs), then, as the first instance,
//     "activate" and "parameters<TAB>0|1<TAB><parameter>..." for each later start.
//   instance_manager_peer program <batch processor 0|1> [parameters...]
//     The program object with AllowMultipleInstances off, its identifier "Quillarc".
//     Prints "start<TAB><StartProgram's result><TAB><InstanceWillBeClosed>", then "shown"
//     when its window appears and "newinstance<TAB>0|1<TAB><parameter>..." for each later start.
//
// A first instance runs until its standard input closes and then prints "end".

#include "gui/program/ProgramObject.h"
#include "gui/startup/InstanceManager.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

using quillarc::InstanceManager;
using quillarc::ProgramObject;

void print(const QStringList& fields) {
    std::fputs((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QString flag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

class ShowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            print({QStringLiteral("shown")});
        return QObject::eventFilter(watched, event);
    }
};

// Serves later starts until the test closes the standard input.
int runAsFirstInstance() {
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) > 0)
            return;
        input.setEnabled(false);
        // Signals of starts that were answered already are still queued.
        QCoreApplication::sendPostedEvents();
        print({QStringLiteral("end")});
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}

int runManager(const QString& programId, const QStringList& parameters) {
    QWidget window;
    InstanceManager manager(programId, &window);
    manager.NotifyOther = true;
    const bool otherRuns = manager.CheckOtherInstance(parameters);
    print({QStringLiteral("check"), flag(otherRuns)});
    if (otherRuns)
        return 0;
    QObject::connect(&manager, &InstanceManager::OnActivate, [] { print({QStringLiteral("activate")}); });
    QObject::connect(&manager, &InstanceManager::OnParameters, [](bool batch, const QStringList& received) {
        print(QStringList{QStringLiteral("parameters"), flag(batch)} + received);
    });
    return runAsFirstInstance();
}

int runProgram(bool batchProcessor, const QStringList& parameters) {
    QMainWindow window;
    ShowWatcher watcher;
    window.installEventFilter(&watcher);
    auto* program = new ProgramObject(&window);
    program->ProgID = "Quillarc";
    program->AllowMultipleInstances = false;
    program->EnableBatchProcessor = batchProcessor;
    program->ShowWarningIfAppIsNotExtracted = false;
    program->SplashScreenAutoShow = false;
    QObject::connect(program, &ProgramObject::OnNewInstance, [](bool batch, const QStringList& received) {
        print(QStringList{QStringLiteral("newinstance"), flag(batch)} + received);
    });
    const bool goesOn = program->StartProgram(parameters);
    print({QStringLiteral("start"), flag(goesOn), flag(program->InstanceWillBeClosed())});
    // A start that another instance took over must end by itself once the event loop runs.
    if (program->InstanceWillBeClosed())
        return QApplication::exec();
    return runAsFirstInstance();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("manager"))
        return runManager(arguments[2], arguments.mid(3));
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("program"))
        return runProgram(arguments[2] == QLatin1String("1"), arguments.mid(3));
    std::fputs("usage: instance_manager_peer manager <id> [parameters...] | program <0|1> [parameters...]\n",
               stderr);
    return 2;
}
