#include "Dialogs.h"
#include "ProgramFilePath.h"
#include "UiText.h"
#include "ZipLaunch.h"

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
