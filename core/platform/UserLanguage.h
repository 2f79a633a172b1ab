#pragma once

// The language the user reads the system in, for a program that has no toolkit to ask.

#include <string>

namespace quillarc {

// The user's interface language as a locale identifier with an underscore ("de_DE", "zh_CN"),
// empty when the system offers none beyond what the environment already says. Windows: the
// user's display language. Freedesktop systems keep it in the environment (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), which the caller reads itself, so this is empty there.
std::string userInterfaceLocale();

} // namespace quillarc
