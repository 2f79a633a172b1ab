/*
 * Extracts translated type names from the XML of a MIME package with a small forward scan. The
 * embedded bytes are viewed as text and walked from one '<' to the next; a comment element's start
 * tag is searched for its language, and when it has one, language and content are unescaped and
 * returned as a pair. The scan works on views into the package, so only the returned names are
 * copies.
 */
#include "core/program/SettingsFileType.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

extern const unsigned char kSettingsMimePackage[];
extern const std::size_t kSettingsMimePackage_size;

namespace quillarc {

namespace {

std::string withoutEntities(std::string_view text) {
    constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string raw;
    // One pass, so replaced text is not read again: "&amp;lt;" matches "&amp;" at 0, i moves on to
    // 5, and the result is "&lt;", not "<". Other references are copied unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                         [&](const auto& e) { return text.substr(i).starts_with(e.first); });
        if (entity == std::end(kEntities)) {
            raw += text[i];
            continue;
        }
        raw += entity->second;
        i += entity->first.size() - 1;
    }
    return raw;
}

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of the attribute in the text of a start tag, in either kind of quotes.
std::optional<std::string_view> tagAttribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        std::size_t i = at + name.size();
        while (i < tag.size() && isXmlBlank(tag[i]))
            ++i;
        // A blank before and '=' after make it a whole attribute name; a match inside a longer
        // name or a value is passed over.
        if (at == 0 || !isXmlBlank(tag[at - 1]) || i >= tag.size() || tag[i] != '=')
            continue;
        do
            ++i;
        while (i < tag.size() && isXmlBlank(tag[i]));
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return std::nullopt;
        const std::size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        // For ` lang="de"` the quotes are at 6 and 9, which gives substr(7, 2).
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

} // namespace

std::vector<TranslatedName> settingsFileTypeNames() {
    return translatedComments(
        std::string_view(reinterpret_cast<const char*>(kSettingsMimePackage), kSettingsMimePackage_size));
}

std::vector<TranslatedName> translatedComments(std::string_view package) {
    constexpr std::string_view kOpening = "<comment";
    constexpr std::string_view kClosing = "</comment>";
    std::vector<TranslatedName> names;
    // The loop does not advance by itself: each path that continues must move `at` past this '<'.
    for (std::size_t at = package.find('<'); at != std::string_view::npos; at = package.find('<', at)) {
        const std::string_view rest = package.substr(at);
        // An XML comment may well mention elements; a second type has names of its own.
        if (rest.starts_with("<!--")) {
            at = package.find("-->", at);
            if (at == std::string_view::npos)
                break;
            continue;
        }
        if (rest.starts_with("</mime-type>"))
            break;
        // The character after the name keeps out longer names such as "<comments>".
        const bool comment = rest.starts_with(kOpening) && rest.size() > kOpening.size() &&
                             (isXmlBlank(rest[kOpening.size()]) || rest[kOpening.size()] == '>');
        const std::size_t tagEnd = comment ? package.find('>', at) : std::string_view::npos;
        // npos carries through, so the test below covers other tags and unclosed ones alike.
        const std::size_t close = tagEnd == std::string_view::npos ? tagEnd : package.find(kClosing, tagEnd);
        if (close == std::string_view::npos) {
            ++at;
            continue;
        }
        if (const auto language = tagAttribute(package.substr(at, tagEnd - at), "xml:lang")) {
            names.push_back({withoutEntities(*language),
                             withoutEntities(package.substr(tagEnd + 1, close - tagEnd - 1))});
        }
        at = close + kClosing.size();
    }
    return names;
}

} // namespace quillarc
