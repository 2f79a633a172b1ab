#include "core/platform/Folders.h"
#include "core/platform/FreedesktopFiles.h"
#include "core/platform/PlatformText.h"
#include "core/platform/SystemIntegration.h"
#include "core/text/AtomicFile.h"
#include "core/text/Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <pwd.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace quillarc {

namespace {

namespace fs = std::filesystem;

// Every desktop entry and MIME package that the file association writes carries this key
// (or, in XML, this comment), so that removing the association deletes our files and never
// another program's file that happens to have the same name.
constexpr std::string_view kMarkerKey = "X-Tevrano-FileType";
constexpr std::string_view kPackageMarker = "<!-- X-Tevrano-FileType -->";
// Our desktop entry also names the mimeapps.list groups whose header the association added:
// removing it takes those headers away again when they are left empty, and leaves the ones
// that were there before, empty or not.
constexpr std::string_view kAddedGroupsKey = "X-Tevrano-MimeappsGroups";
constexpr std::string_view kDesktopSuffix = ".desktop";
// Desktop entries and MIME packages are read by the desktop on behalf of everybody (the
// all-users autostart folder) or by the user's other programs.
constexpr fs::perms kSharedFilePermissions =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kPrivateFilePermissions = fs::perms::owner_read | fs::perms::owner_write;

// --- Environment and the XDG base folders.

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool isAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The absolute folders of a colon-separated search path; the XDG base-directory rules say
// that relative entries are to be ignored, and an empty result means the default.
std::vector<std::string> searchFolders(const char* variable, std::string_view fallback) {
    std::vector<std::string> folders;
    for (const std::string& entry : split(environment(variable), ':')) {
        if (isAbsolute(entry))
            folders.push_back(withoutTrailingSlashes(entry));
    }
    if (folders.empty()) {
        for (const std::string& entry : split(fallback, ':'))
            folders.push_back(entry);
    }
    return folders;
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    return isAbsolute(home) ? withoutTrailingSlashes(home) : std::string();
}

std::string dataHome() {
    const std::string dataHomeValue = environment("XDG_DATA_HOME");
    if (isAbsolute(dataHomeValue))
        return withoutTrailingSlashes(dataHomeValue);
    const std::string home = homeFolder();
    if (home.empty())
        return {};
    return (home == "/" ? std::string() : home) + "/.local/share";
}

std::vector<std::string> configDirs() {
    return searchFolders("XDG_CONFIG_DIRS", "/etc/xdg");
}

// Where the record of an association that only set a default lives (see associationRecord).
std::string stateHome() {
    const std::string stateHomeValue = environment("XDG_STATE_HOME");
    if (isAbsolute(stateHomeValue))
        return withoutTrailingSlashes(stateHomeValue);
    const std::string home = homeFolder();
    if (home.empty())
        return {};
    return (home == "/" ? std::string() : home) + "/.local/state";
}

// The folder that stands for "/" in the all-users autostart folder's path, without a trailing
// slash (empty for "/" itself).
std::string systemRoot() {
    const std::string root = environment(kSystemRootVariable);
    if (!isAbsolute(root))
        return {};
    const std::string folder = withoutTrailingSlashes(root);
    return folder == "/" ? std::string() : folder;
}

std::vector<std::string> dataDirs() {
    return searchFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

// --- Small text helpers.

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return lowerAscii(c); });
    return lower;
}

bool isAlphanumericAscii(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

// --- The files as text.

namespace freedesktop {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// The line end new lines get: the file's own, "\n" for a file that has none yet.
std::string lineEndOf(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (!line.end.empty())
            return line.end;
    }
    return "\n";
}

std::optional<std::string_view> groupName(std::string_view text) {
    const std::string_view line = trimmedBlanks(text);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return line.substr(1, line.size() - 2);
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view text) {
    const std::string_view line = trimmedBlanks(text);
    if (line.empty() || line.front() == '#' || line.front() == '[')
        return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return KeyLine{trimmedBlanks(line.substr(0, equals)), trimmedBlanks(line.substr(equals + 1))};
}

// Where the value of a key line stands in its text: [begin, end), blanks around it left out.
struct ValueRange {
    std::size_t begin;
    std::size_t end;
};

ValueRange valueRange(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(kBlanks, text.find('=') + 1);
    if (begin == std::string_view::npos)
        return {text.size(), text.size()};
    return {begin, text.find_last_not_of(kBlanks) + 1};
}

// The lines of the first group with the name: [header, end).
struct GroupRange {
    std::size_t header;
    std::size_t end;
};

std::optional<GroupRange> findGroup(const std::vector<Line>& lines, std::string_view group) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (groupName(lines[i].text) != group)
            continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !groupName(lines[end].text))
            ++end;
        return GroupRange{i, end};
    }
    return std::nullopt;
}

std::vector<std::size_t> keyLines(const std::vector<Line>& lines, const GroupRange& range,
                                  std::string_view key) {
    std::vector<std::size_t> found;
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (const auto entry = keyLine(lines[i].text); entry && entry->key == key)
            found.push_back(i);
    }
    return found;
}

std::ptrdiff_t offset(std::size_t index) {
    return static_cast<std::ptrdiff_t>(index);
}

// A file whose last line has no line end keeps that form, so that adding lines and removing
// them again gives back its bytes: a line added after that last line gives it the end and
// goes without one itself...
void insertLine(std::vector<Line>& lines, std::size_t at, std::string text) {
    const std::string eol = lineEndOf(lines);
    if (at == lines.size() && !lines.empty() && lines.back().end.empty()) {
        // A carriage return that ends the text stays part of it, not of a "\n" line end.
        lines.back().end = lines.back().text.ends_with('\r') ? "\r\n" : eol;
        lines.push_back({std::move(text), {}});
        return;
    }
    lines.insert(lines.begin() + offset(at), Line{std::move(text), eol});
}

// ...and the line before a removed last line without an end loses its own.
void eraseLine(std::vector<Line>& lines, std::size_t at) {
    const bool endlessLast = at + 1 == lines.size() && lines[at].end.empty();
    lines.erase(lines.begin() + offset(at));
    if (endlessLast && !lines.empty())
        lines.back().end.clear();
}

