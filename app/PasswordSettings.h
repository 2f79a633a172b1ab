#pragma once

#include <string>

namespace quillarc {

// The character sets and options that CreatePW reads besides the window's own controls.
struct PasswordSettings {
    std::string lettersUpperCase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string lettersLowerCase = "abcdefghijklmnopqrstuvwxyz";
    std::string digits = "0123456789";
    std::string specialCharacters = "!?.:,_(){}[]/\\%@#$~-+";
    bool atLeastOneOfEachCharacterClass = true;
    bool createNewPasswordForClipboard = false;
    bool clearClipboardAfter30Seconds = false;
    bool saveCreatedPasswordsInHistory = true;
};

} // namespace quillarc
