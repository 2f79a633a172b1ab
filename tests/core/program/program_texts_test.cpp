/*
 * Pins down the texts built from the compilation date, the display language and the list of the
 * maker's programs. A date becomes a version, a version code and a year; the version code goes
 * into the query that marks a web link, and webAddressForLink joins link and query into the
 * address to open. WebLink picks a link by kind and language and is handed the program pages as an
 * argument, while makerCatalogue supplies further links with their descriptions. The expected
 * texts are written out here as literals, mostly in tables, so a text changed in the program has
 * to be changed here too.
 */
#include "core/language/Languages.h"
#include "core/program/ProgramTexts.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace quillarc {
namespace {

constexpr int kRussian = kLanguageRussian; // a language without a site of its own

TEST(VersionTexts, FollowTheFormOfTheCompilationDate) {
    struct Case {
        const char* date;
        const char* version;
        const char* code;
        const char* year;
    };
    // Month and day lose a leading zero in the version but keep two digits in the code: 2021-10-05
    // gives 21.10.5 and 211005. A part of 00 still leaves one 0, so 2030/00/00 becomes 30.0.0.
    const std::array cases{
        Case{"2020/02/24", "20.2.24", "200224", "2020"},
        Case{"2021-10-05", "21.10.5", "211005", "2021"},
        Case{"2030/00/00", "30.0.0", "300000", "2030"},
        // Day first: the pieces at 9, 4 and 1; the year from the last four characters.
        Case{"24.02.2020", "20.2.24", "200224", "2020"},
        Case{"05-11-2019", "19.11.5", "191105", "2019"},
        // Neither form: version and code stay the date as it is.
        Case{"build 2020", "build 2020", "build 2020", "2020"},
        Case{"2020/2/24", "2020/2/24", "2020/2/24", "2020"},
        Case{"v1.2.3", "v1.2.3", "v1.2.3", ""},
        Case{"2020", "2020", "2020", ""},
        Case{"", "", "", ""},
    };
    // All three functions see the same date because they can judge it differently: "build 2020"
    // passes unchanged as version and code yet yields the year 2020, while a bare "2020" yields no
    // year at all.
    for (const Case& c : cases) {
        EXPECT_EQ(versionFromDate(c.date), c.version) << c.date;
        EXPECT_EQ(versionCodeFromDate(c.date), c.code) << c.date;
        EXPECT_EQ(compilationYearFromDate(c.date), c.year) << c.date;
    }
}

TEST(ProgramWebsites, AreTheProgramPagesOnTheFourSites) {
    const ProgramWebsites sites = programWebsites();
    EXPECT_EQ(sites.de, "www.tevrano.de/quillarc");
    EXPECT_EQ(sites.en, "www.tevrano.com/quillarc");
    EXPECT_EQ(sites.es, "es.tevrano.com/quillarc");
    EXPECT_EQ(sites.fr, "fr.tevrano.com/quillarc");
}

TEST(WebLink, PicksTheVariantOfTheLanguage) {
    // Distinct program pages show that kinds 1 to 4 build on the pages passed in.
    const ProgramWebsites sites{"www.tevrano.de/p-de", "www.tevrano.com/p-en", "es.tevrano.com/p-es",
                                "fr.tevrano.com/p-fr"};
    struct Case {
        int kind;
        std::array<const char*, 5> links; // English, German, Spanish, French, Russian
    };
    // Kinds 0, 5, 6 and 10 do not depend on the pages passed in. The Russian column repeats the
    // English one, and for kind 10 Spanish and French fall back to English as well. A kind without
    // a link, such as 7 or 11, gives an empty text in each language instead of a fallback.
    const std::array cases{
        Case{0,
             {"www.tevrano.com/donate", "www.tevrano.de/spenden", "es.tevrano.com/donar",
              "fr.tevrano.com/faire-un-don", "www.tevrano.com/donate"}},
        Case{1,
             {"www.tevrano.com/p-en", "www.tevrano.de/p-de", "es.tevrano.com/p-es", "fr.tevrano.com/p-fr",
              "www.tevrano.com/p-en"}},
        Case{2,
             {"www.tevrano.com/p-en-help", "www.tevrano.de/p-de-hilfe", "es.tevrano.com/p-es-ayuda",
              "fr.tevrano.com/p-fr-aide", "www.tevrano.com/p-en-help"}},
        Case{3,
             {"www.tevrano.com/p-en-functions", "www.tevrano.de/p-de-funktionen",
              "es.tevrano.com/p-es-funciones", "fr.tevrano.com/p-fr-fonctions",
              "www.tevrano.com/p-en-functions"}},
        Case{4,
             {"www.tevrano.com/p-en-faq", "www.tevrano.de/p-de-faq", "es.tevrano.com/p-es-faq",
              "fr.tevrano.com/p-fr-faq", "www.tevrano.com/p-en-faq"}},
        Case{5,
             {"www.tevrano.com/individual-software", "www.tevrano.de/individualsoftware",
              "es.tevrano.com/software-individual", "fr.tevrano.com/logiciel-individuel",
              "www.tevrano.com/individual-software"}},
        Case{6,
             {"www.tevrano.com/software-adaption", "www.tevrano.de/software-anpassung",
              "es.tevrano.com/adaptacion-de-software", "fr.tevrano.com/adaptation-de-logiciels",
              "www.tevrano.com/software-adaption"}},
        Case{10,
             {"www.tevrano.com/questions", "www.tevrano.de/fragen", "www.tevrano.com/questions",
              "www.tevrano.com/questions", "www.tevrano.com/questions"}},
        Case{-1, {"", "", "", "", ""}},
        Case{7, {"", "", "", "", ""}},
        Case{9, {"", "", "", "", ""}},
        Case{11, {"", "", "", "", ""}},
    };
    // One index walks this array and Case::links, so the order here has to match the columns
    // there, and a language added here needs a column in each case.
    const std::array languages{kLanguageEnglish, kLanguageGerman, kLanguageSpanish, kLanguageFrench,
                               kRussian};
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < languages.size(); ++i)
            EXPECT_EQ(WebLink(c.kind, languages[i], sites), c.links[i])
                << "kind " << c.kind << ", language " << languages[i];
    }
}

