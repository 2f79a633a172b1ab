// Any bytes as mimeapps.list, glob database or desktop entry go through the association's own
// parsers without a crash. A list splits into lines that join back to the same bytes, and
// associating and removing the association again (each working on the file as written by the
// step before) gives back the list byte for byte whenever it did not name the association
// before. A program path of any bytes comes back out of the desktop entry written for it.
#include "core/platform/FreedesktopFiles.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fd = quillarc::freedesktop;

constexpr std::string_view kType = "application/x-fuzz-type";
constexpr std::string_view kDesktopId = "fuzz-type.desktop";

void check(bool condition) {
    if (!condition)
        std::abort();
}

void associateAndRemove(std::string_view original) {
    std::vector<fd::Line> lines = fd::splitLines(original);
    const std::vector<std::string> addedGroups = fd::addToMimeapps(lines, kType, kDesktopId);
    const std::string associated = fd::joinLines(lines);
    const std::vector<fd::Line> reread = fd::splitLines(associated);
    const std::vector<std::string> defaults =
        fd::listValue(fd::keyValue(reread, fd::kDefaultsGroup, kType).value_or(""));
    check(defaults == std::vector<std::string>{std::string(kDesktopId)});

    std::vector<fd::Line> removed = reread;
    check(fd::removeFromMimeapps(removed, kType, {std::string(kDesktopId)}));
    fd::dropEmptyGroups(removed, addedGroups);
    check(fd::joinLines(removed) == original);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::vector<fd::Line> lines = fd::splitLines(input);
    check(fd::joinLines(lines) == input);
    if (const auto value = fd::keyValue(lines, fd::kDefaultsGroup, "text/plain"))
        fd::listValue(*value);
    fd::programOfDesktopEntry(input);
    // The same bytes as each kind of file that names applications: each id comes once.
    const std::vector<std::string> preferred =
        fd::preferredDesktopIds({{fd::AssociationFileKind::DesktopList, std::string(input)},
                                 {fd::AssociationFileKind::List, std::string(input)},
                                 {fd::AssociationFileKind::Defaults, std::string(input)},
                                 {fd::AssociationFileKind::Cache, std::string(input)}},
                                "text/plain");
    check(std::set<std::string>(preferred.begin(), preferred.end()).size() == preferred.size());
    fd::GlobLookup globs("*.qks");
    globs.add(input);
    globs.add(input);

    // "fuzz-type" is part of both the type and the desktop id.
    if (input.find("fuzz-type") == std::string_view::npos)
        associateAndRemove(input);

    const std::string program(input.substr(0, 256));
    if (!program.empty()) {
        const std::string entry =
            fd::associationEntry(std::string(kType), "Fuzz Type", program, ".fuzz", {"Default Applications"});
        check(fd::programOfDesktopEntry(entry) == program);
    }
    return 0;
}
