#include "LanguageData.h"

#include <cstddef>

extern const unsigned char kFrameworkTexts_en[];
extern const std::size_t kFrameworkTexts_en_size;

namespace quillarc {

std::string_view frameworkTexts(int languageNumber) {
    switch (languageNumber) {
    case 0:
        return {reinterpret_cast<const char*>(kFrameworkTexts_en), kFrameworkTexts_en_size};
    default:
        return {};
    }
}

} // namespace quillarc
