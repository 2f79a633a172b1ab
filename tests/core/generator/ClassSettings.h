#pragma once

// The generator's four classes as the tests set them up: the default sets, and one call that
// switches each class on with its set or off.

#include "core/generator/PasswordGenerator.h"

#include <optional>
#include <string>

namespace quillarc::test {

inline const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
inline const std::string kDigits = "0123456789";
inline const std::string kSpecial = "!?.:,_(){}[]/\\%@#$~-+";

// Class order everywhere: upper, lower, digits, special.
struct ClassSettings {
    std::optional<std::string> upper, lower, digits, special; // nullopt: class disabled
};

inline const ClassSettings kDefaults{kUpper, kLower, kDigits, kSpecial};

inline void apply(PasswordGenerator& generator, const ClassSettings& settings) {
    const auto set = [](bool& use, std::string& chars, const std::optional<std::string>& value) {
        use = value.has_value();
        if (value) {
            chars = *value;
        }
    };
    set(generator.UseLettersUpperCase, generator.CharsLettersUpperCase, settings.upper);
    set(generator.UseLettersLowerCase, generator.CharsLettersLowerCase, settings.lower);
    set(generator.UseDigits, generator.CharsDigits, settings.digits);
    set(generator.UseSpecialCharacters, generator.CharsSpecialCharacters, settings.special);
}

} // namespace quillarc::test
