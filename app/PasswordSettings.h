#pragma once

#include <string>

namespace quillarc {

class SettingsModel;
class TDocINI;
class TQuillarc;

// The options that CreatePW and the clipboard read besides the window's own controls.
struct PasswordOptions {
    bool atLeastOneOfEachCharacterClass = true;
    bool createNewPasswordForClipboard = false;
    bool clearClipboardAfter30Seconds = false;
    bool saveCreatedPasswordsInHistory = true;
};

// The options with the character sets.
struct PasswordSettings : PasswordOptions {
    std::string lettersUpperCase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string lettersLowerCase = "abcdefghijklmnopqrstuvwxyz";
    std::string digits = "0123456789";
    std::string specialCharacters = "!?.:,_(){}[]/\\%@#$~-+";
};

// The settings items of the program's own tab, by their numbers in the settings model.
struct PasswordSettingsItems {
    int lettersUpperCase = -1;
    int lettersLowerCase = -1;
    int digits = -1;
    int specialCharacters = -1;
    int atLeastOneOfEachClass = -1;
    int newPasswordForClipboard = -1;
    int clearClipboard = -1;
    int saveInHistory = -1;
};

// Declares the program's tab and its items in the model, in the same order for the window and
// for a batch run, so that both read the same items from a settings file.
PasswordSettingsItems declarePasswordSettings(SettingsModel& model);

// The values of the declared items, or the defaults where an item is missing.
PasswordSettings readPasswordSettings(const SettingsModel& model, const PasswordSettingsItems& items);
// The same, handing the sets over and leaving their items empty: for a model that is done.
PasswordSettings takePasswordSettings(SettingsModel& model, const PasswordSettingsItems& items);
// The same without the character sets, which can be megabytes each.
PasswordOptions readPasswordOptions(const SettingsModel& model, const PasswordSettingsItems& items);

// Gives the generator the character sets of the settings, copying only a set that differs from
// the generator's: the window makes a password at every change of a switch, and a set can be
// many megabytes.
void updateGeneratorSets(TQuillarc& generator, const SettingsModel& model, const PasswordSettingsItems& items);

// What the main window's own controls hold: the length box and the four class boxes. These are
// kept in the "password" section of a settings file, beside the items of the settings model.
struct PasswordSwitches {
    std::string length = "10";
    bool useLettersUpperCase = true;
    bool useLettersLowerCase = true;
    bool useDigits = true;
    bool useSpecialCharacters = true;
};

inline constexpr const char* kPasswordSection = "password";

// Reads the switches from a loaded settings document; what it lacks keeps its value.
void readPasswordSwitches(const TDocINI& document, PasswordSwitches& switches);

// Sets the generator up from the switches and the settings, as a password of the window is made.
// The settings are taken by value, so that a caller that no longer needs them hands the character
// sets over instead of copying them (a set can be many megabytes).
void configurePasswordGenerator(TQuillarc& generator, const PasswordSwitches& switches,
                                PasswordSettings settings);

} // namespace quillarc
