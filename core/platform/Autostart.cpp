/*
 * Reads and changes how the program starts at log-on, keeping no state of its own between calls. A
 * Run value shows the tray variant by the parameter in its command, a Startup entry by the suffix
 * in its name. A change first checks the rights for the Startup entries it would touch, then
 * removes old entries, and creates the new one last.
 */
#include "core/platform/Autostart.h"

#include "core/platform/PlatformText.h"
#include "core/platform/SystemIntegration.h"

#include <array>

namespace quillarc {

namespace {

constexpr std::string_view kTraySuffix = "Tray";
constexpr std::string_view kTrayParameter = "-tray";

void eraseAll(std::string& text, std::string_view part) {
    // An empty part would be found again and again without shortening the text, and the loop would
    // not end.
    if (part.empty())
        return;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// The mode a Run value stands for, or none when it is not this program's (it does not
// contain the program path, for example because the program was moved).
std::optional<AutostartMode> runEntryMode(const std::optional<std::string>& command,
                                          const std::string& programPath) {
    if (!command || programPath.empty() || command->find(programPath) == std::string::npos)
        return std::nullopt;
    std::string rest = *command;
    // The quoted form goes first, or its two quotes would stay behind and "/opt/app" -tray would
    // not come down to -tray.
    eraseAll(rest, "\"" + programPath + "\"");
    eraseAll(rest, programPath);
    return trimmedBlanks(rest) == kTrayParameter ? AutostartMode::Tray : AutostartMode::Normal;
}

std::string trayEntryName(const std::string& entryName) {
    return entryName + std::string(kTraySuffix);
}

} // namespace

std::string autostartEntryName(std::string_view programName) {
    std::string name(programName);
    std::erase(name, ' ');
    return std::string(trimmedBlanks(name));
}

std::string runEntryCommand(std::string_view programPath, bool tray) {
    std::string command = "\"" + std::string(programPath) + "\"";
    if (tray)
        command += " " + std::string(kTrayParameter);
    return command;
}

AutostartState ReadAutostartState(const std::string& entryName, const std::string& programPath,
                                  bool shortcutMode) {
    AutostartState state;
    for (const bool allUsers : {false, true}) {
        if (const auto mode = runEntryMode(readRunEntry(allUsers, entryName), programPath))
            state = {*mode, allUsers};
    }
    if (!shortcutMode)
        return state;
    // Startup entries count by name alone, without a look at the program path. One found here
    // replaces the whole state: a user's tray Run value and a normal common entry together read as
    // Normal for all users.
    for (const bool allUsers : {false, true}) {
        if (startupEntryExists(allUsers, entryName))
            state = {AutostartMode::Normal, allUsers};
        if (startupEntryExists(allUsers, trayEntryName(entryName)))
            state = {AutostartMode::Tray, allUsers};
    }
    return state;
}

bool ChangeAutostart(const std::string& entryName, const std::string& programPath, bool shortcutMode,
                     AutostartState chosen) {
    const bool creating = chosen.mode != AutostartMode::None;
    if (shortcutMode) {
        for (const bool allUsers : {false, true}) {
            // A place is touched when it gets the new entry or holds an old one. A user without
            // rights to the common folder can thus still change the own one while the common
            // folder has no entry of the program.
            const bool touched = (creating && chosen.allUsers == allUsers) ||
                                 startupEntryExists(allUsers, entryName) ||
                                 startupEntryExists(allUsers, trayEntryName(entryName));
            if (touched && !canChangeStartupEntries(allUsers))
                return false;
        }
    }

    // The all-users value goes first, so that a failure there leaves the user's own value in place
    // at this step.
    bool ok = removeRunEntry(true, entryName) && removeRunEntry(false, entryName);
    if (shortcutMode) {
        const std::array<std::pair<bool, std::string>, 4> entries = {{{false, entryName},
                                                                      {false, trayEntryName(entryName)},
                                                                      {true, entryName},
                                                                      {true, trayEntryName(entryName)}}};
        for (const auto& [allUsers, name] : entries) {
            if (!ok)
                break;
            ok = removeStartupEntry(allUsers, name);
        }
    }
    if (!creating)
        return ok;

    const bool tray = chosen.mode == AutostartMode::Tray;
    if (!shortcutMode) {
        return writeRunEntry(chosen.allUsers, entryName, runEntryCommand(programPath, tray));
    }
    // The name has to carry the variant besides the parameter, because ReadAutostartState tells
    // Startup entries apart by name.
    return createStartupEntry(chosen.allUsers, tray ? trayEntryName(entryName) : entryName, programPath,
                              tray ? std::string(kTrayParameter) : std::string());
}

} // namespace quillarc
