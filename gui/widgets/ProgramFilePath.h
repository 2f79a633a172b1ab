#pragma once

#include "core/platform/ProgramFile.h"

#include <QCoreApplication>
#include <QString>

namespace quillarc {

// The program file that desktop entries, autostart entries, file associations and a restart
// name: the command-line front that started this window program, or this program itself.
inline QString programFilePath() {
    const std::string& front = programFileFromFront();
    return front.empty() ? QCoreApplication::applicationFilePath() : QString::fromStdString(front);
}

} // namespace quillarc
