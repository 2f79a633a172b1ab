#pragma once

// A tiny check harness for the Win32 backend test: one line per check, a closing summary.
// GoogleTest is not part of the MinGW cross build, and a handful of checks needs no more.

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace quillarc::wintest {

struct CheckCounts {
    int passed = 0;
    int failed = 0;
};

inline CheckCounts& checkCounts() {
    static CheckCounts counts;
    return counts;
}

// Text put before every check line, so that the lines of a child process can be told apart.
inline std::string& checkPrefix() {
    static std::string prefix;
    return prefix;
}

inline bool check(bool passed, std::string_view what, std::string_view detail = {}) {
    auto& counts = checkCounts();
    (passed ? counts.passed : counts.failed)++;
    std::printf("%s%s: %.*s", checkPrefix().c_str(), passed ? "PASS" : "FAIL", static_cast<int>(what.size()),
                what.data());
    if (!passed && !detail.empty())
        std::printf(" (%.*s)", static_cast<int>(detail.size()), detail.data());
    std::printf("\n");
    std::fflush(stdout);
    return passed;
}

template <typename Value> std::string describe(const Value& value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

inline std::string describe(const std::string& value) {
    return "\"" + value + "\"";
}

inline std::string describe(std::nullopt_t) {
    return "none";
}

template <typename Value> std::string describe(const std::optional<Value>& value) {
    return value ? describe(*value) : std::string("none");
}

template <typename Actual, typename Expected>
bool checkEqual(const Actual& actual, const Expected& expected, std::string_view what) {
    const bool passed = actual == expected;
    return check(passed, what,
                 passed ? std::string() : "got " + describe(actual) + ", want " + describe(expected));
}

} // namespace quillarc::wintest
