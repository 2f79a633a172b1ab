/*
 * Applies the English program texts to the string table first, then those of the requested
 * language to the same range.
 */
#include "core/program/ProgramStrings.h"

#include "core/language/LanguageData.h"
#include "core/language/Languages.h"
#include "core/language/StringTable.h"

QUILLARC_OFFERED_TEXTS(kProgramTexts)

namespace quillarc {

void FillProgramStrings(int languageNumber) {
    applyStrings(parseStringData(textsOfLanguage(kProgramTexts, kLanguageEnglish)), kFirstProgramString,
                 kStringTableSize);
    // For English the first pass has already applied these texts.
    if (languageNumber != kLanguageEnglish)
        applyStrings(parseStringData(textsOfLanguage(kProgramTexts, languageNumber)), kFirstProgramString,
                     kStringTableSize);
}

} // namespace quillarc
