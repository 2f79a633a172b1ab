#include "gui/startup/ZipLaunch.h"

#include <string>

namespace quillarc {

namespace {

constexpr char kDelimiter = '/';
constexpr std::string_view kZipFolderEnd = ".zip/";

// Only the last five characters decide, and no character outside ASCII lower-cases to one of
// ".zip/" (the Kelvin sign and the dotted capital I become other letters or two characters),
// so ASCII lower-casing gives the same answer as full Unicode lower-casing of the UTF-8 path.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool IsRunFromZipFolder(std::string_view programFile) {
    const std::size_t cut = programFile.rfind(kDelimiter);
    std::string folder(cut == std::string_view::npos ? std::string_view() : programFile.substr(0, cut + 1));
    if (folder.empty() || folder.back() != kDelimiter)
        folder += kDelimiter;
    if (folder.size() < kZipFolderEnd.size())
        return false;
    const std::string_view end = std::string_view(folder).substr(folder.size() - kZipFolderEnd.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (lowerAscii(end[i]) != kZipFolderEnd[i])
            return false;
    }
    return true;
}

} // namespace quillarc
