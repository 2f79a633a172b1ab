#include "ProgramStrings.h"

#include "LanguageData.h"
#include "Languages.h"
#include "SprResGlobal.h"

QUILLARC_OFFERED_TEXTS(kProgramTexts)

namespace quillarc {

void FillProgramStrings(int languageNumber) {
    applyStrings(parseStringData(textsOfLanguage(kProgramTexts, kLanguageEnglish)), kFirstProgramString,
                 kStringTableSize);
    if (languageNumber != kLanguageEnglish)
        applyStrings(parseStringData(textsOfLanguage(kProgramTexts, languageNumber)), kFirstProgramString,
                     kStringTableSize);
}

} // namespace quillarc