// Sets the key in the group: the first line for it is replaced (later duplicates would
// override it in some readers, so they go), else a line is added after the group's last
// non-blank line, else the group is added at the end of the file. True when the group's
// header had to be added.
bool setKey(std::vector<Line>& lines, std::string_view group, std::string_view key, std::string_view value) {
    std::string text = std::string(key) + "=" + std::string(value);
    const auto range = findGroup(lines, group);
    if (!range) {
        insertLine(lines, lines.size(), "[" + std::string(group) + "]");
        insertLine(lines, lines.size(), std::move(text));
        return true;
    }
    const auto found = keyLines(lines, *range, key);
    if (!found.empty()) {
        lines[found.front()].text = std::move(text);
        for (auto i = found.rbegin(); i + 1 != found.rend(); ++i)
            eraseLine(lines, *i);
        return false;
    }
    std::size_t at = range->header + 1;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (!trimmedBlanks(lines[i].text).empty())
            at = i + 1;
    }
    insertLine(lines, at, std::move(text));
    return false;
}

// Puts the desktop id in front of the key's list in the group, the rest of the line as it
// was, so that taking it out again gives back the line's bytes; a list that names it already
// stays as it is. True when the group's header had to be added.
bool addToList(std::vector<Line>& lines, std::string_view group, std::string_view key, std::string_view id) {
    if (const auto range = findGroup(lines, group)) {
        if (const auto found = keyLines(lines, *range, key); !found.empty()) {
            Line& line = lines[found.front()];
            const std::vector<std::string> items = listValue(keyLine(line.text)->value);
            if (std::find(items.begin(), items.end(), id) == items.end())
                line.text.insert(valueRange(line.text).begin, std::string(id) + ";");
            return false;
        }
    }
    return setKey(lines, group, key, std::string(id) + ";");
}

// The list without the items that are desktop ids, each taken out with its separator (the one
// after it, or for the last item the one before it); the other items keep their bytes.
std::string withoutItems(std::string_view list, const std::vector<std::string>& ids) {
    std::string kept;
    for (std::size_t start = 0;;) {
        const std::size_t separator = list.find(';', start);
        const bool last = separator == std::string_view::npos;
        const std::string_view item = list.substr(start, last ? std::string_view::npos : separator - start);
        const bool removed = std::find(ids.begin(), ids.end(), trimmedBlanks(item)) != ids.end();
        if (!removed) {
            kept += item;
            if (!last)
                kept += ';';
        } else if (last && !kept.empty() && kept.back() == ';') {
            kept.pop_back();
        }
        if (last)
            return kept;
        start = separator + 1;
    }
}

// Takes the desktop ids out of the key's lists in the group; a line left without a value goes.
// True when something changed.
bool removeFromList(std::vector<Line>& lines, std::string_view group, std::string_view key,
                    const std::vector<std::string>& ids) {
    const auto range = findGroup(lines, group);
    if (!range)
        return false;
    bool changed = false;
    const auto found = keyLines(lines, *range, key);
    for (auto i = found.rbegin(); i != found.rend(); ++i) {
        Line& line = lines[*i];
        const ValueRange value = valueRange(line.text);
        const std::string_view list =
            std::string_view(line.text).substr(value.begin, value.end - value.begin);
        const std::string kept = withoutItems(list, ids);
        if (kept.size() == list.size())
            continue;
        changed = true;
        if (trimmedBlanks(kept).empty())
            eraseLine(lines, *i);
        else
            line.text.replace(value.begin, value.end - value.begin, kept);
    }
    return changed;
}

std::string joinList(const std::vector<std::string>& items) {
    std::string value;
    for (const std::string& item : items)
        value += item + ";";
    return value;
}

} // namespace

std::vector<Line> splitLines(std::string_view bytes) {
    std::vector<Line> lines;
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        if (newline == std::string_view::npos) {
            lines.push_back({std::string(bytes), {}});
            break;
        }
        const bool crlf = newline > 0 && bytes[newline - 1] == '\r';
        const std::size_t textLength = crlf ? newline - 1 : newline;
        lines.push_back({std::string(bytes.substr(0, textLength)), crlf ? "\r\n" : "\n"});
        bytes.remove_prefix(newline + 1);
    }
    return lines;
}

std::string joinLines(const std::vector<Line>& lines) {
    std::string bytes;
    for (const Line& line : lines)
        bytes += line.text + line.end;
    return bytes;
}

std::optional<std::string> keyValue(const std::vector<Line>& lines, std::string_view group,
                                    std::string_view key) {
    const auto range = findGroup(lines, group);
    if (!range)
        return std::nullopt;
    const auto found = keyLines(lines, *range, key);
    if (found.empty())
        return std::nullopt;
    return std::string(keyLine(lines[found.front()].text)->value);
}

std::vector<std::string> listValue(std::string_view value) {
    std::vector<std::string> items;
    for (const std::string& item : split(value, ';')) {
        if (!trimmedBlanks(item).empty())
            items.emplace_back(trimmedBlanks(item));
    }
    return items;
}

std::vector<std::string> addToMimeapps(std::vector<Line>& lines, std::string_view type,
                                       std::string_view desktopId) {
    std::vector<std::string> addedGroups;
    if (setKey(lines, kDefaultsGroup, type, desktopId))
        addedGroups.emplace_back(kDefaultsGroup);
    if (addToList(lines, kAddedGroup, type, desktopId))
        addedGroups.emplace_back(kAddedGroup);
    return addedGroups;
}

std::vector<std::string> setDefaultInMimeapps(std::vector<Line>& lines, std::string_view type,
                                              std::string_view desktopId) {
    if (setKey(lines, kDefaultsGroup, type, desktopId))
        return {std::string(kDefaultsGroup)};
    return {};
}

bool removeFromMimeapps(std::vector<Line>& lines, std::string_view type,
                        const std::vector<std::string>& ids) {
    const bool defaults = removeFromList(lines, kDefaultsGroup, type, ids);
    const bool added = removeFromList(lines, kAddedGroup, type, ids);
    return defaults || added;
}

