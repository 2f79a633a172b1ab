#pragma once

// Passwords that keep a site's rules (minlength, maxlength, max-consecutive, required,
// allowed), drawn exactly under them, with the same interface as the class generator so that
// the window and a batch run print and report them alike.

#include "core/generator/PasswordGenerator.h"
#include "core/generator/PasswordRules.h"
#include "core/generator/RuleDraw.h"

#include <cstdint>
#include <string>

namespace quillarc {

class RandomSource;

// The length a password under the rules gets: the wished one when it lies between minlength and
// maxlength, else the nearest of the two.
std::int32_t lengthWithinRules(const PasswordRules& rules, std::int32_t wished);

// The draw that the rules describe for a password of the given length: every permitted character
// once in the pool ("unicode" alone permits the printable ASCII characters, the ones every
// keyboard can type), and a requirement group for each different "required" rule, asking for
// as many characters as the rule stands in the text.
RuleDrawSetup drawSetupOf(const PasswordRules& rules, std::int32_t length);

class RulePasswordGenerator {
public:
    // The length is taken within the rules' bounds (lengthWithinRules).
    RulePasswordGenerator(const PasswordRules& rules, std::int32_t wishedLength);
    RulePasswordGenerator(const PasswordRules& rules, std::int32_t wishedLength, RandomSource& random);
    // A draw described otherwise, as the window's classes with their minimums describe one.
    explicit RulePasswordGenerator(const RuleDrawSetup& setup);

    std::int32_t length() const { return length_; }
    RuleDraw::State state() const { return draw_.state(); }
    // Empty when no password keeps the rules, the rules are too complex to draw, or the random
    // source failed (lastFailure tells which of the last).
    void GeneratePassword(std::string& password);
    GenerationFailure lastFailure() const { return failure_; }
    double EntropyBits() const { return draw_.entropyBits(); }

private:
    std::int32_t length_;
    RuleDraw draw_;
    RandomSource& random_;
    GenerationFailure failure_ = GenerationFailure::None;
};

} // namespace quillarc
