/*
 * Restates password rules as the four character classes and keeps the result only when it is
 * exact. The rules become a draw, whose characters are split by class and written into copies of
 * the switches and settings. Those copies are turned back into a draw through classRulesSetup and
 * compared with the first one, order aside. The caller's objects take over the classes only after
 * a match, so a failed attempt leaves them as they were.
 */
#include "core/password/RulesImport.h"

#include "core/generator/RulePasswordGenerator.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quillarc {

namespace {

// The values index the arrays in asClasses, whose pointers have to stand in this order; Categories
// comes last and is their size.
enum Category : std::size_t { Upper, Lower, Digit, Special, Categories };

Category categoryOf(const std::string& character) {
    // A character of several bytes, such as one outside ASCII in UTF-8, goes with the special
    // ones.
    if (character.size() != 1)
        return Special;
    const char c = character.front();
    if (c >= 'A' && c <= 'Z')
        return Upper;
    if (c >= 'a' && c <= 'z')
        return Lower;
    if (c >= '0' && c <= '9')
        return Digit;
    return Special;
}

std::vector<std::string> sorted(std::vector<std::string> characters) {
    std::sort(characters.begin(), characters.end());
    return characters;
}

// A set's text: the characters in a row. A settings value loses blanks at its ends, so a blank
// goes second; a set of the blank alone cannot be written.
std::optional<std::string> setText(const std::vector<std::string>& characters) {
    std::vector<std::string> others;
    for (const std::string& character : characters) {
        if (character != " ")
            others.push_back(character);
    }
    const bool blank = others.size() != characters.size();
    // One other character is not enough: the blank would stand last and be lost. With two, the
    // members " ", "!" and "?" become "! ?".
    if (blank && others.size() < 2)
        return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < others.size(); ++i) {
        text += others[i];
        // Between the first and the second, where it stays.
        if (blank && i == 0)
            text += ' ';
    }
    return text;
}

// Groups and pool in one order, for comparing two draws that list them differently.
RuleDrawSetup normalized(RuleDrawSetup setup) {
    setup.pool = sorted(std::move(setup.pool));
    for (RequirementGroup& group : setup.groups)
        group.characters = sorted(std::move(group.characters));
    // The characters within each group must be sorted before this, because the groups are ordered
    // by them first and by the minimum only on a tie.
    std::sort(setup.groups.begin(), setup.groups.end(), [](const RequirementGroup& a, const RequirementGroup& b) {
        return std::tie(a.characters, a.minimum) < std::tie(b.characters, b.minimum);
    });
    return setup;
}

bool sameDraw(const RuleDrawSetup& a, const RuleDrawSetup& b) {
    const RuleDrawSetup x = normalized(a);
    const RuleDrawSetup y = normalized(b);
    if (x.pool != y.pool || x.maxConsecutive != y.maxConsecutive || x.length != y.length ||
        x.groups.size() != y.groups.size())
        return false;
    for (std::size_t i = 0; i < x.groups.size(); ++i) {
        if (x.groups[i].characters != y.groups[i].characters || x.groups[i].minimum != y.groups[i].minimum)
            return false;
    }
    return true;
}

// The classes that state the draw exactly, or none.
std::optional<std::pair<PasswordSwitches, PasswordSettings>> asClasses(const RuleDrawSetup& draw,
                                                                       PasswordSwitches switches,
                                                                       PasswordSettings settings) {
    std::array<std::vector<std::string>, Categories> members;
    for (const std::string& character : draw.pool)
        members[categoryOf(character)].push_back(character);
    std::array<std::int32_t, Categories> minimum{};
    for (const RequirementGroup& group : draw.groups) {
        if (group.characters.empty())
            return std::nullopt;
        const Category category = categoryOf(group.characters.front());
        // A class has one minimum over its whole set. With "!", "?" and "#" in the pool, a group
        // of only "!" and "?" ends the attempt, as does a group that mixes letters and digits, or
        // another group for a class that already has a minimum.
        if (minimum[category] != 0 || sorted(group.characters) != sorted(members[category]))
            return std::nullopt;
        minimum[category] = group.minimum;
    }
    const std::array<bool*, Categories> chosen = {&switches.useLettersUpperCase, &switches.useLettersLowerCase,
                                                  &switches.useDigits, &switches.useSpecialCharacters};
    const std::array<std::string*, Categories> sets = {&settings.lettersUpperCase, &settings.lettersLowerCase,
                                                       &settings.digits, &settings.specialCharacters};
    const std::array<std::int32_t*, Categories> minimums = {&settings.minLettersUpperCase,
                                                            &settings.minLettersLowerCase, &settings.minDigits,
                                                            &settings.minSpecialCharacters};
    bool everyChosenRequired = true;
    for (std::size_t category = 0; category < Categories; ++category) {
        *chosen[category] = !members[category].empty();
        *minimums[category] = minimum[category];
        if (members[category].empty())
            continue; // the set of a class that is not chosen stays for later
        const std::optional<std::string> text = setText(members[category]);
        if (!text)
            return std::nullopt;
        *sets[category] = *text;
        everyChosenRequired = everyChosenRequired && minimum[category] > 0;
    }
    // Left on, the option would demand a character of a class that the rules leave free. Where
    // each chosen class has a minimum of at least 1, it adds nothing and keeps its value.
    if (!everyChosenRequired)
        settings.atLeastOneOfEachCharacterClass = false;
    settings.maxConsecutive = draw.maxConsecutive;
    settings.leaveOutCharacters.clear();
    settings.rules.clear();
    // The classes as the window reads them, look-alikes aside, must give the very same draw.
    PasswordSettings check = settings;
    // Only this copy drops the option, which could remove characters and spoil the comparison; the
    // returned settings keep it.
    check.leaveOutLookAlikes = false;
    if (!sameDraw(classRulesSetup(switches, check, draw.length), draw))
        return std::nullopt;
    return std::pair{std::move(switches), std::move(settings)};
}

} // namespace

RulesImported importPasswordRules(const PasswordRules& rules, std::string_view text, PasswordSwitches& switches,
                                  PasswordSettings& settings) {
    // A length of 0 counts as 1 here, and one above the maximum as the maximum, before the rules'
    // own bounds move it.
    const std::int32_t length = lengthWithinRules(
        rules, std::clamp(passwordLengthOf(switches), std::int32_t{1}, PasswordGenerator::kMaxPasswordLength));
    switches.length = std::to_string(length);
    switches.useWords = false;
    if (auto classes = asClasses(drawSetupOf(rules, length), switches, settings)) {
        switches = std::move(classes->first);
        settings = std::move(classes->second);
        return RulesImported::AsClasses;
    }
    // The text is stored as given and not compared with the parsed rules, so the caller has to
    // pass the two as a matching pair.
    settings.rules = std::string(text);
    return RulesImported::AsRulesSetting;
}

} // namespace quillarc
