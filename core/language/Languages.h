#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace quillarc {

// Two numberings that must not be mixed: the language number identifies a language at run
// time (string table, Language property); the DisplayLanguage member orders the languages for
// display and gives their bit in LanguageSet.
inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageGerman = 1;
inline constexpr int kLanguageDanish = 2;
inline constexpr int kLanguageBrazilianPortuguese = 3;
inline constexpr int kLanguageSpanish = 4;
inline constexpr int kLanguageSimplifiedChinese = 5;
inline constexpr int kLanguageFrench = 6;
inline constexpr int kLanguageRussian = 7;
inline constexpr int kLanguageDutch = 8;
inline constexpr int kLanguageItalian = 9;
inline constexpr int kLanguageJapanese = 10;
inline constexpr int kLanguageSerbian = 11;
inline constexpr int kLanguagePolish = 12;
inline constexpr int kLanguageCount = 13;

enum DisplayLanguage {
    langEN,
    langDE,
    langDA,
    langES,
    langFR,
    langIT,
    langNL,
    langPL,
    langPTBR,
    langRU,
    langSR,
    langJA,
    langZHSIMP,
};

using LanguageSet = std::bitset<kLanguageCount>; // bit i: the member with ordinal i

LanguageSet languageSet(std::initializer_list<DisplayLanguage> members);

// The languages the framework offers before a program chooses its own.
LanguageSet defaultLanguages();
// The languages this program offers.
LanguageSet programLanguages();

// "EN" ... "PL"; empty for any other number.
std::string LanguageCode(int number);
// "en" ... "pl" (or upper case); "xx" / "XX" for any other number.
std::string LanguageIsoCode(int number, bool upperCase);
// The native name of a DisplayLanguage member; empty for any other value.
std::string LanguageNativeName(int ordinal);
// The language number of a DisplayLanguage member; -1 for any other value.
int LanguageNumberOf(int ordinal);
// The DisplayLanguage member of a language number; -1 for any other value.
int LanguageOrdinalOf(int number);

// Picks the language for an identifier such as "de_DE" and its language-only fallback such
// as "de": the substring tests in their fixed order, where the last test that passes for an
// enabled language wins; English when none does.
int languageForIdentifier(std::string_view identifier, std::string_view fallback,
                          const LanguageSet& enabled);

// The start language: the value stored in lang.cfg decides when it is not empty (even when
// it names no enabled language, which then means English); otherwise the system's language.
int chooseStartLanguageNumber(std::string_view storedValue, std::string_view systemIdentifier,
                              std::string_view systemFallback, const LanguageSet& enabled);

// The value of "lang" in "lang.cfg", from the program folder first, then from the
// configuration folder of the program.
std::string readStoredLanguage(std::string_view programName);

inline constexpr std::string_view kLanguageFileName = "lang.cfg";

} // namespace quillarc
