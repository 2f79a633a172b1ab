#pragma once

// A password-rules text taken into the settings, as a site's rules or a pasted text: where the
// four classes can say the same, the classes, their sets and minimums and the run limit follow
// the rules; anything else (one requirement over two classes, a few of the special characters
// required out of all) stays a rules setting of its own, in force until it is cleared.

#include "core/generator/PasswordRules.h"
#include "core/password/PasswordSettings.h"

#include <string_view>

namespace quillarc {

enum class RulesImported { AsClasses, AsRulesSetting };

// Moves the length within the rules' bounds and switches to passwords of characters. As
// classes: chooses the classes that hold permitted characters, gives each exactly those
// characters and the minimum the rules ask of it, sets the run limit, clears the left-out
// characters and an earlier rules setting; "at least one of each" goes off when the rules leave
// a chosen class free. The look-alike option is kept: it only leaves characters out. Otherwise
// the text becomes the rules setting and the classes stay as they were.
RulesImported importPasswordRules(const PasswordRules& rules, std::string_view text, PasswordSwitches& switches,
                                  PasswordSettings& settings);

} // namespace quillarc
