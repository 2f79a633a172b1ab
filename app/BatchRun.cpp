#include "BatchRun.h"

#include "BatchOptions.h"
#include "BatchOutput.h"
#include "CommandLine.h"
#include "KelQuillarc.h"
#include "PasswordSettings.h"
#include "SettingsModel.h"

namespace quillarc {

namespace {

// A batch run shows nothing and saves nothing; it only keeps what a loaded file sets in the
// main window's own controls.
class BatchNotifications final : public SettingsNotifications {
public:
    PasswordSwitches switches;

    void saveSettings(TDocINI& /*document*/) override {}
    void loadSettings(const TDocINI& document) override {
        // Read into a copy: a failure on the way leaves the switches as they were, like the
        // settings model's own values.
        PasswordSwitches loaded = switches;
        readPasswordSwitches(document, loaded);
        switches = std::move(loaded);
    }
    void resetSettings() override {}
    void customControlChange(int /*item*/, const std::string& /*text*/, std::int32_t /*value*/) override {}
    void saveSettingsChange() override {}
    void profilesChange() override {}
    void refreshDialogControls() override {}
    void report(bool /*success*/, int /*stringId*/) override {}
};

} // namespace

int runBatchCommandLine(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    BatchNotifications notifications;
    SettingsModel model(notifications);
    // The program's identity and the settings component's configuration, as the window's
    // program object sets them before it loads anything.
    model.ProgName = "Quillarc";
    model.setProgFileExtSettings("qks");
    model.EnableBatchProcessor = true;
    model.BatchMode = true;
    model.TabFileAssociations = true;
    model.TabAutoStart = true;
    const PasswordSettingsItems items = declarePasswordSettings(model);
    model.CommandLine = arguments;
    model.LoadStartSettings();
    const SortedCommandLine sorted = sortCommandLine(arguments, model);

    // Reported before anything is printed, so that a script never reads passwords made from
    // other settings than it named.
    if (!sorted.settingsFilesNotLoaded.empty())
        return reportError(err, unreadableSettingsFileMessage(sorted.settingsFilesNotLoaded.front()),
                           kExitUsageError);
    BatchRequest request;
    if (sorted.anything()) {
        std::string error;
        if (!parseBatchRequest({sorted.options, sorted.files, sorted.folders, sorted.others}, request, error))
            return reportError(err, error, kExitUsageError);
    }
    TQuillarc generator;
    // The model has done its work: the sets move into the generator instead of being copied.
    configurePasswordGenerator(generator, notifications.switches, takePasswordSettings(model, items));
    if (request.length)
        generator.PasswordLength = *request.length;
    // The sets come from the settings files of the command line; the last one named is the one
    // in force last.
    std::string settingsFile;
    for (const std::string& argument : arguments) {
        if (hasSettingsFileSuffix(argument, model))
            settingsFile = argument;
    }
    return printPasswords(generator, request.count, out, err, settingsFile);
}

} // namespace quillarc
