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

    // The random source exists before any window can ask it for a password.
    if (!quillarc::initProcessRandom()) {
        QMessageBox::critical(nullptr, QStringLiteral("Quillarc"),
                              QStringLiteral("The system offers no secure random numbers, so no password "
                                             "can be made safely."));
        return 1;
    }

    quillarc::ProgramStringsHook = quillarc::FillProgramStrings;
    quillarc::LoadLanguage(0);

    const auto prog = quillarc::createMainWindows();
    prog->show();
    return QApplication::exec();
}