bool removeDefaultFromMimeapps(std::vector<Line>& lines, std::string_view type,
                               const std::vector<std::string>& ids) {
    return removeFromList(lines, kDefaultsGroup, type, ids);
}

std::vector<std::string> preferredDesktopIds(const std::vector<AssociationFile>& files,
                                             std::string_view type) {
    std::vector<std::string> ids;
    const auto add = [&](const std::vector<std::string>& found, const std::vector<std::string>& removed) {
        for (const std::string& id : found) {
            if (std::find(removed.begin(), removed.end(), id) == removed.end() &&
                std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    };
    const auto list = [&](const std::vector<Line>& lines, std::string_view group) {
        return listValue(keyValue(lines, group, type).value_or(""));
    };
    std::vector<std::vector<Line>> parsed;
    parsed.reserve(files.size());
    for (const AssociationFile& file : files)
        parsed.push_back(splitLines(file.content));

    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].kind != AssociationFileKind::Cache)
            add(list(parsed[i], kDefaultsGroup), {});
    }
    // A list's removals override what the lists after it add and what the entries themselves
    // declare, never the defaults: a default may even name an entry that does not declare the
    // type.
    std::vector<std::string> removed;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].kind != AssociationFileKind::List)
            continue;
        add(list(parsed[i], kAddedGroup), removed);
        for (const std::string& id : list(parsed[i], kRemovedGroup))
            removed.push_back(id);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].kind == AssociationFileKind::Cache)
            add(list(parsed[i], kCacheGroup), removed);
    }
    return ids;
}

void dropEmptyGroups(std::vector<Line>& lines, const std::vector<std::string>& groups) {
    for (const std::string& group : groups) {
        if (const auto range = findGroup(lines, group); range && range->end == range->header + 1)
            eraseLine(lines, range->header);
    }
}

void GlobLookup::add(std::string_view globs2) {
    std::vector<std::string> hiddenHere;
    for (const Line& line : splitLines(globs2)) {
        if (line.text.empty() || line.text.front() == '#')
            continue;
        const std::vector<std::string> fields = split(line.text, ':');
        if (fields.size() < 3)
            continue;
        const std::string& type = fields[1];
        const std::string& glob = fields[2];
        if (glob == "__NOGLOBS__") {
            hiddenHere.push_back(type);
            continue;
        }
        if (std::find(hidden_.begin(), hidden_.end(), type) != hidden_.end())
            continue;
        const bool caseSensitive = fields.size() > 3 && std::ranges::count(split(fields[3], ','), "cs") > 0;
        if ((caseSensitive ? glob : lowerAscii(glob)) != pattern_)
            continue;
        const long weight = std::strtol(fields[0].c_str(), nullptr, 10);
        if (!type_ || weight > weight_) {
            weight_ = weight;
            type_ = type;
        }
    }
    hidden_.insert(hidden_.end(), hiddenHere.begin(), hiddenHere.end());
}

// --- Desktop entry values.

namespace {

// The string escapes of desktop entry values.
std::string escapeValue(std::string_view raw) {
    std::string escaped;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        switch (raw[i]) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case ' ':
            // Readers drop blanks after the '=': a leading one must be written as an escape.
            escaped += i == 0 ? "\\s" : " ";
            break;
        default:
            escaped += raw[i];
        }
    }
    return escaped;
}

std::string unescapeValue(std::string_view value) {
    std::string raw;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            raw += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            raw += ' ';
            break;
        case 'n':
            raw += '\n';
            break;
        case 't':
            raw += '\t';
            break;
        case 'r':
            raw += '\r';
            break;
        case '\\':
            raw += '\\';
            break;
        default:
            raw += '\\';
            raw += value[i];
        }
    }
    return raw;
}

// One argument of an Exec command line, before the string escapes: quoted only when it holds
// a reserved character, since simple readers (xdg-mime among them) take the first word as it
// is; a literal percent sign doubled so that it is not taken for a field code.
std::string execArgument(std::string_view argument) {
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    constexpr std::string_view escapedInQuotes = "\"`$\\";
    const bool quoted = argument.empty() || argument.find_first_of(reserved) != std::string_view::npos;
    std::string result = quoted ? "\"" : "";
    for (const char c : argument) {
        if (quoted && escapedInQuotes.find(c) != std::string_view::npos)
            result += '\\';
        result += c == '%' ? std::string("%%") : std::string(1, c);
    }
    if (quoted)
        result += '"';
    return result;
}

// The words of an Exec command line (string escapes already undone). Besides the double
// quotes that desktop entries are meant to use, single quotes and backslashes outside quotes
// are read as a shell would, since hand-written entries use them too.
std::vector<std::string> execWords(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        const bool hasNext = i + 1 < command.size();
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '%' && hasNext && command[i + 1] == '%') {
            word += '%';
            ++i;
        } else if (c == '\\' && hasNext) {
            word += command[++i];
        } else if (c == '\'') {
            const std::size_t close = command.find('\'', i + 1);
            const std::size_t end = close == std::string_view::npos ? command.size() : close;
            word += command.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            for (++i; i < command.size() && command[i] != '"'; ++i) {
                if (command[i] == '\\' && i + 1 < command.size() &&
                    std::string_view("\"`$\\").find(command[i + 1]) != std::string_view::npos)
                    ++i;
                else if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == '%')
                    ++i;
                word += command[i];
            }
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::string execLine(const std::string& programPath, const std::vector<std::string>& arguments) {
    std::string command = execArgument(programPath);
    for (const std::string& argument : arguments)
        command += " " + argument;
    return escapeValue(command);
}

} // namespace

std::optional<std::string> programOfDesktopEntry(std::string_view content) {
    const auto exec = keyValue(splitLines(content), kDesktopGroup, "Exec");
    if (!exec)
        return std::nullopt;
    const std::vector<std::string> words = execWords(unescapeValue(*exec));
    if (words.empty() || words.front().empty())
        return std::nullopt;
    return words.front();
}

