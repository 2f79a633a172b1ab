#include "core/platform/Folders.h"

#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace quillarc {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A login shell sets HOME; services and sandboxes sometimes do not, and the password
// database still knows the home folder then.
std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string userConfigBase() {
    // The XDG base-directory rules say that a relative value is to be ignored.
    const std::string configHome = environment("XDG_CONFIG_HOME");
    if (!configHome.empty() && configHome.front() == '/')
        return withoutTrailingSlashes(configHome);
    const std::string home = homeFolder();
    if (home.empty() || home.front() != '/')
        return {};
    const std::string base = withoutTrailingSlashes(home);
    return base == "/" ? "/.config" : base + "/.config";
}

std::string executableFolder() {
    std::vector<char> buffer(1024);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            const std::string_view path(buffer.data(), static_cast<std::size_t>(length));
            const std::size_t slash = path.rfind('/');
            return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
        }
        // The link may have been cut short; try again with room to spare.
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace quillarc
