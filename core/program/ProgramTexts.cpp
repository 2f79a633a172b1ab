#include "core/program/ProgramTexts.h"

#include "core/language/Languages.h"
#include "core/storage/IniDocument.h"

#include <algorithm>
#include <array>
#include <cstddef>

extern const unsigned char kMakerData[];
extern const std::size_t kMakerData_size;

namespace quillarc {

namespace {

constexpr int kCatalogueSize = 19;

// Digits only: a sign or a blank would end up inside the version code and the referral query.
bool isWholeNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The two characters at a position counted from 1; empty when the date is too short for them.
std::string_view pieceAt(std::string_view date, std::size_t position) {
    return position + 1 <= date.size() ? date.substr(position - 1, 2) : std::string_view{};
}

std::string withoutLeadingZeros(std::string_view number) {
    const std::size_t first = number.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(number.substr(first));
}

// The year, month and day pieces of a compilation date, or nothing when the date has
// neither the year-first nor the day-first form.
struct DatePieces {
    std::string_view year;
    std::string_view month;
    std::string_view day;
};

bool datePieces(std::string_view date, DatePieces& pieces) {
    if (date.size() <= 9)
        return false;
    for (const auto& [year, month, day] :
         {std::array<std::size_t, 3>{3, 6, 9}, std::array<std::size_t, 3>{9, 4, 1}}) {
        pieces = {pieceAt(date, year), pieceAt(date, month), pieceAt(date, day)};
        if (isWholeNumber(pieces.year) && isWholeNumber(pieces.month) && isWholeNumber(pieces.day))
            return true;
    }
    return false;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowerAscii(text.substr(0, prefix.size())) == prefix;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

const IniDocument& makerData() {
    static const IniDocument document = [] {
        IniDocument parsed;
        parsed.SetText({reinterpret_cast<const char*>(kMakerData), kMakerData_size});
        return parsed;
    }();
    return document;
}

std::string makerValue(std::string_view section, const std::string& key) {
    return makerData().ReadString(section, key, "");
}

// The maker's sites exist in German, Spanish, French and English; every other language
// reads the English site.
std::string siteSuffix(int language) {
    switch (language) {
    case kLanguageGerman:
        return "DE";
    case kLanguageSpanish:
        return "ES";
    case kLanguageFrench:
        return "FR";
    default:
        return "EN";
    }
}

// A page of the data file is a path on the host of its language; an empty path is the host.
std::string linkOnSite(const std::string& suffix, const std::string& path) {
    const std::string host = makerValue("Hosts", suffix);
    return path.empty() ? host : host + "/" + path;
}

std::string makerPage(const std::string& name, int language) {
    const std::string suffix = siteSuffix(language);
    return linkOnSite(suffix, makerValue("Pages", name + suffix));
}

const std::string& programPage(int language, const ProgramWebsites& websites) {
    switch (language) {
    case kLanguageGerman:
        return websites.de;
    case kLanguageSpanish:
        return websites.es;
    case kLanguageFrench:
        return websites.fr;
    default:
        return websites.en;
    }
}

std::string byLanguage(int language, const char* german, const char* spanish, const char* french,
                       const char* english) {
    switch (language) {
    case kLanguageGerman:
        return german;
    case kLanguageSpanish:
        return spanish;
    case kLanguageFrench:
        return french;
    default:
        return english;
    }
}

} // namespace

std::string versionFromDate(std::string_view date) {
    DatePieces pieces;
    if (!datePieces(date, pieces))
        return std::string(date);
    return std::string(pieces.year) + "." + withoutLeadingZeros(pieces.month) + "." +
           withoutLeadingZeros(pieces.day);
}

// A date of neither form has no pieces to join; like the version it stays as it is, so the
// referral query still tells builds apart.
std::string versionCodeFromDate(std::string_view date) {
    DatePieces pieces;
    if (!datePieces(date, pieces))
        return std::string(date);
    return std::string(pieces.year) + std::string(pieces.month) + std::string(pieces.day);
}

std::string compilationYearFromDate(std::string_view date) {
    if (date.size() <= 5)
        return {};
    if (isWholeNumber(date.substr(0, 4)))
        return std::string(date.substr(0, 4));
    if (isWholeNumber(date.substr(date.size() - 4)))
        return std::string(date.substr(date.size() - 4));
    return {};
}

std::string WebLink(int kind, int language, const ProgramWebsites& websites) {
    switch (kind) {
    case 0:
        return makerPage("Donate", language);
    case 1:
        return programPage(language, websites);
    case 2:
        return programPage(language, websites) + byLanguage(language, "-hilfe", "-ayuda", "-aide", "-help");
    case 3:
        return programPage(language, websites) +
               byLanguage(language, "-funktionen", "-funciones", "-fonctions", "-functions");
    case 4:
        return programPage(language, websites) + "-faq";
    case 5:
        return makerPage("CustomSoftware", language);
    case 6:
        return makerPage("AdaptSoftware", language);
    case 10: {
        // The question portal has a German and an English edition only.
        const std::string suffix = language == kLanguageGerman ? "DE" : "EN";
        return linkOnSite(suffix, makerValue("Pages", "Questions" + suffix));
    }
    default:
        return {};
    }
}

std::string WebLinkQuery(std::string_view progId, char source, int language, std::string_view versionCode) {
    return "&rf=" + lowerAscii(progId) + source + "w" + LanguageIsoCode(language, false) +
           std::string(versionCode);
}

std::string webAddressForLink(std::string_view displayLink, std::string_view query) {
    std::string address(displayLink);
    std::erase(address, '&');
    // Display links name a host that either starts with a sub-domain ("www.", "es.", "fr.")
    // or is the bare domain; only the bare domain gets "www.". Adding it to a link that
    // already starts with "www." would open the host "www.www." that does not exist.
    const bool hasSubdomain = startsWithIgnoringCase(address, "www.") ||
                              startsWithIgnoringCase(address, "es.") ||
                              startsWithIgnoringCase(address, "fr.");
    address.insert(0, hasSubdomain ? "http://" : "http://www.");
    if (const std::size_t dash = address.find(" - "); dash != std::string::npos)
        address.erase(dash);
    // Anchors stay without the query: a query after "#" would become part of the anchor.
    const std::string domain = lowerAscii(makerValue("Hosts", "Domain"));
    if (!domain.empty() && lowerAscii(address).find(domain) != std::string::npos &&
        address.find('#') == std::string::npos)
        address += query;
    replaceAll(address, ".de&", ".de/&");
    replaceAll(address, ".com&", ".com/&");
    return address;
}

std::vector<CatalogueEntry> makerCatalogue(int language) {
    const std::string suffix = siteSuffix(language);
    std::vector<CatalogueEntry> entries;
    entries.reserve(kCatalogueSize);
    for (int i = 0; i < kCatalogueSize; ++i) {
        const std::string section = "Software" + std::to_string(i);
        entries.push_back({linkOnSite(suffix, makerValue(section, "Page")), makerValue(section, suffix)});
    }
    return entries;
}

ProgramWebsites programWebsites() {
    auto page = [](const std::string& suffix) {
        return linkOnSite(suffix, makerValue("Program", "ProgWebsite" + suffix));
    };
    return {page("DE"), page("EN"), page("ES"), page("FR")};
}

std::string helpPageLink(HelpTopic topic, int language) {
    switch (topic) {
    case HelpTopic::SystemIntegration:
        return makerPage("HelpSystemIntegration", language);
    case HelpTopic::SaveSettings:
        return makerPage("HelpSaveSettings", language);
    case HelpTopic::Translation:
        return makerPage("HelpTranslation", language);
    }
    return makerPage("HelpSaveSettings", language);
}

std::string makerSiteName() {
    return makerValue("Hosts", "Domain");
}

std::string catalogueCaption(const CatalogueEntry& entry) {
    return entry.link + " - " + entry.description;
}

} // namespace quillarc
