/*
 * Applies the path check to the running program or to a given file; a match there shows string 700
 * as a warning.
 */
#include "Dialogs.h"
#include "UiText.h"
#include "ZipLaunch.h"

#include <QCoreApplication>

namespace quillarc {

bool IsRunFromZipFolder() {
    return IsRunFromZipFolder(QCoreApplication::applicationFilePath().toStdString());
}

bool WarnIfRunFromZipFolder(const QString& programFile) {
    if (!IsRunFromZipFolder(programFile.toStdString()))
        return false;
    ShowStandardMessage(MessageKind::Warning, uiText(700));
    return true;
}

} // namespace quillarc
