// The manual page and --help describe the same command line: every option that one names,
// the other names too.
#include "core/batch/BatchOptions.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace quillarc {
namespace {

// Options as both write them: "-h", "--entropy", "count=".
std::set<std::string> optionsIn(const std::string& text, const std::regex& line) {
    static const std::regex option(R"((?:^|[\s,|\[(])(--?[A-Za-z0-9]+|[a-z]+=))");
    std::set<std::string> found;
    std::istringstream lines(text);
    for (std::string row; std::getline(lines, row);) {
        if (!std::regex_search(row, line))
            continue;
        for (auto it = std::sregex_iterator(row.begin(), row.end(), option); it != std::sregex_iterator();
             ++it)
            found.insert((*it)[1]);
    }
    return found;
}

TEST(ManualPage, NamesTheOptionsThatHelpNames) {
    std::ifstream file(QUILLARC_MANUAL_PAGE);
    ASSERT_TRUE(file) << QUILLARC_MANUAL_PAGE;
    std::stringstream read;
    read << file.rdbuf();
    // The page's option headings: the line after each ".TP" in the OPTIONS section.
    const std::string page = read.str();
    const std::size_t from = page.find(".SH OPTIONS");
    const std::size_t to = page.find(".SH", from + 1);
    ASSERT_NE(from, std::string::npos);
    std::string options;
    std::istringstream lines(page.substr(from, to - from));
    bool heading = false;
    for (std::string row; std::getline(lines, row);) {
        if (heading) {
            // Roff writes a minus as "\-" and quotes the separators between names.
            row = std::regex_replace(row, std::regex(R"(\\-)"), "-");
            row = std::regex_replace(row, std::regex(R"(^\.\w+ )"), " ");
            options += row + "\n";
        }
        heading = row == ".TP";
    }
    const std::set<std::string> onPage = optionsIn(options, std::regex("."));
    // Help's option lines start with two blanks and the option.
    const std::set<std::string> inHelp = optionsIn(usageText(), std::regex(R"(^  -|^  [a-z]+=)"));
    EXPECT_EQ(onPage, inHelp) << [&] {
        std::string listed = "page:";
        for (const std::string& o : onPage)
            listed += " " + o;
        listed += "\nhelp:";
        for (const std::string& o : inHelp)
            listed += " " + o;
        return listed;
    }();
    EXPECT_TRUE(inHelp.contains("count=") && inHelp.contains("--entropy") && inHelp.contains("-V"))
        << "both read";
}

} // namespace
} // namespace quillarc