std::string associationEntry(const std::string& type, const std::string& typeName,
                             const std::string& programPath, const std::string& extension,
                             const std::vector<std::string>& addedGroups) {
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=" +
                        escapeValue(typeName) + "\nExec=" + execLine(programPath, {"%f"}) +
                        "\nMimeType=" + type +
                        ";\n"
                        "NoDisplay=true\n"
                        "Terminal=false\n" +
                        std::string(kMarkerKey) + "=" + extension + "\n";
    if (!addedGroups.empty())
        entry += std::string(kAddedGroupsKey) + "=" + joinList(addedGroups) + "\n";
    return entry;
}

} // namespace freedesktop

namespace {

using freedesktop::addToMimeapps;
using freedesktop::dropEmptyGroups;
using freedesktop::escapeValue;
using freedesktop::execArgument;
using freedesktop::execLine;
using freedesktop::execWords;
using freedesktop::kAddedGroup;
using freedesktop::kDefaultsGroup;
using freedesktop::kDesktopGroup;
using freedesktop::keyValue;
using freedesktop::Line;
using freedesktop::listValue;
using freedesktop::removeFromMimeapps;
using freedesktop::splitLines;

// --- Reading and writing.

enum class ReadStatus { Missing, Read, Unreadable };

struct FileContent {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
};

// The whole file, when it is a regular file of at most kMaxFileSize bytes. A pipe, a device, a
// folder, a larger file or one that cannot be opened is Unreadable; a name that leads nowhere
// is Missing. Opening does not wait for a pipe's writer, and the descriptor never reaches the
// tools we start.
FileContent readRegularFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable, {}};
    FileContent content{ReadStatus::Unreadable, {}};
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) <= freedesktop::kMaxFileSize) {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            // A file that grows while it is read counts as the larger file it has become.
            if (got < 0 || bytes.size() + static_cast<std::size_t>(got) > freedesktop::kMaxFileSize)
                break;
            if (got == 0) {
                content = {ReadStatus::Read, std::move(bytes)};
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return content;
}

// The content of a file that is only consulted: one that cannot be read counts as absent.
std::optional<std::string> readConsultedFile(const fs::path& file) {
    FileContent content = readRegularFile(file);
    if (content.status != ReadStatus::Read)
        return std::nullopt;
    return std::move(content.bytes);
}

// Writes the file in place of whatever stands at its name: a symbolic link there is replaced
// by the file itself, so that a link planted at one of our files never makes us write where
// it points.
bool writeSharedFile(const fs::path& file, std::string_view bytes,
                     fs::perms newFilePermissions = kSharedFilePermissions) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return false;
    return writeFileAtomically(file, bytes, newFilePermissions, error);
}

// mimeapps.list is read through a link in its place (it is the user's list) and written as a
// file of its own. What was read through the link may be any file the user can read, so the
// file written in the link's place is the user's alone.
bool writeMimeappsList(const fs::path& file, std::string_view bytes) {
    std::error_code error;
    const bool link = fs::is_symlink(fs::symlink_status(file, error));
    return writeSharedFile(file, bytes, link ? kPrivateFilePermissions : kSharedFilePermissions);
}

