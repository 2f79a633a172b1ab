#pragma once

#include <string>

namespace quillarc {

// The user's interface language as the platform reports it: a language-with-region
// identifier such as "de_DE" and a language-only fallback such as "de".
struct SystemLanguage {
    std::string identifier;
    std::string fallback;
};

SystemLanguage systemLanguage();

// Makes the toolkit's own texts (buttons of file dialogs and message boxes, context menus
// of edit boxes) follow the program's language, where the toolkit has a translation, and its
// formats of numbers, sizes and dates (the default locale) too.
void applyToolkitLanguage(int languageNumber);

} // namespace quillarc
