/*
 * Maps a language number to the text data compiled into the program and returns it as a view,
 * without copying it.
 */
#include "core/language/LanguageData.h"

#include "core/language/Languages.h"

// Stands outside the namespace, so the extern symbols it declares have global scope; inside
// quillarc they would name other variables.
QUILLARC_OFFERED_TEXTS(kFrameworkTexts)

namespace quillarc {

namespace {

std::string_view view(const EmbeddedText& text) {
    return {reinterpret_cast<const char*>(text.data), *text.size};
}

} // namespace

std::string_view textsOfLanguage(const OfferedLanguageTexts& texts, int languageNumber) {
    switch (languageNumber) {
    case kLanguageEnglish:
        return view(texts.en);
    case kLanguageGerman:
        return view(texts.de);
    case kLanguageSpanish:
        return view(texts.es);
    case kLanguageFrench:
        return view(texts.fr);
    case kLanguagePolish:
        return view(texts.pl);
    case kLanguageRussian:
        return view(texts.ru);
    case kLanguageSimplifiedChinese:
        return view(texts.zh);
    default:
        return {};
    }
}

std::string_view frameworkTexts(int languageNumber) {
    return textsOfLanguage(kFrameworkTexts, languageNumber);
}

} // namespace quillarc