// Removes a file, or a link in place of one (never what it points to); a file that is not
// there is already removed.
bool removeFile(const fs::path& file) {
    return ::unlink(file.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR;
}

// --- Autostart entries.

std::string startupFolderOf(bool allUsers) {
    if (allUsers)
        return systemRoot() + "/etc/xdg/autostart";
    const std::string base = userConfigBase();
    return base.empty() ? std::string() : base + "/autostart";
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// --- File types: the shared-mime-info glob databases and our own packages.

std::string normalizedExtension(std::string_view extension) {
    std::string normalized = lowerAscii(trimmedBlanks(extension));
    if (!normalized.empty() && normalized.front() != '.')
        normalized.insert(normalized.begin(), '.');
    return normalized;
}

// An extension that a glob, a desktop entry value and an XML attribute can all hold as it is.
bool isUsableExtension(std::string_view extension) {
    constexpr std::string_view refused = " /\\*?[]:;=<>&\"'%$`#";
    if (extension.size() < 2 || extension.front() != '.')
        return false;
    return std::none_of(extension.begin(), extension.end(), [&](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || refused.find(c) != std::string_view::npos;
    });
}

// The type name as a file name and MIME subtype: lower-case letters and digits, every other
// run of characters one "-".
std::string slugOf(std::string_view typeName) {
    std::string slug;
    for (const char c : typeName) {
        if (isAlphanumericAscii(c))
            slug += lowerAscii(c);
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    if (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug;
}

std::string ownMimeType(std::string_view slug) {
    return "application/x-" + std::string(slug);
}

// The type that the compiled glob databases of the data folders give files "*<extension>". A
// database that cannot be read counts as absent.
std::optional<std::string> globTypeIn(const std::vector<std::string>& folders, const std::string& extension) {
    freedesktop::GlobLookup lookup("*" + extension);
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        if (const auto content = readConsultedFile(utf8Path(folder + "/mime/globs2")))
            lookup.add(*content);
    }
    return lookup.type();
}

// The user's database before the system's ones.
std::optional<std::string> compiledGlobType(const std::string& extension) {
    std::vector<std::string> folders{dataHome()};
    for (const std::string& folder : dataDirs())
        folders.push_back(folder);
    return globTypeIn(folders, extension);
}

// The type that the installed packages give the extension, without the user's own types.
std::optional<std::string> installedGlobType(const std::string& extension) {
    return globTypeIn(dataDirs(), extension);
}

// The text of an attribute as we write it (no entities: the values we write need none).
std::optional<std::string> attributeAfter(std::string_view xml, std::string_view opening) {
    const std::size_t start = xml.find(opening);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t valueStart = start + opening.size();
    const std::size_t end = xml.find('"', valueStart);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(xml.substr(valueStart, end - valueStart));
}

std::string xmlEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A locale name as an xml:lang attribute can hold it as it is ("de", "zh_CN", "sr@latin").
bool isLocaleName(std::string_view locale) {
    return !locale.empty() && std::all_of(locale.begin(), locale.end(), [](char c) {
        return isAlphanumericAscii(c) || c == '_' || c == '@' || c == '.' || c == '-';
    });
}

std::string mimePackage(const std::string& type, const std::string& typeName, const std::string& extension,
                        const std::vector<TranslatedName>& translatedNames) {
    std::string comments = "    <comment>" + xmlEscaped(typeName) + "</comment>\n";
    for (const TranslatedName& name : translatedNames) {
        if (isLocaleName(name.locale) && !name.text.empty())
            comments +=
                "    <comment xml:lang=\"" + name.locale + "\">" + xmlEscaped(name.text) + "</comment>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kPackageMarker) +
           "\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           type + "\">\n" + comments + "    <glob pattern=\"*" + extension +
           "\"/>\n  </mime-type>\n</mime-info>\n";
}

// An association that found the program's own type and desktop entry installed by a package
// writes neither: it only makes that entry the default in mimeapps.list. This record, in the
// user's state folder, is what says that the default (and any group header it needed) is ours
// to remove again; without it a default that the user or the file manager set would be
// indistinguishable from ours.
constexpr std::string_view kRecordGroup = "File Association";
constexpr std::string_view kRecordSuffix = ".association";

std::string recordFolder() {
    const std::string state = stateHome();
    return state.empty() ? std::string() : state + "/Tevrano";
}

std::string associationRecord(const std::string& extension, const std::string& type,
                              const std::string& desktopId, const std::vector<std::string>& addedGroups) {
    return "[" + std::string(kRecordGroup) + "]\nExtension=" + extension + "\nType=" + type +
           "\nDesktopId=" + desktopId + "\nMimeappsGroups=" + freedesktop::joinList(addedGroups) + "\n";
}

// What an association of the extension wrote into the user's data folder, found by marker, and
// the records of associations that only set a default.
struct OwnFiles {
    std::vector<fs::path> desktopEntries;
    std::vector<std::string> desktopIds;
    std::vector<fs::path> packages;
    std::vector<fs::path> records;
    std::vector<std::string> defaultIds;    // the installed entries that the records made defaults
    std::vector<std::string> declaredTypes; // by the packages
    std::vector<std::string> types;         // declared by the packages, named by entries and records
    std::vector<std::string> addedGroups;   // mimeapps.list groups whose header the association added
};

std::vector<fs::path> plainFilesIn(const fs::path& folder, std::string_view suffix) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Links are not what we write, so they are never ours to delete.
        if (it->is_regular_file(error) && !it->is_symlink(error) &&
            pathUtf8(it->path().filename()).ends_with(suffix))
            files.push_back(it->path());
    }
    return files;
}

void addUnique(std::vector<std::string>& items, const std::string& item) {
    if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
}

void addAddedGroups(OwnFiles& own, std::string_view value) {
    for (const std::string& group : listValue(value)) {
        if (group == kDefaultsGroup || group == kAddedGroup)
            addUnique(own.addedGroups, group);
    }
}

OwnFiles ownFilesFor(const std::string& dataFolder, const std::string& extension) {
    OwnFiles own;
    for (const fs::path& file : plainFilesIn(utf8Path(dataFolder + "/applications"), kDesktopSuffix)) {
        const auto content = readConsultedFile(file);
        if (!content)
            continue;
        const std::vector<Line> lines = splitLines(*content);
        if (keyValue(lines, kDesktopGroup, kMarkerKey) != extension)
            continue;
        own.desktopEntries.push_back(file);
        own.desktopIds.push_back(pathUtf8(file.filename()));
        for (const std::string& type : listValue(keyValue(lines, kDesktopGroup, "MimeType").value_or("")))
            addUnique(own.types, type);
        addAddedGroups(own, keyValue(lines, kDesktopGroup, kAddedGroupsKey).value_or(""));
    }
    if (const std::string folder = recordFolder(); !folder.empty()) {
        for (const fs::path& file : plainFilesIn(utf8Path(folder), kRecordSuffix)) {
            const auto content = readConsultedFile(file);
            if (!content)
                continue;
            const std::vector<Line> lines = splitLines(*content);
            if (keyValue(lines, kRecordGroup, "Extension") != extension)
                continue;
            own.records.push_back(file);
            if (const auto id = keyValue(lines, kRecordGroup, "DesktopId"); id && isPlainFileName(*id))
                addUnique(own.defaultIds, *id);
            addUnique(own.types, keyValue(lines, kRecordGroup, "Type").value_or(""));
            addAddedGroups(own, keyValue(lines, kRecordGroup, "MimeappsGroups").value_or(""));
        }
    }
    for (const fs::path& file : plainFilesIn(utf8Path(dataFolder + "/mime/packages"), ".xml")) {
        const auto content = readConsultedFile(file);
        if (!content || content->find(kPackageMarker) == std::string::npos ||
            attributeAfter(*content, "<glob pattern=\"") != "*" + extension)
            continue;
        own.packages.push_back(file);
        const std::string type = attributeAfter(*content, "<mime-type type=\"").value_or("");
        addUnique(own.declaredTypes, type);
        addUnique(own.types, type);
    }
    return own;
}

// The type of files with the extension. The compiled databases come first; our own package
// stands in for them until update-mime-database has compiled it (an association made
// without notifying the desktop).
std::optional<std::string> mimeTypeOf(const std::string& extension) {
    if (auto type = compiledGlobType(extension))
        return type;
    const std::string dataFolder = dataHome();
    if (dataFolder.empty())
        return std::nullopt;
    for (const fs::path& package : ownFilesFor(dataFolder, extension).packages) {
        if (auto type = attributeAfter(readConsultedFile(package).value_or(""), "<mime-type type=\""))
            return type;
    }
    return std::nullopt;
}

// --- Desktop ids and the default application.

std::vector<std::string> applicationFolders() {
    std::vector<std::string> folders;
    if (const std::string dataFolder = dataHome(); !dataFolder.empty())
        folders.push_back(dataFolder + "/applications");
    for (const std::string& folder : dataDirs())
        folders.push_back(folder + "/applications");
    return folders;
}

// A desktop id names the entry's path below an applications folder with "/" written as
// "-", so "vendor-app.desktop" may also be "vendor/app.desktop". Only folders that exist
// are tried, which keeps the search short. An entry that cannot be read counts as absent.
std::optional<std::string> desktopEntryIn(const fs::path& folder, std::string_view id) {
    if (auto content = readConsultedFile(folder / utf8Path(id)))
        return content;
    std::error_code error;
    for (std::size_t dash = id.find('-'); dash != std::string_view::npos; dash = id.find('-', dash + 1)) {
        const fs::path subfolder = folder / utf8Path(id.substr(0, dash));
        if (dash > 0 && fs::is_directory(subfolder, error)) {
            if (auto content = desktopEntryIn(subfolder, id.substr(dash + 1)))
                return content;
        }
    }
    return std::nullopt;
}

// The content of the desktop entry with the id.
std::optional<std::string> findDesktopEntry(std::string_view id) {
    if (!isPlainFileName(id))
        return std::nullopt;
    for (const std::string& folder : applicationFolders()) {
        if (auto content = desktopEntryIn(utf8Path(folder), id))
            return content;
    }
    return std::nullopt;
}

// The entry with the id as the desktop sees it: none when it is missing or when the entry that
// stands for the id is marked as deleted (Hidden), which hides the ones further down too.
std::optional<std::string> installedDesktopEntry(std::string_view id) {
    auto content = findDesktopEntry(id);
    if (content && keyValue(splitLines(*content), kDesktopGroup, "Hidden") == "true")
        return std::nullopt;
    return content;
}

// The files that name applications for types, in the order in which they are consulted: per
// folder the lists of the current desktops, then the common one, and in an applications folder
// the older defaults.list after them; the user's configuration, the system's configuration,
// then the folders of the installed applications. The caches of those folders come last.
std::vector<std::pair<freedesktop::AssociationFileKind, std::string>> associationFiles() {
    using Kind = freedesktop::AssociationFileKind;
    std::vector<std::string> desktops;
    for (const std::string& desktop : split(environment("XDG_CURRENT_DESKTOP"), ':')) {
        if (!desktop.empty())
            desktops.push_back(lowerAscii(desktop));
    }
    std::vector<std::string> configFolders;
    if (const std::string base = userConfigBase(); !base.empty())
        configFolders.push_back(base);
    for (const std::string& folder : configDirs())
        configFolders.push_back(folder);
    const std::vector<std::string> applications = applicationFolders();

    std::vector<std::pair<Kind, std::string>> files;
    const auto addLists = [&](const std::string& folder) {
        for (const std::string& desktop : desktops)
            files.emplace_back(Kind::DesktopList, folder + "/" + desktop + "-mimeapps.list");
        files.emplace_back(Kind::List, folder + "/mimeapps.list");
    };
    for (const std::string& folder : configFolders)
        addLists(folder);
    for (const std::string& folder : applications) {
        addLists(folder);
        files.emplace_back(Kind::Defaults, folder + "/defaults.list");
    }
    for (const std::string& folder : applications)
        files.emplace_back(Kind::Cache, folder + "/mimeinfo.cache");
    return files;
}

// The program as the desktop starts it: a name without a folder is looked up in PATH.
std::string programOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return program;
    std::error_code error;
    for (const std::string& folder : split(environment("PATH"), ':')) {
        if (!isAbsolute(folder))
            continue;
        const std::string candidate = withoutTrailingSlashes(folder) + "/" + program;
        if (fs::is_regular_file(utf8Path(candidate), error) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return program;
}

std::optional<std::string> startedProgram(std::string_view entry) {
    const auto program = freedesktop::programOfDesktopEntry(entry);
    if (!program)
        return std::nullopt;
    return programOnPath(*program);
}

// The program of the type's default application: the first of the preferred entries that is
// installed.
std::optional<std::string> defaultProgram(const std::string& type) {
    std::vector<freedesktop::AssociationFile> files;
    for (const auto& [kind, path] : associationFiles()) {
        if (auto content = readConsultedFile(utf8Path(path)))
            files.push_back({kind, std::move(*content)});
    }
    for (const std::string& id : freedesktop::preferredDesktopIds(files, type)) {
        if (const auto entry = installedDesktopEntry(id))
            return startedProgram(*entry);
    }
    return std::nullopt;
}

// Whether the two paths name one program file: the same text, or two names of one file (a
// folder linked to another, such as /bin to /usr/bin).
bool sameProgram(const std::string& first, const std::string& second) {
    std::error_code error;
    return first == second || (fs::equivalent(utf8Path(first), utf8Path(second), error) && !error);
}

// The id of an installed package's desktop entry that opens files of the type with the
// program, or none. Only the system's folders are searched: an entry in the user's own folder
// is not a package's. The id is taken only where the desktop finds that entry for it, not one
// in a folder before it.
std::optional<std::string> packagedDesktopId(const std::string& type, const std::string& programPath) {
    std::vector<std::string> seen;
    std::error_code error;
    for (const std::string& data : dataDirs()) {
        const fs::path folder = utf8Path(data + "/applications");
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
            const std::string relative = pathUtf8(it->path().lexically_relative(folder));
            if (!relative.ends_with(kDesktopSuffix))
                continue;
            std::string id = relative;
            std::replace(id.begin(), id.end(), '/', '-');
            if (std::find(seen.begin(), seen.end(), id) != seen.end())
                continue;
            seen.push_back(id);
            const auto entry = installedDesktopEntry(id);
            if (!entry)
                continue;
            const std::vector<Line> lines = splitLines(*entry);
            const auto types = listValue(keyValue(lines, kDesktopGroup, "MimeType").value_or(""));
            if (keyValue(lines, kDesktopGroup, "Type") != "Application" ||
                std::find(types.begin(), types.end(), type) == types.end())
                continue;
            if (const auto program = startedProgram(*entry); program && sameProgram(*program, programPath))
                return id;
        }
        error.clear();
    }
    return std::nullopt;
}

// --- Telling the desktop.

void runQuietly(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                         0);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A tool that is not installed has nothing to refresh.
    if (started != 0)
        return;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Whether every file with the suffix in the folder (and, with subfolders, below it) is a
// regular file or a folder. The tools open each such file, and an open of a pipe waits for a
// writer, a device may never end: with anything like that there, they would never return.
bool toolCanReadAll(const fs::path& folder, std::string_view suffix, bool subfolders) {
    std::error_code error;
    const auto readable = [&](const fs::directory_entry& entry) {
        if (!pathUtf8(entry.path().filename()).ends_with(suffix))
            return true;
        const fs::file_status status = entry.status(error);
        return fs::is_regular_file(status) || fs::is_directory(status) || !fs::exists(status);
    };
    if (subfolders) {
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (!readable(*it))
                return false;
        }
    } else {
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (!readable(*it))
                return false;
        }
    }
    return !error;
}

