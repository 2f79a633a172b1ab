#include "core/generator/SiteRules.h"
#include "tests/support/TestFiles.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Names each case of a table after its name field.
struct CaseName {
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};

// Failure messages name the case of a table instead of dumping its bytes.
template <typename Case>
requires requires(const Case& test) {
    test.name;
}
void PrintTo(const Case& test, std::ostream* out) {
    *out << test.name;
}

// The domain whose rules a lookup gives; empty when nothing matches.
std::string_view matchedDomain(const std::optional<SiteRules>& found) {
    return found ? found->domain : std::string_view();
}

// ---------------------------------------------------------------------------------------------
// Lookups in the built-in list, which holds both bankofamerica.com and prepaid.bankofamerica.com.

struct LookupCase {
    const char* name;
    std::string_view typed;
    std::string_view domain; // empty: no match
};

class SiteRulesLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(SiteRulesLookup, GivesTheLongestListedSuffixOnALabelBoundary) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(matchedDomain(findSiteRules(c.typed)), c.domain);
}

const LookupCase kLookups[] = {
    {"Exact", "apple.com", "apple.com"},
    {"Subdomain", "www.apple.com", "apple.com"},
    {"DeeperSubdomain", "a.b.secure.apple.com", "apple.com"},
    {"ListedSubdomainBeatsItsParent", "prepaid.bankofamerica.com", "prepaid.bankofamerica.com"},
    {"BelowTheListedSubdomain", "x.prepaid.bankofamerica.com", "prepaid.bankofamerica.com"},
    {"SiblingOfTheListedSubdomain", "secure.bankofamerica.com", "bankofamerica.com"},
    {"CaseBlanksAndTrailingDot", " \tWWW.Apple.COM.\n", "apple.com"},
    {"FullAddress", "https://user@Secure.Apple.com:443/login?x", "apple.com"},
    {"UserAndPasswordWithoutScheme", "me:secret@apple.com", "apple.com"},
    {"PortPathQueryFragment", "apple.com:8443/a/b?c=d#e", "apple.com"},
    {"AddressInTheQueryIsNotTheHost", "unlisted.example/go?to=https://apple.com", ""},
    {"SuffixWithoutLabelBoundary", "notapple.com", ""},
    {"ListedNameInsideAnother", "apple.com.example.net", ""},
    {"ParentOfAListedSubdomain", "samsung.com", ""},
    {"Unknown", "unlisted.example", ""},
    {"Empty", "", ""},
    {"BlanksOnly", " \t ", ""},
    {"SchemeOnly", "https://", ""},
    {"IpAddress", "192.168.0.1", ""},
    {"IpAddressInAnAddress", "http://10.0.0.1:8080/login", ""},
    {"Ipv6Address", "https://[::1]/", ""},
    {"BlankInsideTheName", "my apple.com", ""},
    {"EmptyLabel", "www..apple.com", ""},
    {"NonAsciiLetter", "\xc3\xa4pple.apple.com", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, SiteRulesLookup, ::testing::ValuesIn(kLookups), CaseName{});

// ---------------------------------------------------------------------------------------------
// Rules that hold for their own name alone. The built-in list has none at present, so a list of
// our own stands in.

constexpr SiteRules kOwnSites[] = {
    {"bank.test", "minlength: 8;", false},
    {"login.bank.test", "minlength: 20;", true},
    {"shop.test", "maxlength: 12;", true},
};

class SiteRulesExactOnly : public ::testing::TestWithParam<LookupCase> {};

TEST_P(SiteRulesExactOnly, HoldForTheNameButNotItsSubdomains) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(matchedDomain(findSiteRules(kOwnSites, c.typed)), c.domain);
}

