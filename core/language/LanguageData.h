#pragma once

#include <cstddef>
#include <string_view>

namespace quillarc {

// One text data file compiled into the program.
struct EmbeddedText {
    const unsigned char* data;
    const std::size_t* size;
};

// The text data files of the languages this program offers; the others have none and
// show English.
struct OfferedLanguageTexts {
    EmbeddedText en, de, es, fr, pl, ru, zh;
};

// The data of one language number; empty for a language without texts of its own.
std::string_view textsOfLanguage(const OfferedLanguageTexts& texts, int languageNumber);

// The framework's texts of one language number as compiled into the program, in the
// format that parseStringData reads.
std::string_view frameworkTexts(int languageNumber);

} // namespace quillarc

// Declares the compiled-in data of the seven offered languages for a symbol prefix and makes
// an OfferedLanguageTexts of them, e.g. QUILLARC_OFFERED_TEXTS(kFrameworkTexts).
#define QUILLARC_DECLARE_TEXT(symbol)                                                                        \
    extern const unsigned char symbol[];                                                                     \
    extern const std::size_t symbol##_size;
#define QUILLARC_OFFERED_TEXTS(prefix)                                                                       \
    QUILLARC_DECLARE_TEXT(prefix##_en)                                                                       \
    QUILLARC_DECLARE_TEXT(prefix##_de)                                                                       \
    QUILLARC_DECLARE_TEXT(prefix##_es)                                                                       \
    QUILLARC_DECLARE_TEXT(prefix##_fr)                                                                       \
    QUILLARC_DECLARE_TEXT(prefix##_pl)                                                                       \
    QUILLARC_DECLARE_TEXT(prefix##_ru)                                                                       \
    QUILLARC_DECLARE_TEXT(prefix##_zh)                                                                       \
    static const quillarc::OfferedLanguageTexts prefix{{prefix##_en, &prefix##_en_size},                     \
                                                       {prefix##_de, &prefix##_de_size},                     \
                                                       {prefix##_es, &prefix##_es_size},                     \
                                                       {prefix##_fr, &prefix##_fr_size},                     \
                                                       {prefix##_pl, &prefix##_pl_size},                     \
                                                       {prefix##_ru, &prefix##_ru_size},                     \
                                                       {prefix##_zh, &prefix##_zh_size}};
