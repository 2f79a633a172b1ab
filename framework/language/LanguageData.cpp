/*
 * Picks the byte array of a language by its number and hands it out as a view, without copying or
 * parsing. A number that matches no case gives an empty view.
 */
#include "LanguageData.h"

#include "Languages.h"

#include <cstddef>

// QUILLARC_TEXTS(en) declares kFrameworkTexts_en and kFrameworkTexts_en_size. It is used outside
// the namespace, so the names are global.
#define QUILLARC_TEXTS(suffix)                                                                               \
    extern const unsigned char kFrameworkTexts_##suffix[];                                                   \
    extern const std::size_t kFrameworkTexts_##suffix##_size;
QUILLARC_TEXTS(en)
QUILLARC_TEXTS(de)
QUILLARC_TEXTS(es)
QUILLARC_TEXTS(fr)
QUILLARC_TEXTS(pl)
QUILLARC_TEXTS(ru)
QUILLARC_TEXTS(zh)
#undef QUILLARC_TEXTS

namespace quillarc {

namespace {

// The size travels with the pointer, so the array needs no terminating zero.
std::string_view view(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace

// Only the languages this program offers carry texts of their own; the others show English.
std::string_view frameworkTexts(int languageNumber) {
    switch (languageNumber) {
    case kLanguageEnglish:
        return view(kFrameworkTexts_en, kFrameworkTexts_en_size);
    case kLanguageGerman:
        return view(kFrameworkTexts_de, kFrameworkTexts_de_size);
    case kLanguageSpanish:
        return view(kFrameworkTexts_es, kFrameworkTexts_es_size);
    case kLanguageFrench:
        return view(kFrameworkTexts_fr, kFrameworkTexts_fr_size);
    case kLanguagePolish:
        return view(kFrameworkTexts_pl, kFrameworkTexts_pl_size);
    case kLanguageRussian:
        return view(kFrameworkTexts_ru, kFrameworkTexts_ru_size);
    case kLanguageSimplifiedChinese:
        return view(kFrameworkTexts_zh, kFrameworkTexts_zh_size);
    // An empty view parses to no entries, so LoadLanguage leaves the texts of language 0 in place.
    default:
        return {};
    }
}

} // namespace quillarc