// Compiles the user's MIME database and desktop-entry cache, which file managers read
// instead of the packages and entries themselves. A folder the tool could not read to the
// end is left as it is: the association works without the compiled form (we read our own
// files too), and the dialog must not wait forever.
void refreshDatabases(const std::string& dataFolder) {
    std::error_code error;
    const fs::path packages = utf8Path(dataFolder + "/mime/packages");
    if (fs::is_directory(packages, error) && toolCanReadAll(packages, ".xml", false))
        runQuietly({"update-mime-database", dataFolder + "/mime"});
    const fs::path applications = utf8Path(dataFolder + "/applications");
    if (fs::is_directory(applications, error) && toolCanReadAll(applications, kDesktopSuffix, true))
        runQuietly({"update-desktop-database", dataFolder + "/applications"});
}

} // namespace

// --- Run entries: freedesktop systems have none.

std::optional<std::string> readRunEntry(bool, const std::string&) {
    return std::nullopt;
}

bool writeRunEntry(bool, const std::string&, const std::string&) {
    return false;
}

bool removeRunEntry(bool, const std::string&) {
    return true;
}

// --- Startup entries: XDG autostart desktop entries.

std::string startupFolder(bool allUsers) {
    return startupFolderOf(allUsers);
}

std::string startupEntryPath(bool allUsers, const std::string& name) {
    const std::string folder = startupFolderOf(allUsers);
    return folder.empty() ? std::string() : folder + "/" + name + std::string(kDesktopSuffix);
}

