#include "AtomicFile.h"
#include "Folders.h"
#include "PlatformText.h"
#include "SystemIntegration.h"
#include "Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <spawn.h>
#include <string_view>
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
constexpr std::string_view kDesktopGroup = "Desktop Entry";
constexpr std::string_view kDefaultsGroup = "Default Applications";
constexpr std::string_view kAddedGroup = "Added Associations";
constexpr std::string_view kDesktopSuffix = ".desktop";
// Desktop entries and MIME packages are read by the desktop on behalf of everybody (the
// all-users autostart folder) or by the user's other programs.
constexpr fs::perms kSharedFilePermissions =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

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

std::optional<std::string> readWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeSharedFile(const fs::path& file, std::string_view bytes) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return false;
    // A file kept elsewhere and linked here (a common way to keep settings under version
    // control) is updated where it lives instead of being replaced by a plain file.
    fs::path target = file;
    if (fs::is_symlink(fs::symlink_status(file, error))) {
        const fs::path resolved = fs::canonical(file, error);
        if (!error)
            target = resolved;
    }
    return writeFileAtomically(target, bytes, kSharedFilePermissions, error);
}

// Removes a file, or a link in place of one; a file that is not there is already removed.
bool removeFile(const fs::path& file) {
    return ::unlink(file.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR;
}

// --- Key files (desktop entries, mimeapps.list), edited line by line so that every line we
// do not mean to change keeps its bytes, its comments and its line end.

struct Line {
    std::string text; // without the line end
    std::string end;  // "\n", "\r\n", or empty for a last line without one
};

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

// The first value of the key in the group, as written in the file (still escaped).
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

std::string joinList(const std::vector<std::string>& items) {
    std::string value;
    for (const std::string& item : items)
        value += item + ";";
    return value;
}

// Sets the key in the group: the first line for it is replaced (later duplicates would
// override it in some readers, so they go), else a line is added after the group's last
// non-blank line, else the group is added at the end of the file.
void setKey(std::vector<Line>& lines, std::string_view group, std::string_view key, std::string_view value) {
    const std::string eol = lineEndOf(lines);
    const std::string text = std::string(key) + "=" + std::string(value);
    const auto range = findGroup(lines, group);
    if (!range) {
        if (!lines.empty() && lines.back().end.empty())
            lines.back().end = eol;
        lines.push_back({"[" + std::string(group) + "]", eol});
        lines.push_back({text, eol});
        return;
    }
    const auto found = keyLines(lines, *range, key);
    if (!found.empty()) {
        lines[found.front()].text = text;
        for (auto i = found.rbegin(); i + 1 != found.rend(); ++i)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*i));
        return;
    }
    std::size_t at = range->header + 1;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (!trimmedBlanks(lines[i].text).empty())
            at = i + 1;
    }
    if (lines[at - 1].end.empty())
        lines[at - 1].end = eol;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{text, eol});
}

// Takes the desktop ids out of the key's lists in the group; a list left empty loses its
// line, and a group left without lines loses its header, so that adding and removing an
// association gives back the file as it was. True when something changed.
bool removeFromList(std::vector<Line>& lines, std::string_view group, std::string_view key,
                    const std::vector<std::string>& ids) {
    const auto range = findGroup(lines, group);
    if (!range)
        return false;
    bool changed = false;
    const auto found = keyLines(lines, *range, key);
    for (auto i = found.rbegin(); i != found.rend(); ++i) {
        const std::string_view value = keyLine(lines[*i].text)->value;
        std::vector<std::string> items = listValue(value);
        const std::size_t before = items.size();
        std::erase_if(items, [&](const std::string& item) {
            return std::find(ids.begin(), ids.end(), item) != ids.end();
        });
        if (items.size() == before)
            continue;
        changed = true;
        if (items.empty()) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*i));
            continue;
        }
        std::string list = joinList(items);
        if (!value.ends_with(';'))
            list.pop_back();
        lines[*i].text = std::string(key) + "=" + list;
    }
    if (!changed)
        return false;
    if (const auto left = findGroup(lines, group); left && left->end == left->header + 1)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(left->header));
    return true;
}

