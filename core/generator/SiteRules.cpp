#include "core/generator/SiteRules.h"

#include "core/text/AsciiCharacters.h"

#include <algorithm>
#include <string>

namespace quillarc {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// "https" in "https://…", and nothing in "example.com/go?to=https://…": a scheme is a letter
// followed by letters, digits, "+", "-" and "." only, so a "://" further on in a path or query
// does not cut the address there.
bool isScheme(std::string_view text) {
    return !text.empty() && isAsciiLetter(text.front()) && std::ranges::all_of(text, [](char c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

// The host name in a domain or web address, lower case and without a trailing dot, or nothing
// when the text holds no domain name. Only letters, digits and hyphens in non-empty labels pass:
// otherwise "my bank.example.com" would fall through to the rules of "example.com". A last label
// of digits alone is an IPv4 address, which no rule of a domain is meant for.
std::optional<std::string> hostName(std::string_view text) {
    text = trimmed(text);
    if (const auto scheme = text.find("://");
        scheme != std::string_view::npos && isScheme(text.substr(0, scheme))) {
        text.remove_prefix(scheme + 3);
    }
    text = text.substr(0, text.find_first_of("/?#"));
    if (const auto at = text.rfind('@'); at != std::string_view::npos) {
        text.remove_prefix(at + 1);
    }
    text = text.substr(0, text.find(':'));
    if (text.ends_with('.')) {
        text.remove_suffix(1);
    }

    std::string host;
    host.reserve(text.size());
    bool labelEmpty = true;
    bool labelNumeric = true;
    for (const char c : text) {
        if (c == '.') {
            if (labelEmpty) {
                return std::nullopt;
            }
            labelEmpty = true;
            labelNumeric = true;
        } else if (isAsciiLetter(c) || isAsciiDigit(c) || c == '-') {
            labelEmpty = false;
            labelNumeric = labelNumeric && isAsciiDigit(c);
        } else {
            return std::nullopt;
        }
        host.push_back(asciiLower(c));
    }
    if (labelEmpty || labelNumeric) {
        return std::nullopt;
    }
    return host;
}

} // namespace

std::optional<SiteRules> findSiteRules(std::string_view domainOrAddress) {
    return findSiteRules(knownSites(), domainOrAddress);
}

std::optional<SiteRules> findSiteRules(std::span<const SiteRules> sites, std::string_view domainOrAddress) {
    const std::optional<std::string> host = hostName(domainOrAddress);
    if (!host) {
        return std::nullopt;
    }
    // From the whole name down, one label at a time: the first listed name is the longest suffix
    // on a label boundary. An exact-only entry passed over on the way leaves a shorter one its say.
    std::string_view candidate = *host;
    while (true) {
        const auto found = std::ranges::lower_bound(sites, candidate, {}, &SiteRules::domain);
        if (found != sites.end() && found->domain == candidate &&
            (candidate.size() == host->size() || !found->exactDomainOnly)) {
            return *found;
        }
        const auto dot = candidate.find('.');
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        candidate.remove_prefix(dot + 1);
    }
}

std::vector<std::string_view> domainsStartingWith(std::string_view prefix, std::size_t limit) {
    std::string lowered(prefix);
    std::ranges::transform(lowered, lowered.begin(), [](char c) { return asciiLower(c); });
    const std::span<const SiteRules> sites = knownSites();
    std::vector<std::string_view> domains;
    for (auto site = std::ranges::lower_bound(sites, std::string_view(lowered), {}, &SiteRules::domain);
         site != sites.end() && domains.size() < limit && site->domain.starts_with(lowered); ++site) {
        domains.push_back(site->domain);
    }
    return domains;
}

} // namespace quillarc
