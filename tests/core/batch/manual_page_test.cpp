// The manual page and --help describe the same command line: every option that one names,
// the other names too; and --help says the same in every language of the program.
#include "core/batch/BatchOptions.h"
#include "core/language/Languages.h"
#include "tests/support/TestFiles.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace quillarc {
namespace {

// Options as both write them: "-h", "--entropy", "count=".
std::set<std::string> optionsIn(const std::string& text, const std::regex& line) {
    // The name is captured apart from the delimiter before it, so a hyphen inside a word such as
    // "look-alike" starts no option. In "-h, --help" the blank after the comma is the delimiter
    // that lets "--help" be found as well.
    static const std::regex option(R"((?:^|[\s,|\[(])(--?[A-Za-z0-9]+|[a-z]+=))");
    std::set<std::string> found;
    std::istringstream lines(text);
    for (std::string row; std::getline(lines, row);) {
        // Only rows that match the caller's pattern are searched, so an option mentioned in
        // running text does not count as documented.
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
    // The search starts one past the heading so that it does not find the ".SH" of OPTIONS itself.
    // If no section follows, the result is npos and substr stops at the end of the page. A missing
    // OPTIONS heading must stop the test at the assertion below, because substr would throw on
    // npos.
    const std::size_t to = page.find(".SH", from + 1);
    ASSERT_NE(from, std::string::npos);
    std::string options;
    std::istringstream lines(page.substr(from, to - from));
    bool heading = false;
    for (std::string row; std::getline(lines, row);) {
        if (heading) {
            // Roff writes a minus as "\-" and quotes the separators between names.
            row = std::regex_replace(row, std::regex(R"(\\-)"), "-");
            // ".BR -h" becomes " -h": the macro name goes, and the blank left in its place still
            // delimits the first option.
            row = std::regex_replace(row, std::regex(R"(^\.\w+ )"), " ");
            options += row + "\n";
        }
        // Set after the row is handled, so the flag applies to the next row. Only a bare ".TP"
        // counts.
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
    // Two empty sets would also compare equal, so one option of each form proves that both
    // patterns matched something.
    EXPECT_TRUE(inHelp.contains("count=") && inHelp.contains("--entropy") && inHelp.contains("-V"))
        << "both read";
}

std::set<std::string> helpOptions(const std::string& help) {
    return optionsIn(help, std::regex(R"(^  -|^  [a-z]+=|^  [A-Z]+\.qks)"));
}

// Columns a terminal gives the line: two for a wide (East Asian) character.
std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. For E4 B8 AD that gives 4, then 0x138, then 0x4E2D, which lies in a wide
        // range below and counts two columns. The text must be well-formed UTF-8.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        // The second condition keeps a sequence cut off at the end of the line from reading past
        // it.
        for (std::size_t k = 1; k < length && i + k < line.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6);
        count += wide ? 2 : 1;
        i += length;
    }
    return count;
}

TEST(HelpText, EveryLanguageNamesTheSameOptionsAndLimitsWithinEightyColumns) {
    const std::string english = usageText(kLanguageEnglish);
    for (const int language : {kLanguageEnglish, kLanguageGerman, kLanguageSpanish, kLanguageFrench,
                               kLanguagePolish, kLanguageRussian, kLanguageSimplifiedChinese}) {
        SCOPED_TRACE(LanguageCode(language));
        const std::string help = usageText(language);
        // Without this check, a language that fell back to English would pass all the comparisons
        // below.
        EXPECT_TRUE(language == kLanguageEnglish || help != english) << "translated";
        EXPECT_EQ(helpOptions(help), helpOptions(english));
        for (const char* limit : {"1000000000", "10000", "100000", " 32"})
            EXPECT_NE(help.find(limit), std::string::npos) << limit;
        EXPECT_EQ(help.find('%'), std::string::npos) << "a placeholder is left";
        // Below the synopsis, whose command lines cannot be wrapped.
        std::istringstream lines(help.substr(help.find("\n\n")));
        // Width is measured in columns because bytes would mislead: a Russian letter takes two
        // bytes but one column.
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(columns(line), 80u) << line;
    }
    EXPECT_EQ(usageText(kLanguageDutch), english) << "a language without a text of its own gets English";
}

TEST(HelpText, FollowsLangCfgThenTheLocaleVariables) {
    test::TempFolder home;
    // Points the configuration at an empty temporary folder, so a lang.cfg of the account running
    // the tests cannot decide the cases below.
    test::ScopedEnv config("XDG_CONFIG_HOME", home.file("config"));
    struct Case {
        std::map<std::string, std::string> variables;
        int language;
    } const cases[] = {
        {{{"LANGUAGE", "de"}}, kLanguageGerman},
        {{{"LANGUAGE", "fr:de"}, {"LANG", "ru_RU.UTF-8"}}, kLanguageFrench},
        {{{"LANGUAGE", ""}, {"LC_ALL", "pl_PL.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, kLanguagePolish},
        {{{"LC_MESSAGES", "es_ES@euro"}}, kLanguageSpanish},
        {{{"LANG", "zh_CN.UTF-8"}}, kLanguageSimplifiedChinese},
        {{{"LANG", "C.UTF-8"}}, kLanguageEnglish},
        {{}, kLanguageEnglish},
    };
    for (const Case& c : cases) {
        // Stands in for getenv: a variable missing from the map yields nullptr. The returned
        // pointer stays valid because the map in the case outlives the call.
        const auto environment = [&c](const char* name) -> const char* {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(commandLineLanguage(environment), c.language) << c.variables.size();
    }
    // A language chosen in the program wins over the locale, as in the window.
    test::writeFile(home.file("config/Tevrano/Quillarc/lang.cfg"), "lang=ru\n");
    // The file is written only after the loop, since its "ru" would override the locale in every
    // case there. Here LANG offers German and Russian must still come out.
    EXPECT_EQ(commandLineLanguage(
                  [](const char* name) { return std::string_view(name) == "LANG" ? "de_DE" : nullptr; }),
              kLanguageRussian);
}

} // namespace
} // namespace quillarc
