#pragma once

// The freedesktop files behind file associations as text: key files (desktop entries,
// mimeapps.list) edited line by line, the compiled glob databases and the command lines of
// desktop entries. Plain functions on bytes without any file access, so that they can be
// tested and fuzzed on their own; SystemIntegration_unix.cpp reads and writes the files.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillarc::freedesktop {

// The largest file the association code reads. The files it reads are a few kilobytes (a
// system's compiled glob database some tens, the largest MIME package of a system a few
// megabytes); anything larger is not one of them, and a file that never ends (a device, a
// file that keeps growing) must not be read into memory without bound.
inline constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

inline constexpr std::string_view kDesktopGroup = "Desktop Entry";
inline constexpr std::string_view kDefaultsGroup = "Default Applications";
inline constexpr std::string_view kAddedGroup = "Added Associations";
inline constexpr std::string_view kRemovedGroup = "Removed Associations";
inline constexpr std::string_view kCacheGroup = "MIME Cache";

// --- Key files, edited line by line so that every line we do not mean to change keeps its
// bytes, its comments and its line end.

struct Line {
    std::string text; // without the line end
    std::string end;  // "\n", "\r\n", or empty for a last line without one
};

std::vector<Line> splitLines(std::string_view bytes);
std::string joinLines(const std::vector<Line>& lines);

// The first value of the key in the first group of that name, as written in the file (still
// escaped, blanks around it removed).
std::optional<std::string> keyValue(const std::vector<Line>& lines, std::string_view group,
                                    std::string_view key);
// The items of a ";"-separated list, blanks around them removed, empty ones left out.
std::vector<std::string> listValue(std::string_view value);

// --- mimeapps.list.

// Makes the desktop id the default application of the type (replacing another one) and adds it
// in front of the type's added associations. Returns the groups whose header had to be added,
// so that removing the association later can take them away again.
std::vector<std::string> addToMimeapps(std::vector<Line>& lines, std::string_view type,
                                       std::string_view desktopId);
// Makes the desktop id the default application of the type and nothing more: for an entry that
// declares the type itself. Returns the groups whose header had to be added.
std::vector<std::string> setDefaultInMimeapps(std::vector<Line>& lines, std::string_view type,
                                              std::string_view desktopId);
// Takes the desktop ids out of the type's lists in both groups, each with its separator; a
// line left without a value goes. The other items keep their bytes. True when something
// changed.
bool removeFromMimeapps(std::vector<Line>& lines, std::string_view type, const std::vector<std::string>& ids);
// The same for the default applications alone.
bool removeDefaultFromMimeapps(std::vector<Line>& lines, std::string_view type,
                               const std::vector<std::string>& ids);

// --- The default application of a type.

// The files that name applications for types, by what each may say: a desktop's own
// mimeapps.list ("gnome-mimeapps.list") and defaults.list only name defaults, a mimeapps.list
// also adds and removes associations, and a cache (mimeinfo.cache) lists the entries that
// declare each type.
enum class AssociationFileKind { DesktopList, List, Defaults, Cache };

struct AssociationFile {
    AssociationFileKind kind;
    std::string content;
};

// The desktop ids that may open files of the type, the most preferred first, from the files in
// the order the desktop consults them: the defaults of every file, then the added associations
// of the lists, then the caches' entries; an id that a list removed is left out of the added
// associations of the lists after it and of the caches. The desktop opens the file with the
// first of them that is installed.
std::vector<std::string> preferredDesktopIds(const std::vector<AssociationFile>& files,
                                             std::string_view type);
// Removes the headers of those of the groups that are left without a single line.
void dropEmptyGroups(std::vector<Line>& lines, const std::vector<std::string>& groups);

// --- Compiled glob databases (globs2: "weight:type:glob[:flags]" lines).

// The type that the databases give file names matching the pattern ("*.ext"), fed in the order
// of the search path: the highest weight wins, the first database on a tie, and a type's
// "__NOGLOBS__" line hides the globs that databases further down give it.
class GlobLookup {
public:
    explicit GlobLookup(std::string pattern) : pattern_(std::move(pattern)) {}
    void add(std::string_view globs2);
    const std::optional<std::string>& type() const { return type_; }

private:
    std::string pattern_;
    std::vector<std::string> hidden_;
    long weight_ = 0;
    std::optional<std::string> type_;
};

// --- Desktop entries and MIME packages.

// The program a desktop entry starts: the first word of its command line.
std::optional<std::string> programOfDesktopEntry(std::string_view content);

// The desktop entry that opens files of the type with the program. It carries the extension
// as the marker of our entries, and the mimeapps.list groups whose header the association
// added.
std::string associationEntry(const std::string& type, const std::string& typeName,
                             const std::string& programPath, const std::string& extension,
                             const std::vector<std::string>& addedGroups);

} // namespace quillarc::freedesktop
