// The manual page and --help describe the same command line: every option that one names,
// the other names too, in each of the program's languages; each translation of the page keeps
// the English page's frame; and --help says the same in every language of the program.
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
#include <vector>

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

std::string listed(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += " " + name;
    return text;
}

// Every page the package installs, with the language whose --help it must agree with.
struct ManualPage {
    int language;
    const char* file; // below resources/linux
};
constexpr ManualPage kEnglishPage = {kLanguageEnglish, "quillarc.1.in"};
constexpr ManualPage kTranslatedPages[] = {
    {kLanguageGerman, "man/quillarc.de.1.in"},  {kLanguageSpanish, "man/quillarc.es.1.in"},
    {kLanguageFrench, "man/quillarc.fr.1.in"},  {kLanguagePolish, "man/quillarc.pl.1.in"},
    {kLanguageRussian, "man/quillarc.ru.1.in"}, {kLanguageSimplifiedChinese, "man/quillarc.zh_CN.1.in"},
};

std::vector<std::string> linesOf(const ManualPage& page) {
    const std::string path = std::string(QUILLARC_MANUAL_PAGES) + "/" + page.file;
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// A page cut at its ".SH" lines; what comes before the first one (comments, .TH) is no section.
struct Section {
    std::string heading;
    std::vector<std::string> lines;
};
std::vector<Section> sectionsOf(const std::vector<std::string>& page) {
    std::vector<Section> sections;
    for (const std::string& line : page) {
        if (line.starts_with(".SH"))
            sections.push_back({line, {}});
        else if (!sections.empty())
            sections.back().lines.push_back(line);
    }
    return sections;
}

// The line after each ".TP" or ".TQ": what the paragraph is about (an option, a file, a
// variable, an exit status), never translated.
std::vector<std::string> headingsOf(const std::vector<std::string>& lines) {
    std::vector<std::string> headings;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i - 1] == ".TP" || lines[i - 1] == ".TQ")
            headings.push_back(lines[i]);
    }
    return headings;
}

// The options that the headings of a page's options section name.
std::set<std::string> headingOptions(const Section& options) {
    std::string text;
    for (std::string row : headingsOf(options.lines)) {
        // Roff writes a minus as "\-" and quotes the separators between names.
        row = std::regex_replace(row, std::regex(R"(\\-)"), "-");
        row = std::regex_replace(row, std::regex(R"(^\.\w+ )"), " ");
        text += row + "\n";
    }
    return optionsIn(text, std::regex("."));
}

// Where the English page has its OPTIONS section; a translation names it in its own language
// at the same place.
std::size_t optionsSectionIndex() {
    const std::vector<Section> english = sectionsOf(linesOf(kEnglishPage));
    for (std::size_t i = 0; i < english.size(); ++i) {
        if (english[i].heading == ".SH OPTIONS")
            return i;
    }
    ADD_FAILURE() << "the English page has no OPTIONS section";
    return 0;
}

TEST(ManualPage, EveryLanguageNamesTheOptionsThatItsHelpNames) {
    const std::size_t optionsIndex = optionsSectionIndex();
    std::vector<ManualPage> pages = {kEnglishPage};
    pages.insert(pages.end(), std::begin(kTranslatedPages), std::end(kTranslatedPages));
    for (const ManualPage& page : pages) {
        SCOPED_TRACE(page.file);
        const std::vector<Section> sections = sectionsOf(linesOf(page));
        ASSERT_LT(optionsIndex, sections.size());
        const std::set<std::string> onPage = headingOptions(sections[optionsIndex]);
        // Help's option lines start with two blanks and the option.
        const std::set<std::string> inHelp =
            optionsIn(usageText(page.language), std::regex(R"(^  -|^  [a-z]+=)"));
        EXPECT_EQ(onPage, inHelp) << "page:" << listed(onPage) << "\nhelp:" << listed(inHelp);
        EXPECT_TRUE(inHelp.contains("count=") && inHelp.contains("--entropy") && inHelp.contains("-V"))
            << "both read";
    }
}

// The arguments of a macro line, with roff's double quotes: .TH QUILLARC 1 "date" ...
std::vector<std::string> macroArguments(const std::string& line) {
    static const std::regex argument(R"re("([^"]*)"|(\S+))re");
    std::vector<std::string> arguments;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), argument); it != std::sregex_iterator();
         ++it)
        arguments.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return arguments;
}

std::string titleLine(const std::vector<std::string>& page) {
    for (const std::string& line : page) {
        if (line.starts_with(".TH "))
            return line;
    }
    return {};
}

std::set<std::string> buildVariables(const std::vector<std::string>& page) {
    static const std::regex variable("@[A-Z0-9_]+@");
    std::set<std::string> found;
    for (const std::string& line : page) {
        for (auto it = std::sregex_iterator(line.begin(), line.end(), variable); it != std::sregex_iterator();
             ++it)
            found.insert(it->str());
    }
    return found;
}

// The lines of every example, between .EX and .EE.
std::vector<std::string> exampleLines(const std::vector<std::string>& page) {
    std::vector<std::string> examples;
    bool inExample = false;
    for (const std::string& line : page) {
        if (line == ".EE")
            inExample = false;
        if (inExample)
            examples.push_back(line);
        if (line == ".EX")
            inExample = true;
    }
    return examples;
}

// A translation says everything the English page says: its sections, in the same order, with
// the same things described, under the same names, and the build fills in the same version.
// Command lines are not translated.
TEST(ManualPage, TranslationsKeepTheFrameOfTheEnglishPage) {
    const std::vector<std::string> english = linesOf(kEnglishPage);
    const std::vector<Section> englishSections = sectionsOf(english);
    const std::vector<std::string> englishTitle = macroArguments(titleLine(english));
    ASSERT_EQ(englishTitle.size(), 6u) << titleLine(english);
    ASSERT_EQ(englishSections[1].heading, ".SH SYNOPSIS");
    ASSERT_FALSE(exampleLines(english).empty());
    for (const ManualPage& page : kTranslatedPages) {
        SCOPED_TRACE(page.file);
        const std::vector<std::string> translated = linesOf(page);
        const std::vector<Section> sections = sectionsOf(translated);
        ASSERT_EQ(sections.size(), englishSections.size());
        EXPECT_EQ(buildVariables(translated), buildVariables(english));

        // Name, section, date and version as in English; the section's title translated.
        const std::vector<std::string> title = macroArguments(titleLine(translated));
        ASSERT_EQ(title.size(), englishTitle.size()) << titleLine(translated);
        for (std::size_t i = 0; i + 1 < title.size(); ++i)
            EXPECT_EQ(title[i], englishTitle[i]);
        EXPECT_NE(title.back(), englishTitle.back()) << "the title is not translated";

        EXPECT_EQ(sections[1].lines, englishSections[1].lines) << "the synopsis";
        EXPECT_EQ(exampleLines(translated), exampleLines(english));
        for (std::size_t i = 0; i < sections.size(); ++i)
            EXPECT_EQ(headingsOf(sections[i].lines), headingsOf(englishSections[i].lines))
                << sections[i].heading;
    }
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
