/*
 * Sorts arguments in a single pass, testing the settings suffix first, then the file system, then
 * the two fixed switches, then the "=". An existing file called "a=b" therefore counts as a file,
 * not an option. Settings files act on the model during the pass, so their order on the command
 * line matters.
 */
#include "core/program/CommandLine.h"

#include "core/text/Utf8Path.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace quillarc {

std::string fileSuffix(std::string_view argument) {
#ifdef _WIN32
    const std::size_t separator = argument.find_last_of("/\\");
#else
    const std::size_t separator = argument.find_last_of('/');
#endif
    const std::string_view name =
        separator == std::string_view::npos ? argument : argument.substr(separator + 1);
    const std::size_t dot = name.find_last_of('.');
    // "a.tar.gz" gives "gz"; "dir.d/start" gives nothing, because the folder is cut off first.
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

bool hasSettingsFileSuffix(std::string_view argument, const SettingsModel& model) {
    return model.foldCase(fileSuffix(argument)) == model.foldCase(model.ProgFileExtSettings());
}

SortedCommandLine sortCommandLine(const std::vector<std::string>& arguments, SettingsModel& model) {
    SortedCommandLine sorted;
    std::vector<SettingsModel::StartLoad> startLoads = model.TakeStartLoads();
    // What the start settings made of this file, as the next one of that name; nothing when
    // they did not load it.
    const auto loadedAtStart = [&startLoads](const std::string& argument) -> std::optional<bool> {
        const auto load = std::find_if(startLoads.begin(), startLoads.end(),
                                       [&argument](const SettingsModel::StartLoad& l) { return l.argument == argument; });
        if (load == startLoads.end())
            return std::nullopt;
        const bool loaded = load->loaded;
        // Each record answers for one argument only: with one record and the same file named
        // twice, the second mention is loaded in the loop below.
        startLoads.erase(load);
        return loaded;
    };
    for (const std::string& argument : arguments) {
        // One look at the file system per argument: what it is tells folder and file apart.
        const bool settingsFile = hasSettingsFileSuffix(argument, model);
        std::error_code error;
        // The default status counts as neither folder nor existing, so an empty argument falls
        // through to the others. With the error code, a failed query ends there too instead of
        // throwing.
        const std::filesystem::file_status status = settingsFile || argument.empty()
                                                        ? std::filesystem::file_status()
                                                        : std::filesystem::status(utf8Path(argument), error);
        if (settingsFile) {
            const std::optional<bool> atStart = loadedAtStart(argument);
            // A load that failed at the start is reported without a second try.
            if (!(atStart ? *atStart : model.LoadSettings(argument, false)))
                sorted.settingsFilesNotLoaded.push_back(argument);
        } else if (std::filesystem::is_directory(status)) {
            sorted.folders.push_back(argument);
        } else if (std::filesystem::exists(status)) {
            sorted.files.push_back(argument);
        } else if (argument == "-batch" || argument == "-cl") {
            // Read at the start already.
        } else if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            // "a=b=c" gives "a" and "b=c"; "=x" gives an empty key.
            sorted.options.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
        } else {
            sorted.others.push_back(argument);
        }
    }
    return sorted;
}

} // namespace quillarc
