#include "OrbProgObj.h"
#include "ProgramPictures.h"
#include "ProgramStrings.h"
#include "RandomSource.h"
#include "SprResGlobal.h"
#include "u_prog.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillarc"));
    QApplication::setOrganizationName(QStringLiteral("Tevrano"));
    QApplication::setWindowIcon(quillarc::programIcon());

    // The random source exists before any window can ask it for a password.
    if (!quillarc::initProcessRandom()) {
        QMessageBox::critical(nullptr, QStringLiteral("Quillarc"),
                              QStringLiteral("The system offers no secure random numbers, so no password "
                                             "can be made safely."));
        return 1;
    }

    quillarc::ProgramStringsHook = quillarc::FillProgramStrings;
    const auto prog = quillarc::createMainWindows(QApplication::arguments().mid(1));
    // Batch mode did its work while the program started, or another instance took the start
    // over: no window, and nothing saved.
    if (prog->OrbProgObj->BatchMode() || prog->OrbProgObj->InstanceWillBeClosed())
        return 0;
    prog->show();
    return QApplication::exec();
}
