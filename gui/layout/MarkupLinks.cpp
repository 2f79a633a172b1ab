#include "gui/layout/MarkupLinks.h"

#include <algorithm>
#include <optional>

namespace quillarc {
namespace {

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t copied = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, copied)) {
        result.append(text.substr(copied, found - copied)).append(to);
        copied = found + from.size();
    }
    return result.append(text.substr(copied));
}

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

// [a-z0-9.-]
bool isAddressChar(char c) {
    return isLower(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// How an address must end for one of the four replacements, in the order they run.
// Their patterns, case-sensitive, with "$" the end of the text:
//   " ([a-z0-9.-]+\.[a-z]{2,4}/[a-z0-9.-]+)\. "   ->  " <a=$1>$1</a>. "
//   " ([a-z0-9.-]+\.[a-z]{2,4}/[a-z0-9.-]+)\.$"   ->  " <a=$1>$1</a>."
//   " ([a-z0-9.-]+\.[a-z]{2,4}/[a-z0-9.-]+) "     ->  " <a=$1>$1</a> "
//   " ([a-z0-9.-]+\.[a-z]{2,4}/[a-z0-9.-]+)$"     ->  " <a=$1>$1</a>"
// They are matched by hand because the standard library's regular expressions recurse once
// per character and overflow the stack on long texts.
struct Ending {
    bool fullStop;
    bool atEnd;
};
constexpr Ending kEndings[] = {{true, false}, {true, true}, {false, false}, {false, true}};

struct AddressMatch {
    std::size_t addressEnd; // the address is text[start + 1, addressEnd)
    std::size_t matchEnd;
};

// Host: address characters that end in "." and two to four letters, with at least one
// character before that full stop.
bool isHost(std::string_view host) {
    for (std::size_t letters = 2; letters <= 4; ++letters) {
        if (host.size() < letters + 2)
            break;
        const std::size_t dot = host.size() - letters - 1;
        if (host[dot] == '.' &&
            std::all_of(host.begin() + static_cast<std::ptrdiff_t>(dot) + 1, host.end(), isLower))
            return true;
    }
    return false;
}

// Matches one pattern at a blank at text[start]. The character classes contain neither the
// blank nor the slash, so the greedy pattern has exactly one way to match: the host runs up to
// the first slash and the path over all address characters after it.
std::optional<AddressMatch> matchAddress(std::string_view text, std::size_t start, Ending ending) {
    const std::size_t hostBegin = start + 1;
    std::size_t slash = hostBegin;
    while (slash < text.size() && isAddressChar(text[slash]))
        ++slash;
    if (slash >= text.size() || text[slash] != '/' || !isHost(text.substr(hostBegin, slash - hostBegin)))
        return std::nullopt;
    std::size_t pathEnd = slash + 1;
    while (pathEnd < text.size() && isAddressChar(text[pathEnd]))
        ++pathEnd;
    std::size_t addressEnd = pathEnd;
    if (ending.fullStop) {
        if (text[pathEnd - 1] != '.')
            return std::nullopt;
        --addressEnd;
    }
    if (addressEnd <= slash + 1)
        return std::nullopt; // the path needs at least one character
    if (ending.atEnd)
        return pathEnd == text.size() ? std::optional(AddressMatch{addressEnd, pathEnd}) : std::nullopt;
    if (pathEnd < text.size() && text[pathEnd] == ' ')
        return AddressMatch{addressEnd, pathEnd + 1};
    return std::nullopt;
}

std::string createLinks(std::string_view text, Ending ending) {
    std::string result;
    std::size_t copied = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<AddressMatch> match =
            text[at] == ' ' ? matchAddress(text, at, ending) : std::nullopt;
        if (!match) {
            ++at;
            continue;
        }
        const std::string_view address = text.substr(at + 1, match->addressEnd - at - 1);
        result.append(text.substr(copied, at - copied));
        result.append(" <a=").append(address).append(">").append(address).append("</a>");
        if (ending.fullStop)
            result.append(".");
        if (!ending.atEnd)
            result.append(" ");
        copied = at = match->matchEnd;
    }
    return result.append(text.substr(copied));
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

} // namespace

std::string rewriteMarkup(std::string_view text, bool lineBreaks, bool links) {
    std::string result(text);
    if (lineBreaks)
        result = replaceAll(result, "\r\n", "<p>");
    if (links) {
        for (const Ending ending : kEndings)
            result = createLinks(result, ending);
    }
    return result;
}

std::string completeLinkAddress(std::string_view target, std::string_view appendix,
                                std::string_view appendixPart) {
    std::string address;
    if (target.starts_with("http://www.") || target.starts_with("https://www."))
        address = target;
    else if (target.starts_with("es.") || target.starts_with("fr.") || target.starts_with("www."))
        address = "http://" + std::string(target);
    else
        address = "http://www." + std::string(target);
    if (!appendixPart.empty() && lowerAscii(address).find(lowerAscii(appendixPart)) != std::string::npos)
        address += appendix;
    return address;
}

} // namespace quillarc