bool startupEntryExists(bool allUsers, const std::string& name) {
    if (!isPlainFileName(name))
        return false;
    const std::string path = startupEntryPath(allUsers, name);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(utf8Path(path), error);
}

bool createStartupEntry(bool allUsers, const std::string& name, const std::string& programPath,
                        const std::string& arguments) {
    const std::string path = startupEntryPath(allUsers, name);
    if (!isPlainFileName(name) || path.empty() || programPath.empty())
        return false;
    // The arguments come as one command-line text; each blank-separated word is quoted on
    // its own where it needs it.
    std::vector<std::string> words;
    for (const std::string& word : execWords(arguments))
        words.push_back(execArgument(word));
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=" +
                        escapeValue(name) + "\nExec=" + execLine(programPath, words) + "\n";
    entry += "TryExec=" + escapeValue(programPath) + "\n";
    const std::string programFolder = pathUtf8(utf8Path(programPath).parent_path());
    if (!programFolder.empty())
        entry += "Path=" + escapeValue(programFolder) + "\n";
    entry += "Icon=quillarc\n"
             "Terminal=false\n"
             "X-GNOME-Autostart-enabled=true\n" +
             std::string(kAutostartMarker) + "\n";
    return writeSharedFile(utf8Path(path), entry);
}

bool removeStartupEntry(bool allUsers, const std::string& name) {
    const std::string path = startupEntryPath(allUsers, name);
    if (!isPlainFileName(name) || path.empty())
        return false;
    return removeFile(utf8Path(path));
}

