/*
 * Turns password rules into a setup for RuleDraw and draws passwords from it. Construction settles
 * the length first, then builds the setup with it, and RuleDraw counts the ways once. Each
 * GeneratePassword call then only draws, leaving its outcome in failure_ until the next call.
 */
#include "core/generator/RulePasswordGenerator.h"

#include "core/generator/RandomSource.h"

#include <algorithm>

namespace quillarc {

namespace {

std::vector<std::string> listedCharacters(const RuleCharacters& characters) {
    return splitCodePoints(characters.listed());
}

} // namespace

std::int32_t lengthWithinRules(const PasswordRules& rules, std::int32_t wished) {
    std::int32_t length = wished;
    if (rules.maxLength)
        length = std::min(length, *rules.maxLength);
    // Applied after the maximum, so the minimum wins a conflict: wished 20, maximum 12 and minimum
    // 16 give 12, then 16.
    if (rules.minLength)
        length = std::max(length, *rules.minLength);
    return std::clamp<std::int32_t>(length, 1, PasswordGenerator::kMaxPasswordLength);
}

RuleDrawSetup drawSetupOf(const PasswordRules& rules, std::int32_t length) {
    RuleCharacters permitted = rules.permitted();
    if (permitted.anyCharacter)
        permitted.add(asciiPrintableRuleCharacters());
    RuleDrawSetup setup;
    setup.pool = listedCharacters(permitted);
    // Equal "required" lines are one group that asks for as many characters: the same passwords,
    // and a smaller table to count them in.
    for (const RuleCharacters& required : rules.required) {
        std::vector<std::string> members = required.anyCharacter ? setup.pool : listedCharacters(required);
        const auto same = std::find_if(setup.groups.begin(), setup.groups.end(),
                                       [&](const RequirementGroup& group) { return group.characters == members; });
        // Vectors compare element by element, so the same characters in another order would form a
        // second group.
        if (same != setup.groups.end())
            ++same->minimum;
        else
            setup.groups.push_back({std::move(members), 1});
    }
    setup.maxConsecutive = rules.maxConsecutive.value_or(0);
    setup.length = length;
    return setup;
}

RulePasswordGenerator::RulePasswordGenerator(const PasswordRules& rules, std::int32_t wishedLength)
    : RulePasswordGenerator(rules, wishedLength, processRandom()) {}

// draw_ is built from length_, so length_ must stay declared before it in the class. The random
// source is held by reference and must outlive the generator.
RulePasswordGenerator::RulePasswordGenerator(const PasswordRules& rules, std::int32_t wishedLength,
                                             RandomSource& random)
    : length_(lengthWithinRules(rules, wishedLength)), draw_(drawSetupOf(rules, length_)), random_(random) {}

RulePasswordGenerator::RulePasswordGenerator(const RuleDrawSetup& setup)
    : length_(setup.length), draw_(setup), random_(processRandom()) {}

void RulePasswordGenerator::GeneratePassword(std::string& password) {
    failure_ = GenerationFailure::None;
    try {
        password = draw_.draw(random_);
    } catch (const RandomSourceError&) {
        // The throw skips the assignment, so without this the caller's string would keep its
        // earlier content.
        password.clear();
        failure_ = GenerationFailure::NoSecureRandom;
    }
}

} // namespace quillarc