// --- Desktop entry values.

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

// The program a desktop entry starts: the first word of its command line.
std::optional<std::string> programOfDesktopFile(const fs::path& file) {
    const auto content = readWholeFile(file);
    if (!content)
        return std::nullopt;
    const auto exec = keyValue(splitLines(*content), kDesktopGroup, "Exec");
    if (!exec)
        return std::nullopt;
    const std::vector<std::string> words = execWords(unescapeValue(*exec));
    if (words.empty() || words.front().empty())
        return std::nullopt;
    return words.front();
}

// --- Autostart entries.

std::string startupFolderOf(bool allUsers) {
    if (allUsers)
        return configDirs().front() + "/autostart";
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

// The type that the compiled glob databases give files "*<extension>", the user's database
// before the system's ones; the highest weight wins, "__NOGLOBS__" hides the globs that
// folders further down the search path give a type.
std::optional<std::string> compiledGlobType(const std::string& extension) {
    std::vector<std::string> folders{dataHome()};
    for (const std::string& folder : dataDirs())
        folders.push_back(folder);
    const std::string pattern = "*" + extension;
    std::vector<std::string> hidden;
    std::optional<std::pair<long, std::string>> best;
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const auto content = readWholeFile(utf8Path(folder + "/mime/globs2"));
        if (!content)
            continue;
        std::vector<std::string> hiddenHere;
        for (const Line& line : splitLines(*content)) {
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
            if (std::find(hidden.begin(), hidden.end(), type) != hidden.end())
                continue;
            const bool caseSensitive =
                fields.size() > 3 && std::ranges::count(split(fields[3], ','), "cs") > 0;
            if ((caseSensitive ? glob : lowerAscii(glob)) != pattern)
                continue;
            const long weight = std::strtol(fields[0].c_str(), nullptr, 10);
            if (!best || weight > best->first)
                best = {weight, type};
        }
        hidden.insert(hidden.end(), hiddenHere.begin(), hiddenHere.end());
    }
    if (!best)
        return std::nullopt;
    return best->second;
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

std::string mimePackage(const std::string& type, const std::string& typeName, const std::string& extension) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kPackageMarker) +
           "\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           type + "\">\n    <comment>" + xmlEscaped(typeName) + "</comment>\n    <glob pattern=\"*" +
           extension + "\"/>\n  </mime-type>\n</mime-info>\n";
}

std::string associationEntry(const std::string& type, const std::string& typeName,
                             const std::string& programPath, const std::string& extension) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           escapeValue(typeName) + "\nExec=" + execLine(programPath, {"%f"}) + "\nMimeType=" + type +
           ";\n"
           "NoDisplay=true\n"
           "Terminal=false\n" +
           std::string(kMarkerKey) + "=" + extension + "\n";
}

