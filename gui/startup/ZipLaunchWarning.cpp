/*
 * Connects the path check for ZIP folders to Qt strings, handing it paths as UTF-8, and puts up
 * the warning when it answers true.
 */
#include "gui/startup/ZipLaunch.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/ProgramFilePath.h"
#include "gui/widgets/UiText.h"

namespace quillarc {

bool IsRunFromZipFolder() {
    return IsRunFromZipFolder(programFilePath().toStdString());
}

bool WarnIfRunFromZipFolder(const QString& programFile) {
    if (!IsRunFromZipFolder(programFile.toStdString()))
        return false;
    ShowStandardMessage(MessageKind::Warning, uiText(700));
    return true;
}

} // namespace quillarc