// The pieces follow "&rf=" without separators: the id in lower case, the source letter, a fixed w,
// the two-letter language code and the version code. "QK", 'h', German and "200224" thus give qk,
// h, w, de, 200224. With the source 'w' the letter simply stands twice.
TEST(WebLinkQuery, JoinsIdSourceLanguageAndVersionCode) {
    struct Case {
        const char* progId;
        char source;
        int language;
        const char* versionCode;
        const char* query;
    };
    // The last case uses a language number without a code, which is written as xx, so the query
    // keeps its length.
    const std::array cases{
        Case{"qk", 'm', kLanguageEnglish, "200224", "&rf=qkmwen200224"},
        Case{"QK", 'h', kLanguageGerman, "200224", "&rf=qkhwde200224"},
        Case{"Qk", 'e', kLanguageSpanish, "211005", "&rf=qkewes211005"},
        Case{"qk", 'w', kLanguageFrench, "200224", "&rf=qkwwfr200224"},
        Case{"qk", 'm', 99, "200224", "&rf=qkmwxx200224"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebLinkQuery(c.progId, c.source, c.language, c.versionCode), c.query) << c.query;
}

TEST(WebAddressForLink, OpensTheLinkWithTheQueryOnTheMakersSites) {
    const std::string query = "&rf=qkmwen200224";
    struct Case {
        const char* link;
        std::string query;
        const char* address;
    };
    // A bare host gets a slash before the query, but not when the query is empty. Ampersands
    // inside the link are dropped, so that the one opening the query is the first in the address.
    const std::array cases{
        Case{"www.tevrano.com/quillarc - Website of this software", query,
             "http://www.tevrano.com/quillarc&rf=qkmwen200224"},
        Case{"www.tevrano.com - Home", query, "http://www.tevrano.com/&rf=qkmwen200224"},
        Case{"www.tevrano.de", query, "http://www.tevrano.de/&rf=qkmwen200224"},
        Case{"tevrano.com/ledgerly - Checksums", query, "http://www.tevrano.com/ledgerly&rf=qkmwen200224"},
        Case{"es.tevrano.com/quillarc - Sitio web", query, "http://es.tevrano.com/quillarc&rf=qkmwen200224"},
        Case{"fr.tevrano.com - Accueil", query, "http://fr.tevrano.com/&rf=qkmwen200224"},
        Case{"WWW.TEVRANO.COM/Quillarc", query, "http://WWW.TEVRANO.COM/Quillarc&rf=qkmwen200224"},
        Case{"www.tevrano.com/tips&tricks - Tips && Tricks", query,
             "http://www.tevrano.com/tipstricks&rf=qkmwen200224"},
        Case{"www.tevrano.com/a - b - c", query, "http://www.tevrano.com/a&rf=qkmwen200224"},
        // An anchor and a foreign site keep the address as it is.
        Case{"www.tevrano.com/quillarc-faq#copy - Questions", query,
             "http://www.tevrano.com/quillarc-faq#copy"},
        Case{"www.example.org/tools - Elsewhere", query, "http://www.example.org/tools"},
        Case{"www.tevrano.com - Home", "", "http://www.tevrano.com"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(webAddressForLink(c.link, c.query), c.address) << c.link;
}

// The expected address is the plain sum of scheme, link and query. A link that was a bare host,
// held an anchor or contained an ampersand would come out differently and fail here, so this also
// guards the form of new catalogue entries.
TEST(WebAddressForLink, EveryMakerLinkOpensItsOwnPage) {
    const std::string query = "&rf=qkmwen200224";
    const ProgramWebsites sites = programWebsites();
    for (const int language : {kLanguageEnglish, kLanguageGerman, kLanguageSpanish, kLanguageFrench}) {
        std::vector<std::string> links;
        // These are the kinds for which WebLink has a link. Any other kind would add an empty text
        // to the list.
        for (const int kind : {0, 1, 2, 3, 4, 5, 6, 10})
            links.push_back(WebLink(kind, language, sites));
        for (const CatalogueEntry& entry : makerCatalogue(language))
            links.push_back(entry.link);
        // The caption is added to show that it leaves no trace in the address.
        for (const std::string& link : links)
            EXPECT_EQ(webAddressForLink(link + " - Caption", query), "http://" + link + query) << link;
    }
}

TEST(MakerCatalogue, ListsNineteenProgramsOnTheSiteOfTheLanguage) {
    struct Case {
        int language;
        const char* host;
    };
    const std::array cases{
        Case{kLanguageEnglish, "www.tevrano.com/"}, Case{kLanguageGerman, "www.tevrano.de/"},
        Case{kLanguageSpanish, "es.tevrano.com/"},  Case{kLanguageFrench, "fr.tevrano.com/"},
        Case{kRussian, "www.tevrano.com/"},
    };
    const ProgramWebsites sites = programWebsites();
    for (const Case& c : cases) {
        const std::vector<CatalogueEntry> entries = makerCatalogue(c.language);
        ASSERT_EQ(entries.size(), 19u) << c.language;
        // Kind 1 is the program's own page, which the catalogue is expected to list under exactly
        // the same link.
        const std::string own = WebLink(1, c.language, sites);
        std::set<std::string> links;
        int hidden = 0;
        for (const CatalogueEntry& entry : entries) {
            // Searching backwards from position 0 can match at position 0 alone, so this is a test
            // for a prefix. The next check asks for more than the host, which rules out an entry
            // that leads just to the home page.
            EXPECT_EQ(entry.link.rfind(c.host, 0), 0u) << entry.link;
            EXPECT_GT(entry.link.size(), std::string(c.host).size()) << entry.link;
            EXPECT_FALSE(entry.description.empty()) << entry.link;
            // The set swallows duplicates, so the comparison of sizes after the loop shows that no
            // two programs share a link.
            links.insert(entry.link);
            // The menu hides every entry whose caption begins with the program's own page.
            if (catalogueCaption(entry).rfind(own, 0) == 0) {
                // A prefix test would also hide another program whose page address merely begins
                // like this one. The check below makes sure that the hidden entry is the program
                // itself.
                ++hidden;
                EXPECT_EQ(entry.link, own);
            }
        }
        EXPECT_EQ(links.size(), entries.size()) << c.language;
        // None hidden would mean that the menu offers the program its own page; two would mean
        // that another program is missing from the menu.
        EXPECT_EQ(hidden, 1) << c.language;
    }
}

TEST(MakerCatalogue, DescribesEachProgramInEachLanguage) {
    const auto english = makerCatalogue(kLanguageEnglish);
    const auto german = makerCatalogue(kLanguageGerman);
    const auto spanish = makerCatalogue(kLanguageSpanish);
    const auto french = makerCatalogue(kLanguageFrench);
    const auto russian = makerCatalogue(kRussian);
    ASSERT_EQ(english.size(), 19u);
    // One index reads all five lists, so they have to be equally long and list the programs in the
    // same order. The test before checks the length of 19 for each language.
    for (std::size_t i = 0; i < english.size(); ++i) {
        // Four different texts leave four elements in the set; a description left untranslated or
        // copied between languages makes it smaller.
        const std::set<std::string> descriptions{english[i].description, german[i].description,
                                                 spanish[i].description, french[i].description};
        EXPECT_EQ(descriptions.size(), 4u) << english[i].link;
        EXPECT_EQ(russian[i].description, english[i].description);
    }
}

TEST(MakerCatalogue, RecommendsLedgerlyForChecksums) {
    const auto entries = makerCatalogue(kLanguageEnglish);
    const auto ledgerly = std::find_if(entries.begin(), entries.end(), [](const CatalogueEntry& entry) {
        return entry.link == "www.tevrano.com/ledgerly";
    });
    // Asserted, not expected, because the next line dereferences the iterator.
    ASSERT_NE(ledgerly, entries.end());
    EXPECT_NE(ledgerly->description.find("checksum"), std::string::npos);
}

// The separator is the one at which webAddressForLink cuts, so a caption can be handed to it whole
// and still opens the entry's link.
TEST(CatalogueCaption, IsLinkDashDescription) {
    EXPECT_EQ(catalogueCaption({"www.tevrano.com/ledgerly", "Compute and verify checksums of files"}),
              "www.tevrano.com/ledgerly - Compute and verify checksums of files");
}

} // namespace
} // namespace quillarc
