#include "Languages.h"
#include "ProgramStrings.h"
#include "RandomSource.h"
#include "SprResGlobal.h"
#include "ToolkitLanguage.h"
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
    const quillarc::SystemLanguage system = quillarc::systemLanguage();
    const int language =
        quillarc::chooseStartLanguageNumber(quillarc::readStoredLanguage("Quillarc"), system.identifier,
                                            system.fallback, quillarc::programLanguages());
    quillarc::LoadLanguage(language);
    quillarc::applyToolkitLanguage(language);

    const auto prog = quillarc::createMainWindows(language);
    prog->show();
    return QApplication::exec();
}
