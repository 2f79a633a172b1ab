#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillarc {

// What one web site demands of a password, in the password-rules language
// ("minlength: 8; required: digit; allowed: lower, upper;"), as the built-in list gives it. The
// texts are shown and passed on as they are: the list is someone else's work, and a rule we
// "fixed" could make passwords that the site turns away.
struct SiteRules {
    std::string_view domain; // lower case, two labels or more: "example.com"
    std::string_view rules;
    // The rules hold for this name alone, not for its subdomains.
    bool exactDomainOnly = false;
};

// The sites the program knows (core/generator/sites/site-password-rules.json, compiled in),
// sorted by domain, each domain once. Static data: the views stay valid for the whole run.
std::span<const SiteRules> knownSites();

// The rules for what a user typed or pasted: a domain or a web address. ASCII case, blanks
// around it, a scheme ("https://"), user info, a port, a path, a query and a trailing dot are
// ignored, so "https://user@Secure.Example.com:443/login?x" asks for "secure.example.com". A
// listed domain holds for itself and, unless exactDomainOnly, for its subdomains; of the listed
// names the text ends in on a label boundary, the longest wins, so "notexample.com" never gets
// the rules of "example.com". Text that is no domain name (empty, blanks, an IP address,
// non-ASCII letters) matches nothing.
std::optional<SiteRules> findSiteRules(std::string_view domainOrAddress);
// The same lookup in the given list, which must be sorted by domain and hold lower-case domains.
std::optional<SiteRules> findSiteRules(std::span<const SiteRules> sites, std::string_view domainOrAddress);

// Known domains that begin with prefix, ignoring ASCII case: sorted, at most limit of them, for
// completing a domain while it is typed.
std::vector<std::string_view> domainsStartingWith(std::string_view prefix, std::size_t limit);

} // namespace quillarc
