#include "ProgramStrings.h"

#include "SprResGlobal.h"

#include <cstddef>
#include <string_view>

extern const unsigned char kProgramTexts_en[];
extern const std::size_t kProgramTexts_en_size;

namespace quillarc {

namespace {

std::string_view programTexts(int languageNumber) {
    switch (languageNumber) {
    case 0:
        return {reinterpret_cast<const char*>(kProgramTexts_en), kProgramTexts_en_size};
    default:
        return {};
    }
}

} // namespace

void FillProgramStrings(int languageNumber) {
    applyStrings(parseStringData(programTexts(0)), kFirstProgramString, kStringTableSize);
    if (languageNumber != 0)
        applyStrings(parseStringData(programTexts(languageNumber)), kFirstProgramString, kStringTableSize);
}

} // namespace quillarc
