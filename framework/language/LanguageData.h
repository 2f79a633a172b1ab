#pragma once

#include <string_view>

namespace quillarc {

// The framework's texts of one language number as compiled into the program, in the
// format that parseStringData reads; empty for a language without texts of its own.
std::string_view frameworkTexts(int languageNumber);

} // namespace quillarc