bool canChangeStartupEntries(bool allUsers) {
    fs::path folder = utf8Path(startupFolderOf(allUsers));
    if (folder.empty())
        return false;
    std::error_code error;
    // The entry's folder is created when missing: then its nearest existing parent decides.
    while (!fs::exists(fs::symlink_status(folder, error)) && folder.has_relative_path())
        folder = folder.parent_path();
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// --- Administrator rights: not needed, and there is no elevation verb.

bool systemIntegrationNeedsAdministrator() {
    return false;
}

bool isAdministrator() {
    return ::geteuid() == 0;
}

bool restartAsAdministrator(const std::string&, const std::string&, std::uintptr_t) {
    return false;
}

// --- File associations.

std::optional<std::string> ReadAssociatedProgram(const std::string& extension) {
    const std::string normalized = normalizedExtension(extension);
    if (!isUsableExtension(normalized))
        return std::nullopt;
    const auto type = mimeTypeOf(normalized);
    if (!type)
        return std::nullopt;
    return defaultProgram(*type);
}

bool AssociateFileType(const std::string& extension, const std::string& typeName,
                       const std::string& programPath, bool notify,
                       const std::vector<TranslatedName>& translatedNames) {
    const std::string normalized = normalizedExtension(extension);
    const std::string slug = slugOf(typeName);
    const std::string dataFolder = dataHome();
    const std::string configFolder = userConfigBase();
    if (!isUsableExtension(normalized) || slug.empty() || programPath.empty() || dataFolder.empty() ||
        configFolder.empty())
        return false;

    // The list is edited, never guessed: one that cannot be read in full stays as it is, and
    // nothing else is written either.
    const fs::path mimeapps = utf8Path(configFolder + "/mimeapps.list");
    const FileContent list = readRegularFile(mimeapps);
    if (list.status == ReadStatus::Unreadable)
        return false;

    OwnFiles previous = ownFilesFor(dataFolder, normalized);
    // A type that another package already gives the extension is used as it is (".txt"
    // stays text/plain for every other program), and so is our own type when the program's
    // package is installed: a copy of ours in front of it would hide its translated names.
    // Otherwise our package declares our own.
    const std::string ownType = ownMimeType(slug);
    const auto known = compiledGlobType(normalized);
    const bool knownIsOurs = !known || *known == ownType ||
                             std::find(previous.declaredTypes.begin(), previous.declaredTypes.end(),
                                       *known) != previous.declaredTypes.end();
    const bool declareType = knownIsOurs && (!known || installedGlobType(normalized) != known);
    const std::string type = declareType ? ownType : *known;
    // Likewise a package's desktop entry that opens the type with this program: a second entry
    // of ours would make file managers list the program twice.
    const std::optional<std::string> packagedId = packagedDesktopId(type, programPath);
    const std::string desktopId = packagedId.value_or(slug + std::string(kDesktopSuffix));
    const fs::path desktopFile = utf8Path(dataFolder + "/applications/" + slug + std::string(kDesktopSuffix));
    const fs::path packageFile = utf8Path(dataFolder + "/mime/packages/" + slug + ".xml");
    const std::string records = recordFolder();
    const fs::path recordFile = utf8Path(records + "/" + slug + std::string(kRecordSuffix));
    if (packagedId && records.empty())
        return false;

    std::vector<Line> lines = splitLines(list.bytes);
    // An association made before under another type name (the name may be translated), for
    // another type or in the other form is replaced, not left behind to compete with this one;
    // the group headers it added are ours to remove later all the same.
    std::vector<std::string> staleIds = previous.desktopIds;
    std::vector<std::string> staleDefaults = previous.defaultIds;
    std::erase(packagedId ? staleDefaults : staleIds, desktopId);
    for (const std::string& previousType : previous.types) {
        const bool same = previousType == type;
        removeFromMimeapps(lines, previousType, same ? staleIds : previous.desktopIds);
        freedesktop::removeDefaultFromMimeapps(lines, previousType,
                                               same ? staleDefaults : previous.defaultIds);
    }
    std::vector<std::string> addedGroups = previous.addedGroups;
    const std::vector<std::string> added = packagedId
                                               ? freedesktop::setDefaultInMimeapps(lines, type, desktopId)
                                               : addToMimeapps(lines, type, desktopId);
    for (const std::string& group : added)
        addUnique(addedGroups, group);
    if (packagedId)
        std::erase(previous.records, recordFile);
    else
        std::erase(previous.desktopEntries, desktopFile);
    if (declareType)
        std::erase(previous.packages, packageFile);

    // The entry comes before the list, so that no default ever names an entry that is missing.
    if (declareType &&
        !writeSharedFile(packageFile, mimePackage(type, typeName, normalized, translatedNames)))
        return false;
    const bool written =
        packagedId ? writeSharedFile(recordFile, associationRecord(normalized, type, desktopId, addedGroups),
                                     kPrivateFilePermissions)
                   : writeSharedFile(desktopFile, freedesktop::associationEntry(type, typeName, programPath,
                                                                                normalized, addedGroups));
    if (!written)
        return false;
    const std::string after = freedesktop::joinLines(lines);
    if (after != list.bytes && !writeMimeappsList(mimeapps, after))
        return false;

    bool removed = true;
    for (const auto* files : {&previous.desktopEntries, &previous.packages, &previous.records}) {
        for (const fs::path& file : *files)
            removed = removeFile(file) && removed;
    }
    if (notify)
        refreshDatabases(dataFolder);
    return removed;
}

namespace {

// What RemoveFileTypeAssociation works on: the user's mimeapps.list and the program's own files
// for the extension, when the user's default for its type is the program's doing.
struct OwnAssociation {
    std::string dataFolder;
    OwnFiles own;
    std::vector<std::string> types;
    fs::path mimeapps;
    std::vector<Line> lines;
};

std::optional<OwnAssociation> ownAssociation(const std::string& extension) {
    const std::string normalized = normalizedExtension(extension);
    OwnAssociation found;
    found.dataFolder = dataHome();
    const std::string configFolder = userConfigBase();
    if (!isUsableExtension(normalized) || found.dataFolder.empty() || configFolder.empty())
        return std::nullopt;

    found.own = ownFilesFor(found.dataFolder, normalized);
    found.types = found.own.types;
    if (const auto type = mimeTypeOf(normalized))
        addUnique(found.types, *type);

    found.mimeapps = utf8Path(configFolder + "/mimeapps.list");
    const FileContent list = readRegularFile(found.mimeapps);
    if (list.status != ReadStatus::Read)
        return std::nullopt;
    found.lines = splitLines(list.bytes);
    // Only our own default is ours to remove: a default that names another program, chosen
    // after ours, stays, and so does the type that it may rely on. A package's entry is the
    // default by our doing only where a record says so.
    const OwnFiles& own = found.own;
    const auto isOurs = [&](const std::string& id) {
        return std::find(own.desktopIds.begin(), own.desktopIds.end(), id) != own.desktopIds.end() ||
               std::find(own.defaultIds.begin(), own.defaultIds.end(), id) != own.defaultIds.end();
    };
    const bool ourDefault = std::any_of(found.types.begin(), found.types.end(), [&](const std::string& type) {
        const auto ids = listValue(keyValue(found.lines, kDefaultsGroup, type).value_or(""));
        return std::any_of(ids.begin(), ids.end(), isOurs);
    });
    if (!ourDefault)
        return std::nullopt;
    return found;
}

} // namespace

bool FileTypeAssociationRemovable(const std::string& extension) {
    return ownAssociation(extension).has_value();
}

bool RemoveFileTypeAssociation(const std::string& extension, bool notify) {
    std::optional<OwnAssociation> found = ownAssociation(extension);
    if (!found)
        return false;
    const std::string& dataFolder = found->dataFolder;
    const OwnFiles& own = found->own;
    const std::vector<std::string>& types = found->types;
    const fs::path& mimeapps = found->mimeapps;
    std::vector<Line>& lines = found->lines;

    for (const std::string& type : types) {
        removeFromMimeapps(lines, type, own.desktopIds);
        freedesktop::removeDefaultFromMimeapps(lines, type, own.defaultIds);
    }
    dropEmptyGroups(lines, own.addedGroups);
    if (!writeMimeappsList(mimeapps, freedesktop::joinLines(lines)))
        return false;
    bool removed = true;
    for (const auto* files : {&own.desktopEntries, &own.packages, &own.records}) {
        for (const fs::path& file : *files)
            removed = removeFile(file) && removed;
    }
    if (notify)
        refreshDatabases(dataFolder);
    return removed;
}

} // namespace quillarc
