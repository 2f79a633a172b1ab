/*
 * Fills the program's part of the string table from text data linked into the program: a language
 * number selects a byte array, which is viewed as characters, parsed and applied, English first
 * and then the chosen language.
 */
#include "ProgramStrings.h"

#include "Languages.h"
#include "SprResGlobal.h"

#include <cstddef>
#include <string_view>

// The extern is needed because a const object at namespace scope otherwise has internal linkage
// and could not be defined in another source file.
#define QUILLARC_TEXTS(suffix)                                                                               \
    extern const unsigned char kProgramTexts_##suffix[];                                                     \
    extern const std::size_t kProgramTexts_##suffix##_size;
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

// Copies nothing: the view points into the array, and the explicit size means no terminating zero
// is needed.
std::string_view view(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::string_view programTexts(int languageNumber) {
    switch (languageNumber) {
    case kLanguageEnglish:
        return view(kProgramTexts_en, kProgramTexts_en_size);
    case kLanguageGerman:
        return view(kProgramTexts_de, kProgramTexts_de_size);
    case kLanguageSpanish:
        return view(kProgramTexts_es, kProgramTexts_es_size);
    case kLanguageFrench:
        return view(kProgramTexts_fr, kProgramTexts_fr_size);
    case kLanguagePolish:
        return view(kProgramTexts_pl, kProgramTexts_pl_size);
    case kLanguageRussian:
        return view(kProgramTexts_ru, kProgramTexts_ru_size);
    case kLanguageSimplifiedChinese:
        return view(kProgramTexts_zh, kProgramTexts_zh_size);
    default:
        // An unknown number gives empty text here, not English.
        return {};
    }
}

} // namespace

void FillProgramStrings(int languageNumber) {
    applyStrings(parseStringData(programTexts(kLanguageEnglish)), kFirstProgramString, kStringTableSize);
    // For English this second pass would only repeat the first.
    if (languageNumber != kLanguageEnglish)
        applyStrings(parseStringData(programTexts(languageNumber)), kFirstProgramString, kStringTableSize);
}

} // namespace quillarc