// What an association of the extension wrote into the user's data folder, found by marker.
struct OwnFiles {
    std::vector<fs::path> desktopEntries;
    std::vector<std::string> desktopIds;
    std::vector<fs::path> packages;
    std::vector<std::string> declaredTypes; // by the packages
    std::vector<std::string> types;         // declared by the packages or named by the entries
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

OwnFiles ownFilesFor(const std::string& dataFolder, const std::string& extension) {
    OwnFiles own;
    for (const fs::path& file : plainFilesIn(utf8Path(dataFolder + "/applications"), kDesktopSuffix)) {
        const auto content = readWholeFile(file);
        if (!content)
            continue;
        const std::vector<Line> lines = splitLines(*content);
        if (keyValue(lines, kDesktopGroup, kMarkerKey) != extension)
            continue;
        own.desktopEntries.push_back(file);
        own.desktopIds.push_back(pathUtf8(file.filename()));
        for (const std::string& type : listValue(keyValue(lines, kDesktopGroup, "MimeType").value_or("")))
            addUnique(own.types, type);
    }
    for (const fs::path& file : plainFilesIn(utf8Path(dataFolder + "/mime/packages"), ".xml")) {
        const auto content = readWholeFile(file);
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
        if (auto type = attributeAfter(readWholeFile(package).value_or(""), "<mime-type type=\""))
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
// are tried, which keeps the search short.
std::optional<fs::path> desktopFileIn(const fs::path& folder, std::string_view id) {
    std::error_code error;
    if (fs::is_regular_file(folder / utf8Path(id), error))
        return folder / utf8Path(id);
    for (std::size_t dash = id.find('-'); dash != std::string_view::npos; dash = id.find('-', dash + 1)) {
        const fs::path subfolder = folder / utf8Path(id.substr(0, dash));
        if (dash > 0 && fs::is_directory(subfolder, error)) {
            if (auto file = desktopFileIn(subfolder, id.substr(dash + 1)))
                return file;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> findDesktopFile(std::string_view id) {
    if (!isPlainFileName(id))
        return std::nullopt;
    for (const std::string& folder : applicationFolders()) {
        if (auto file = desktopFileIn(utf8Path(folder), id))
            return file;
    }
    return std::nullopt;
}

// The mimeapps.list files in the order in which they are consulted: per folder the
// lists of the current desktops, then the common one; the user's configuration, the
// system's configuration, then the lists that come with the installed applications.
std::vector<std::string> mimeappsLists() {
    std::vector<std::string> desktops;
    for (const std::string& desktop : split(environment("XDG_CURRENT_DESKTOP"), ':')) {
        if (!desktop.empty())
            desktops.push_back(lowerAscii(desktop));
    }
    std::vector<std::string> folders;
    if (const std::string base = userConfigBase(); !base.empty())
        folders.push_back(base);
    for (const std::string& folder : configDirs())
        folders.push_back(folder);
    for (const std::string& folder : applicationFolders())
        folders.push_back(folder);

    std::vector<std::string> lists;
    for (const std::string& folder : folders) {
        for (const std::string& desktop : desktops)
            lists.push_back(folder + "/" + desktop + "-mimeapps.list");
        lists.push_back(folder + "/mimeapps.list");
    }
    return lists;
}

std::optional<fs::path> defaultApplication(const std::string& type) {
    for (const std::string& list : mimeappsLists()) {
        const auto content = readWholeFile(utf8Path(list));
        if (!content)
            continue;
        const auto value = keyValue(splitLines(*content), kDefaultsGroup, type);
        if (!value)
            continue;
        for (const std::string& id : listValue(*value)) {
            if (auto file = findDesktopFile(id))
                return file;
        }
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

// Compiles the user's MIME database and desktop-entry cache, which file managers read
// instead of the packages and entries themselves.
void refreshDatabases(const std::string& dataFolder) {
    std::error_code error;
    if (fs::is_directory(utf8Path(dataFolder + "/mime/packages"), error))
        runQuietly({"update-mime-database", dataFolder + "/mime"});
    if (fs::is_directory(utf8Path(dataFolder + "/applications"), error))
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
    const std::string programFolder = pathUtf8(utf8Path(programPath).parent_path());
    if (!programFolder.empty())
        entry += "Path=" + escapeValue(programFolder) + "\n";
    entry += "Icon=quillarc\n"
             "Terminal=false\n"
             "X-GNOME-Autostart-enabled=true\n";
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
    const auto desktopFile = defaultApplication(*type);
    if (!desktopFile)
        return std::nullopt;
    return programOfDesktopFile(*desktopFile);
}

bool AssociateFileType(const std::string& extension, const std::string& typeName,
                       const std::string& programPath, bool notify) {
    const std::string normalized = normalizedExtension(extension);
    const std::string slug = slugOf(typeName);
    const std::string dataFolder = dataHome();
    const std::string configFolder = userConfigBase();
    if (!isUsableExtension(normalized) || slug.empty() || programPath.empty() || dataFolder.empty() ||
        configFolder.empty())
        return false;

    OwnFiles previous = ownFilesFor(dataFolder, normalized);
    // A type that another package already gives the extension is used as it is (".txt"
    // stays text/plain for every other program); otherwise our package declares our own.
    const std::string ownType = ownMimeType(slug);
    const auto known = compiledGlobType(normalized);
    const bool declareType = !known || *known == ownType ||
                             std::find(previous.declaredTypes.begin(), previous.declaredTypes.end(),
                                       *known) != previous.declaredTypes.end();
    const std::string type = declareType ? ownType : *known;
    const std::string desktopId = slug + std::string(kDesktopSuffix);
    const fs::path desktopFile = utf8Path(dataFolder + "/applications/" + desktopId);
    const fs::path packageFile = utf8Path(dataFolder + "/mime/packages/" + slug + ".xml");

    if (declareType && !writeSharedFile(packageFile, mimePackage(type, typeName, normalized)))
        return false;
    if (!writeSharedFile(desktopFile, associationEntry(type, typeName, programPath, normalized)))
        return false;

    const fs::path mimeapps = utf8Path(configFolder + "/mimeapps.list");
    const std::string before = readWholeFile(mimeapps).value_or("");
    std::vector<Line> lines = splitLines(before);
    // An association made before under another type name (the name may be translated) or
    // for another type is replaced, not left behind to compete with this one.
    std::vector<std::string> staleIds = previous.desktopIds;
    std::erase(staleIds, desktopId);
    for (const std::string& previousType : previous.types) {
        const auto& ids = previousType == type ? staleIds : previous.desktopIds;
        removeFromList(lines, kDefaultsGroup, previousType, ids);
        removeFromList(lines, kAddedGroup, previousType, ids);
    }
    std::erase(previous.desktopEntries, desktopFile);
    if (declareType)
        std::erase(previous.packages, packageFile);
    setKey(lines, kDefaultsGroup, type, desktopId);
    std::vector<std::string> added{desktopId};
    for (const std::string& id : listValue(keyValue(lines, kAddedGroup, type).value_or("")))
        addUnique(added, id);
    setKey(lines, kAddedGroup, type, joinList(added));
    const std::string after = joinLines(lines);
    if (after != before && !writeSharedFile(mimeapps, after))
        return false;

    bool removed = true;
    for (const auto* files : {&previous.desktopEntries, &previous.packages}) {
        for (const fs::path& file : *files)
            removed = removeFile(file) && removed;
    }
    if (notify)
        refreshDatabases(dataFolder);
    return removed;
}

bool RemoveFileTypeAssociation(const std::string& extension, bool notify) {
    const std::string normalized = normalizedExtension(extension);
    const std::string dataFolder = dataHome();
    const std::string configFolder = userConfigBase();
    if (!isUsableExtension(normalized) || dataFolder.empty() || configFolder.empty())
        return false;

    const OwnFiles own = ownFilesFor(dataFolder, normalized);
    std::vector<std::string> types = own.types;
    if (const auto type = mimeTypeOf(normalized))
        addUnique(types, *type);

    const fs::path mimeapps = utf8Path(configFolder + "/mimeapps.list");
    const auto before = readWholeFile(mimeapps);
    if (!before)
        return false;
    std::vector<Line> lines = splitLines(*before);
    // Only our own default is ours to remove: a default that names another program, chosen
    // after ours, stays, and so does the type that it may rely on.
    const bool ourDefault = std::any_of(types.begin(), types.end(), [&](const std::string& type) {
        const auto ids = listValue(keyValue(lines, kDefaultsGroup, type).value_or(""));
        return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
            return std::find(own.desktopIds.begin(), own.desktopIds.end(), id) != own.desktopIds.end();
        });
    });
    if (!ourDefault)
        return false;

    for (const std::string& type : types) {
        removeFromList(lines, kDefaultsGroup, type, own.desktopIds);
        removeFromList(lines, kAddedGroup, type, own.desktopIds);
    }
    if (!writeSharedFile(mimeapps, joinLines(lines)))
        return false;
    bool removed = true;
    for (const auto* files : {&own.desktopEntries, &own.packages}) {
        for (const fs::path& file : *files)
            removed = removeFile(file) && removed;
    }
    if (notify)
        refreshDatabases(dataFolder);
    return removed;
}

} // namespace quillarc
