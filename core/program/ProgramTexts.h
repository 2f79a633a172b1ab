#pragma once

// Plain texts that the program object derives from its identity: version texts, the web
// links of the menus and help panels, and the maker's catalogue of programs.

#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

// From the compilation date ("2020/02/24" gives "20.2.24", "200224" and "2020").
// The day this version was finished; the version texts are made from it.
inline constexpr std::string_view kProgCompilationDate = "2020/02/24";

std::string versionFromDate(std::string_view date);
std::string versionCodeFromDate(std::string_view date);
std::string compilationYearFromDate(std::string_view date);

// The program's pages on the maker's four sites, host and path without scheme.
struct ProgramWebsites {
    std::string de;
    std::string en;
    std::string es;
    std::string fr;
};

// The display link of a kind (0 donation, 1 program page, 2 introduction, 3 all functions,
// 4 questions, 5 custom software, 6 adapting software, 10 question portal) in a language.
std::string WebLink(int kind, int language, const ProgramWebsites& websites);

// "&rf=" + program id (lower case) + source letter + "w" + ISO code + version code.
std::string WebLinkQuery(std::string_view progId, char source, int language, std::string_view versionCode);

// The web address that a display link opens: scheme, only what stands before " - ", the
// query appended on the maker's own sites unless the link holds "#", and a slash between a
// bare host and the query.
std::string webAddressForLink(std::string_view displayLink, std::string_view query);

// One program of the maker's catalogue.
struct CatalogueEntry {
    std::string link; // display link in the given language
    std::string description;
};

// The maker's 19 other programs for the Software menu, in the given language (German,
// Spanish, French, English otherwise). From the maker data file compiled into the program.
std::vector<CatalogueEntry> makerCatalogue(int language);

// The program's own pages on the maker's sites, from the maker data file.
ProgramWebsites programWebsites();

// The maker's help pages that the settings dialog links to (host and path without scheme):
// German, Spanish and French have their own pages, every other language gets the English one.
enum class HelpTopic { SystemIntegration, SaveSettings, Translation };
std::string helpPageLink(HelpTopic topic, int language);

// The name of the maker's web site: links containing it get the program's referral query.
std::string makerSiteName();

// The Software menu caption of a catalogue entry: link, " - ", description.
std::string catalogueCaption(const CatalogueEntry& entry);

} // namespace quillarc
