/*
 * Copies the constant program identity into the settings model; the settings extension set here is
 * what hasSettingsFileSuffix compares arguments with, so this has to run before sortCommandLine.
 */
#include "core/program/ProgramIdentity.h"

#include "core/settings/SettingsModel.h"

#include <string>

namespace quillarc {

void declareProgramIdentity(SettingsModel& model) {
    model.ProgName = std::string(kProgramIdentity.name);
    model.setProgFileExtSettings(std::string(kProgramIdentity.settingsExtension));
    model.EnableBatchProcessor = kProgramIdentity.batchRuns;
    model.TabFileAssociations = kProgramIdentity.fileAssociationsTab;
    model.TabAutoStart = kProgramIdentity.autostartTab;
    model.setSaveWindowSize(kProgramIdentity.saveWindowSize);
}

} // namespace quillarc
