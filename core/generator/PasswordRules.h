#pragma once

// The password-rules language that browsers read from a page's passwordrules attribute and that
// the list of known sites is written in: rules separated by ";", each "name: values", e.g.
//   minlength: 12; max-consecutive: 2; required: lower, upper; required: digit; allowed: [-_.@]
// A "required" rule asks for one character of its own from the union of its values, so two
// equal lines ask for two. Without any "required" or "allowed", every printable ASCII character
// may occur. Several minlength take the largest, several maxlength and max-consecutive the
// smallest. Rule names and class names are read in any letter case; rules of other names are
// skipped, as browsers skip them.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

// A set of characters that rules name: printable ASCII by bit, other characters as their UTF-8
// sequences (custom classes of European sites hold "§", "ä" or "£"), and "unicode", every
// character at all.
struct RuleCharacters {
    std::bitset<128> ascii;
    std::vector<std::string> beyondAscii; // sorted, each once
    bool anyCharacter = false;

    bool empty() const { return ascii.none() && beyondAscii.empty() && !anyCharacter; }
    bool contains(const RuleCharacters& other) const;
    void add(const RuleCharacters& other);
    void add(std::string_view utf8Character);
    // The characters that can be listed, ASCII first, each once ("unicode" is not listed).
    std::string listed() const;

    bool operator==(const RuleCharacters&) const = default;
};

// The named classes. "special" is every printable ASCII character that is neither a letter nor
// a digit, the blank included.
RuleCharacters upperRuleCharacters();
RuleCharacters lowerRuleCharacters();
RuleCharacters digitRuleCharacters();
RuleCharacters specialRuleCharacters();
RuleCharacters asciiPrintableRuleCharacters();

struct PasswordRules {
    std::optional<std::int32_t> minLength;
    std::optional<std::int32_t> maxLength;
    std::optional<std::int32_t> maxConsecutive;
    // One entry per "required" rule, each asking for a character of its own.
    std::vector<RuleCharacters> required;
    // The union of the "allowed" rules as written (empty when there is none).
    RuleCharacters allowed;

    // What a password may hold: the allowed and the required characters, or every printable
    // ASCII character when the rules name neither.
    RuleCharacters permitted() const;

    bool operator==(const PasswordRules&) const = default;
};

enum class RulesError {
    None,
    MissingColon,       // a rule name without ":"
    ExpectedNumber,     // minlength and the like take a whole number
    NumberTooLarge,     // beyond what a password may be long
    ExpectedClass,      // a value is missing between commas or after the colon
    UnknownClass,       // neither a class name nor a custom class in brackets
    UnclosedBracket,    // "[" without its "]"
    EmptyBracket,       // "[]" names no character
    MisplacedDash,      // "-" may stand only first in brackets
    InvalidCharacter,   // a control character or broken UTF-8
};

struct RulesParseResult {
    RulesError error = RulesError::None;
    // Of the first fault: in bytes from the start of the text, and as the number of the
    // character there, counted from 1, for messages.
    std::size_t position = 0;
    std::size_t column = 0;

    explicit operator bool() const { return error == RulesError::None; }
};

// Reads a rules text; on a fault the rules are left as they were and the result names the fault
// and where it stands.
RulesParseResult parsePasswordRules(std::string_view text, PasswordRules& rules);

// The rules as a text that parsePasswordRules reads back to the same rules: named classes where a
// set holds all of one, the other characters in brackets ("-" first, "]" last).
std::string formatPasswordRules(const PasswordRules& rules);

// An English description of the fault for messages on the command line.
std::string describeRulesError(const RulesParseResult& result);

} // namespace quillarc
