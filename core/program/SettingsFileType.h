#pragma once

// The type of settings files as the package declares it for the desktops
// (resources/linux/quillarc.xml, compiled in): where no package is installed, the program's
// own file association declares the same type with the same names.

#include "core/platform/SystemIntegration.h"

#include <string_view>
#include <vector>

namespace quillarc {

// The settings files' type name in the package's other languages. The type is registered under
// its English name; a desktop shows each user the name in the user's language, whatever
// language the program ran in when it registered the type.
std::vector<TranslatedName> settingsFileTypeNames();

// The names of the first type of a MIME package in other languages: its comments that carry an
// xml:lang, with the five predefined entities undone.
std::vector<TranslatedName> translatedComments(std::string_view package);

} // namespace quillarc
