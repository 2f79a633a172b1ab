#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillarc {

// File names travel through the program as UTF-8; the file system wants its own form.
inline std::filesystem::path utf8Path(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string pathUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace quillarc
