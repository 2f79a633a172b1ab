#pragma once

// Temporary folders, whole-file reads and writes and scoped environment variables for tests
// that touch files.

#include "core/text/Utf8Path.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace quillarc::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with all its content. The name
// is random because CTest runs the cases of one executable in parallel processes.
class TempFolder {
public:
    TempFolder() {
        std::random_device device;
        path_ = fs::temp_directory_path() /
                ("quillarc-test-" + std::to_string(device()) + "-" + std::to_string(device()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    // A path inside the folder as the UTF-8 text the storage functions take.
    std::string file(std::string_view relative) const { return pathUtf8(path_ / utf8Path(relative)); }

private:
    fs::path path_;
};

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same for the UTF-8 file names that the storage functions take.
inline std::string readFile(const std::string& utf8File) {
    return readFile(utf8Path(utf8File));
}
inline void writeFile(const std::string& utf8File, std::string_view bytes) {
    writeFile(utf8Path(utf8File), bytes);
}

#ifndef _WIN32
// Sets (or with nullopt removes) an environment variable and restores the old state.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void apply(const std::optional<std::string>& value) const {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }

    const char* name_;
    std::optional<std::string> old_;
};
#endif

} // namespace quillarc::test