const LookupCase kExactOnlyLookups[] = {
    {"ExactName", "shop.test", "shop.test"},
    {"ExactNameInAnAddress", "https://Shop.Test./cart", "shop.test"},
    {"SubdomainGetsNothing", "www.shop.test", ""},
    {"ExactOnlyInsideAWiderRule", "login.bank.test", "login.bank.test"},
    {"BelowItTheWiderRuleHolds", "www.login.bank.test", "bank.test"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SiteRulesExactOnly, ::testing::ValuesIn(kExactOnlyLookups), CaseName{});

// ---------------------------------------------------------------------------------------------
// The built-in table as the program carries it.

TEST(SiteRulesTable, HoldsEveryListedSiteOnceInOrderAndEachIsFoundByItsName) {
    const auto sites = knownSites();
    EXPECT_EQ(sites.size(), 434u);
    EXPECT_EQ(std::ranges::adjacent_find(sites, std::greater_equal<>(), &SiteRules::domain), sites.end())
        << "sorted by domain, each domain once";
    for (const SiteRules& site : sites) {
        EXPECT_FALSE(site.rules.empty()) << site.domain;
        EXPECT_EQ(matchedDomain(findSiteRules(site.domain)), site.domain);
    }
}

// The JSON form of a rules text as the shipped file writes it: quotes and backslashes escaped,
// everything else (UTF-8 such as "§" included) as it is.
std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json.push_back('\\');
        }
        json.push_back(c);
    }
    return json + "\"";
}

// The JSON object that begins at the first "{" from pos, its strings skipped, so that a brace in a
// rules text does not end it.
std::string_view objectAt(std::string_view json, std::size_t pos) {
    const std::size_t start = json.find('{', pos);
    int depth = 0;
    bool inString = false;
    for (std::size_t i = start; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return json.substr(start, i + 1 - start);
        }
    }
    return {};
}

// What follows the member's name and colon in the object, as the file writes it; empty when the
// object has no such member.
std::string_view memberValue(std::string_view object, std::string_view name) {
    const std::string key = "\"" + std::string(name) + "\"";
    const std::size_t at = object.find(key);
    if (at == std::string_view::npos) {
        return {};
    }
    object.remove_prefix(at + key.size());
    object.remove_prefix(std::min(object.find_first_not_of(" \t\r\n:"), object.size()));
    return object;
}

// Every site of the shipped file with its rules text byte for byte (quotes, backslashes, brackets
// and UTF-8 among them) and its exact-only mark. Read straight from the file, so that the step
// that embeds it at build time is checked rather than trusted.
TEST(SiteRulesTable, CarriesEverySiteOfTheShippedFileUnchanged) {
    const std::string file = test::readFile(std::filesystem::path(QUILLARC_SOURCE_DIR) /
                                            "core/generator/sites/site-password-rules.json");
    ASSERT_FALSE(file.empty());
    for (const SiteRules& site : knownSites()) {
        const std::size_t entry = file.find("\"" + std::string(site.domain) + "\":");
        ASSERT_NE(entry, std::string::npos) << site.domain;
        const std::string_view object = objectAt(file, entry);
        EXPECT_TRUE(memberValue(object, "password-rules").starts_with(jsonString(site.rules)))
            << site.domain << ": " << site.rules;
        EXPECT_EQ(memberValue(object, "exact-domain-match-only").starts_with("true"), site.exactDomainOnly)
            << site.domain;
    }
}

// ---------------------------------------------------------------------------------------------
// Completion while a domain is typed.

TEST(SiteRulesCompletion, GivesKnownDomainsWithThePrefixSortedAndLimited) {
    EXPECT_THAT(domainsStartingWith("AC", 3),
                ElementsAre("access.service.gov.uk", "account.samsung.com", "acmemarkets.com"));
    EXPECT_THAT(domainsStartingWith("ac", 100), ElementsAre("access.service.gov.uk", "account.samsung.com",
                                                            "acmemarkets.com", "act.org", "activision.com"));
    EXPECT_THAT(domainsStartingWith("apple.", 10), ElementsAre("apple.com"));
    EXPECT_THAT(domainsStartingWith("ac", 0), IsEmpty());
    EXPECT_THAT(domainsStartingWith("zzz", 10), IsEmpty());
    EXPECT_EQ(domainsStartingWith("", 1000).size(), knownSites().size());
}

} // namespace
} // namespace quillarc
