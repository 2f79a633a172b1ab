/*
 * Translates between language numbers, display ordinals and codes through constant tables, and
 * picks a start language by searching identifier texts for short substrings. kLanguages is indexed
 * by language number and kNativeNames by ordinal; the member field of a kLanguages row links the
 * two numberings. chooseStartLanguageNumber decides whether the stored value or the system's
 * identifiers go to languageForIdentifier, which does the matching.
 */
#include "core/language/Languages.h"

#include "core/storage/ConfigFolders.h"

#include <array>
#include <cctype>

namespace quillarc {

namespace {

// The position of a row is its language number, so the rows must keep the order of the kLanguage
// constants. Polish, for example, is row 12 but has the ordinal 7 (langPL).
struct LanguageInfo {
    const char* code;
    const char* isoCode;
    DisplayLanguage member;
};

// Indexed by language number.
constexpr std::array<LanguageInfo, kLanguageCount> kLanguages{{
    {"EN", "en", langEN},
    {"DE", "de", langDE},
    {"DA", "da", langDA},
    {"PTBR", "pt", langPTBR},
    {"ES", "es", langES},
    {"ZHSIMP", "zh", langZHSIMP},
    {"FR", "fr", langFR},
    {"RU", "ru", langRU},
    {"NL", "nl", langNL},
    {"IT", "it", langIT},
    {"JA", "ja", langJA},
    {"SR", "sr", langSR},
    {"PL", "pl", langPL},
}};

// Indexed by DisplayLanguage ordinal.
constexpr std::array<const char*, kLanguageCount> kNativeNames{
    "English",    "Deutsch",  "Dansk",
    "Español",    "Français", "Italiano",
    "Nederlands", "Polski",   "Português do Brasil",
    "Русский",    "Српски",   "日本語",
    "简体中文"};

// Both substrings must be lower case, because the searched text is lowered first. Portuguese needs
// "pt" and "br" together, so "pt_PT" passes no test and ends as English.
struct SubstringTest {
    const char* first;
    const char* second; // also required when not empty
    DisplayLanguage member;
    int number;
};

// In this order; every passing test replaces the result, so the last one wins.
constexpr std::array<SubstringTest, 13> kTests{{
    {"en", "", langEN, kLanguageEnglish},
    {"da", "", langDA, kLanguageDanish},
    {"pt", "br", langPTBR, kLanguageBrazilianPortuguese},
    {"es", "", langES, kLanguageSpanish},
    {"de", "", langDE, kLanguageGerman},
    {"fr", "", langFR, kLanguageFrench},
    {"zh", "", langZHSIMP, kLanguageSimplifiedChinese},
    {"ru", "", langRU, kLanguageRussian},
    {"nl", "", langNL, kLanguageDutch},
    {"it", "", langIT, kLanguageItalian},
    {"ja", "", langJA, kLanguageJapanese},
    {"pl", "", langPL, kLanguagePolish},
    {"sr", "", langSR, kLanguageSerbian},
}};

bool validNumber(int number) {
    return number >= 0 && number < kLanguageCount;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which bytes of UTF-8 text can be where char is signed.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

LanguageSet languageSet(std::initializer_list<DisplayLanguage> members) {
    LanguageSet set;
    for (const DisplayLanguage member : members)
        set.set(static_cast<std::size_t>(member));
    return set;
}

LanguageSet defaultLanguages() {
    return languageSet({langEN, langDE});
}

LanguageSet programLanguages() {
    return languageSet({langEN, langDE, langES, langFR, langPL, langRU, langZHSIMP});
}

std::string LanguageCode(int number) {
    return validNumber(number) ? kLanguages[static_cast<std::size_t>(number)].code : "";
}

std::string LanguageIsoCode(int number, bool upperCase) {
    std::string code = validNumber(number) ? kLanguages[static_cast<std::size_t>(number)].isoCode : "xx";
    if (upperCase) {
        for (char& c : code)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return code;
}

std::string LanguageNativeName(int ordinal) {
    return ordinal >= 0 && ordinal < kLanguageCount ? kNativeNames[static_cast<std::size_t>(ordinal)] : "";
}

// Searches the rows for the ordinal and returns the row's position: ordinal 7 (langPL) gives 12.
// This is the inverse of LanguageOrdinalOf.
int LanguageNumberOf(int ordinal) {
    for (std::size_t number = 0; number < kLanguages.size(); ++number) {
        if (kLanguages[number].member == ordinal)
            return static_cast<int>(number);
    }
    return -1;
}

int LanguageOrdinalOf(int number) {
    return validNumber(number) ? kLanguages[static_cast<std::size_t>(number)].member : -1;
}

int languageForIdentifier(std::string_view identifier, std::string_view fallback,
                          const LanguageSet& enabled) {
    // The space between the two parts keeps a substring from matching across their border, such as
    // an "e" at the end of one and an "n" at the start of the other.
    std::string s = " ";
    s += identifier;
    s += ' ';
    s += fallback;
    s = lowerAscii(s);

    // English is the result when no test passes, even if the enabled set lacks it.
    int result = kLanguageEnglish;
    for (const SubstringTest& test : kTests) {
        const bool contains = s.find(test.first) != std::string::npos &&
                              (*test.second == '\0' || s.find(test.second) != std::string::npos);
        if (contains && enabled.test(static_cast<std::size_t>(test.member)))
            result = test.number;
    }
    return result;
}

int chooseStartLanguageNumber(std::string_view storedValue, std::string_view systemIdentifier,
                              std::string_view systemFallback, const LanguageSet& enabled) {
    // The codes that LanguageCode returns work as stored values: "PTBR" is lowered to "ptbr",
    // which contains both "pt" and "br" and gives 3.
    if (!storedValue.empty())
        return languageForIdentifier(storedValue, "", enabled);
    return languageForIdentifier(systemIdentifier, systemFallback, enabled);
}

std::string readStoredLanguage(std::string_view programName) {
    return ReadKeyFromEitherFolder(programName, kLanguageFileName, "lang", true);
}

} // namespace quillarc
