/*
 * Turns a text of password rules, such as "minlength: 8; required: upper;", into a PasswordRules
 * value, writes such a value back as text and words the errors. RulesReader walks the text with
 * one cursor, at_: each step starts where the last one stopped, and returns false once fail() has
 * recorded an error, which ends the whole reading. Character sets travel as RuleCharacters, with
 * bits for ASCII, a sorted list of longer UTF-8 characters and a flag for any character.
 * describeCharacters writes brackets in the layout that readBracket accepts, so the two must
 * change together.
 */
#include "core/generator/PasswordRules.h"

#include "core/text/AsciiCharacters.h"
#include "core/text/Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace quillarc {

namespace {

constexpr char kFirstPrintable = 0x20;
constexpr char kLastPrintable = 0x7E;

// Both ends are included. The loop counts in a char, so last must stay below 0x7F: where char is
// signed, stepping past 0x7F wraps to a negative value and the loop would not end.
RuleCharacters asciiRange(char first, char last) {
    RuleCharacters characters;
    for (char c = first; c <= last; ++c)
        characters.ascii.set(static_cast<unsigned char>(c));
    return characters;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Expects a name already in lower case; readClasses folds it first, so "Upper" and "UPPER" work
// too. An empty or unknown name gives nullopt.
std::optional<RuleCharacters> namedClass(std::string_view lowerName) {
    if (lowerName == "upper")
        return upperRuleCharacters();
    if (lowerName == "lower")
        return lowerRuleCharacters();
    if (lowerName == "digit")
        return digitRuleCharacters();
    if (lowerName == "special")
        return specialRuleCharacters();
    if (lowerName == "ascii-printable")
        return asciiPrintableRuleCharacters();
    if (lowerName == "unicode") {
        // Only the flag is set, no bits or list entries, so code that looks at ascii or
        // beyondAscii alone sees an empty set here.
        RuleCharacters any;
        any.anyCharacter = true;
        return any;
    }
    return std::nullopt;
}

// Reads one rules text from left to right; the first fault ends the reading.
class RulesReader {
public:
    explicit RulesReader(std::string_view text) : text_(text) {}

    // Fills rules while reading, so after an error it holds the rules before the fault;
    // parsePasswordRules therefore passes a scratch value.
    RulesParseResult read(PasswordRules& rules) {
        while (true) {
            // Skipping every ";" here makes empty rules harmless: ";; minlength: 8" reads as one
            // rule. A successful readRule stops at its ";" or at the end of the text and leaves
            // the ";" to this loop.
            while (at_ < text_.size() && (isBlank(text_[at_]) || text_[at_] == ';'))
                ++at_;
            if (at_ >= text_.size())
                break;
            if (!readRule(rules))
                break;
        }
        return result_;
    }

private:
    bool fail(RulesError error, std::size_t position) {
        result_.error = error;
        result_.position = position;
        // Characters, not bytes: a message points at what the user sees.
        result_.column = 1;
        // Counts the bytes before the fault that are not UTF-8 continuation bytes (binary
        // 10xxxxxx). In "allowed: [é-]" the dash is at byte 12, counted from 0; the two bytes of
        // "é" count once, so the column, counted from 1, is 12.
        for (std::size_t i = 0; i < position && i < text_.size(); ++i)
            result_.column += (static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80 ? 1 : 0;
        return false;
    }

    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_]))
            ++at_;
    }

    bool atRuleEnd() const { return at_ >= text_.size() || text_[at_] == ';'; }

    bool readRule(PasswordRules& rules) {
        const std::size_t nameStart = at_;
        while (at_ < text_.size() && (isAsciiLetter(text_[at_]) || isAsciiDigit(text_[at_]) || text_[at_] == '-'))
            ++at_;
        const std::string name = asciiLower(text_.substr(nameStart, at_ - nameStart));
        skipBlanks();
        // Blanks may stand between name and colon. A character that cannot be in a name ends it,
        // so "min_length: 8" fails at the underscore.
        if (name.empty() || at_ >= text_.size() || text_[at_] != ':')
            return fail(RulesError::MissingColon, at_);
        ++at_;
        if (name == "minlength" || name == "maxlength" || name == "max-consecutive") {
            std::int32_t value = 0;
            if (!readNumber(value))
                return false;
            auto& target = name == "minlength" ? rules.minLength
                           : name == "maxlength" ? rules.maxLength
                                                 : rules.maxConsecutive;
            // A repeated rule keeps the stricter value, whatever the order: "minlength: 8;
            // minlength: 12" gives 12, "maxlength: 20; maxlength: 16" gives 16.
            if (!target)
                target = value;
            else
                target = name == "minlength" ? std::max(*target, value) : std::min(*target, value);
            return true;
        }
        if (name == "required" || name == "allowed") {
            RuleCharacters characters;
            if (!readClasses(characters))
                return false;
            // Each required rule stays a set of its own, while all allowed rules merge into one.
            // "required: upper; required: digit" makes two entries, "required: upper, digit" a
            // single one holding both classes.
            if (name == "required")
                rules.required.push_back(std::move(characters));
            else
                rules.allowed.add(characters);
            return true;
        }
        return skipUnknownRule();
    }

    bool readNumber(std::int32_t& value) {
        skipBlanks();
        const std::size_t start = at_;
        std::int64_t number = 0;
        while (at_ < text_.size() && isAsciiDigit(text_[at_])) {
            number = number * 10 + (text_[at_] - '0');
            // Checked after every digit, so number is at most 2147483647 before the next
            // multiplication and the 64-bit value cannot overflow, however many digits follow.
            // 2147483648 fails on its last digit, and the error points at the start of the number.
            if (number > std::numeric_limits<std::int32_t>::max())
                return fail(RulesError::NumberTooLarge, start);
            ++at_;
        }
        if (at_ == start)
            return fail(RulesError::ExpectedNumber, start);
        skipBlanks();
        // Only blanks may follow the number before the rule ends. In "minlength: 8 maxlength: 20"
        // the missing ";" is reported at the "m" of maxlength.
        if (!atRuleEnd())
            return fail(RulesError::ExpectedNumber, at_);
        value = static_cast<std::int32_t>(number);
        return true;
    }

    bool readClasses(RuleCharacters& characters) {
        while (true) {
            skipBlanks();
            // Reached at the start and after each comma, so an empty list, a doubled comma and a
            // trailing comma all fail: "required: upper,;" is reported at the ";".
            if (atRuleEnd() || text_[at_] == ',')
                return fail(RulesError::ExpectedClass, at_);
            if (text_[at_] == '[') {
                if (!readBracket(characters))
                    return false;
            } else {
                const std::size_t start = at_;
                while (at_ < text_.size() && (isAsciiLetter(text_[at_]) || text_[at_] == '-'))
                    ++at_;
                const std::optional<RuleCharacters> named =
                    namedClass(asciiLower(text_.substr(start, at_ - start)));
                if (!named)
                    return fail(RulesError::UnknownClass, start);
                characters.add(*named);
            }
            skipBlanks();
            if (atRuleEnd())
                return true;
            if (text_[at_] != ',')
                return fail(RulesError::ExpectedClass, at_);
            ++at_;
        }
    }

    // A custom class: "-" may stand first and "]" last ("[-_.]]" holds "-", "_", "." and "]").
    bool readBracket(RuleCharacters& characters) {
        // Keeps the place of the "[" for the errors that concern the whole bracket, and moves past
        // it.
        const std::size_t open = at_++;
        RuleCharacters inside;
        if (at_ < text_.size() && text_[at_] == '-') {
            inside.add("-");
            ++at_;
        }
        while (true) {
            if (at_ >= text_.size())
                return fail(RulesError::UnclosedBracket, open);
            const char c = text_[at_];
            if (c == ']') {
                // A "]" directly followed by another is content and the second one closes, so
                // "[]]" holds "]" while "[]" holds nothing and is refused below.
                if (at_ + 1 < text_.size() && text_[at_ + 1] == ']') {
                    inside.add("]");
                    ++at_;
                }
                ++at_;
                break;
            }
            // A leading dash was taken before the loop, so one met here would look like a range.
            // Ranges do not exist: "[a-z]" is an error, not 26 letters.
            if (c == '-')
                return fail(RulesError::MisplacedDash, at_);
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                // Blanks are not skipped inside brackets: a space is a member of the set, while
                // tabs, line breaks and DEL are refused. Commas and semicolons are plain members
                // too.
                if (c < kFirstPrintable || c > kLastPrintable)
                    return fail(RulesError::InvalidCharacter, at_);
                inside.add(text_.substr(at_, 1));
                ++at_;
                continue;
            }
            const std::size_t length = wellFormedUtf8Length(text_, at_);
            if (length == 0)
                return fail(RulesError::InvalidCharacter, at_);
            inside.add(text_.substr(at_, length));
            at_ += length;
        }
        if (inside.empty())
            return fail(RulesError::EmptyBracket, open);
        characters.add(inside);
        return true;
    }

    // Rules of other names are skipped up to their ";", brackets and all, so that a ";" inside
    // a custom class does not end them early.
    bool skipUnknownRule() {
        // A bracket is read in full and its set dropped, so a malformed one fails the whole text
        // even under an unknown name.
        while (!atRuleEnd()) {
            if (text_[at_] == '[') {
                RuleCharacters ignored;
                if (!readBracket(ignored))
                    return false;
            } else {
                ++at_;
            }
        }
        return true;
    }

    // A view, not a copy: the text must outlive the reader.
    std::string_view text_;
    std::size_t at_ = 0;
    RulesParseResult result_;
};

// A set's values for a rule: class names where the set holds all of a class, the rest in brackets.
std::string describeCharacters(const RuleCharacters& characters) {
    std::vector<std::string> values;
    RuleCharacters rest = characters;
    if (rest.anyCharacter) {
        values.emplace_back("unicode");
        rest.anyCharacter = false;
    }
    const auto take = [&](const char* name, const RuleCharacters& named) {
        // A class is named only when all of it is still in rest, and its bits are then removed so
        // that nothing is written twice. A to Z with 1 and 2 gives "upper, [12]".
        if ((rest.ascii & named.ascii) == named.ascii) {
            values.emplace_back(name);
            rest.ascii &= ~named.ascii;
        }
    };
    // Must come first, since it covers the four classes after it: a set of all printable ASCII
    // gives this one name, and the later calls find their bits gone.
    take("ascii-printable", asciiPrintableRuleCharacters());
    take("upper", upperRuleCharacters());
    take("lower", lowerRuleCharacters());
    take("digit", digitRuleCharacters());
    take("special", specialRuleCharacters());
    if (!rest.empty()) {
        std::string bracket = "[";
        // The dash goes first and "]" last, the only places where readBracket takes them as
        // members. A set of "a", "-" and "]" becomes "[-a]]".
        if (rest.ascii.test('-'))
            bracket += '-';
        for (char c = kFirstPrintable; c <= kLastPrintable; ++c) {
            if (c != '-' && c != ']' && rest.ascii.test(static_cast<unsigned char>(c)))
                bracket += c;
        }
        for (const std::string& character : rest.beyondAscii)
            bracket += character;
        if (rest.ascii.test(']'))
            bracket += ']';
        bracket += ']';
        values.push_back(std::move(bracket));
    }
    std::string joined;
    for (const std::string& value : values)
        joined += (joined.empty() ? "" : ", ") + value;
    return joined;
}

} // namespace

bool RuleCharacters::contains(const RuleCharacters& other) const {
    if (anyCharacter)
        return true;
    if (other.anyCharacter || (other.ascii & ~ascii).any())
        return false;
    // std::includes needs both lists in the same sorted order, which add() keeps.
    return std::includes(beyondAscii.begin(), beyondAscii.end(), other.beyondAscii.begin(),
                         other.beyondAscii.end());
}

void RuleCharacters::add(const RuleCharacters& other) {
    ascii |= other.ascii;
    anyCharacter = anyCharacter || other.anyCharacter;
    for (const std::string& character : other.beyondAscii)
        add(character);
}

// Takes exactly one character and does not check that. ASCII goes into the bits, and anything else
// into the list, at its sorted place and only once; contains() relies on that order.
void RuleCharacters::add(std::string_view utf8Character) {
    if (utf8Character.size() == 1 && static_cast<unsigned char>(utf8Character[0]) < 0x80) {
        ascii.set(static_cast<unsigned char>(utf8Character[0]));
        return;
    }
    const auto place = std::lower_bound(beyondAscii.begin(), beyondAscii.end(), utf8Character);
    if (place == beyondAscii.end() || *place != utf8Character)
        beyondAscii.emplace(place, utf8Character);
}

// Printable ASCII in code order, then the longer characters. The anyCharacter flag leaves no
// trace, so a set made by "unicode" alone lists as empty text.
std::string RuleCharacters::listed() const {
    std::string list;
    for (char c = kFirstPrintable; c <= kLastPrintable; ++c) {
        if (ascii.test(static_cast<unsigned char>(c)))
            list += c;
    }
    for (const std::string& character : beyondAscii)
        list += character;
    return list;
}

RuleCharacters upperRuleCharacters() {
    return asciiRange('A', 'Z');
}

RuleCharacters lowerRuleCharacters() {
    return asciiRange('a', 'z');
}

RuleCharacters digitRuleCharacters() {
    return asciiRange('0', '9');
}

RuleCharacters specialRuleCharacters() {
    RuleCharacters special = asciiPrintableRuleCharacters();
    // What remains of the 95 printable characters without 26, 26 and 10 is 33, the space among
    // them.
    special.ascii &= ~(upperRuleCharacters().ascii | lowerRuleCharacters().ascii | digitRuleCharacters().ascii);
    return special;
}

RuleCharacters asciiPrintableRuleCharacters() {
    return asciiRange(kFirstPrintable, kLastPrintable);
}

// Required characters are permitted even when no allowed rule names them: "required: upper;
// allowed: digit" permits A to Z and 0 to 9. Without either rule, printable ASCII is the default.
RuleCharacters PasswordRules::permitted() const {
    if (required.empty() && allowed.empty())
        return asciiPrintableRuleCharacters();
    RuleCharacters all = allowed;
    for (const RuleCharacters& characters : required)
        all.add(characters);
    return all;
}

RulesParseResult parsePasswordRules(std::string_view text, PasswordRules& rules) {
    PasswordRules parsed;
    const RulesParseResult result = RulesReader(text).read(parsed);
    // The caller's rules are replaced as a whole or, after an error, left untouched. Values from
    // an earlier parse are not merged in.
    if (result)
        rules = std::move(parsed);
    return result;
}

// Writes the rules in a fixed order, whatever order they were read in, each closed by ";". A
// minimum of 8 and one required set of all digits give "minlength: 8; required: digit;", and rules
// with nothing set give empty text.
std::string formatPasswordRules(const PasswordRules& rules) {
    std::string text;
    const auto add = [&text](const std::string& rule) { text += (text.empty() ? "" : " ") + rule + ";"; };
    if (rules.minLength)
        add("minlength: " + std::to_string(*rules.minLength));
    if (rules.maxLength)
        add("maxlength: " + std::to_string(*rules.maxLength));
    if (rules.maxConsecutive)
        add("max-consecutive: " + std::to_string(*rules.maxConsecutive));
    for (const RuleCharacters& characters : rules.required)
        add("required: " + describeCharacters(characters));
    if (!rules.allowed.empty())
        add("allowed: " + describeCharacters(rules.allowed));
    return text;
}

std::string describeRulesError(const RulesParseResult& result) {
    static constexpr std::array<std::pair<RulesError, const char*>, 9> kTexts{{
        {RulesError::MissingColon, "a rule's name must be followed by \":\""},
        {RulesError::ExpectedNumber, "a whole number is expected"},
        {RulesError::NumberTooLarge, "the number is too large"},
        {RulesError::ExpectedClass, "a character class is expected"},
        {RulesError::UnknownClass,
         "unknown character class (upper, lower, digit, special, ascii-printable, unicode or [...])"},
        {RulesError::UnclosedBracket, "\"[\" without its \"]\""},
        {RulesError::EmptyBracket, "\"[]\" holds no character"},
        {RulesError::MisplacedDash, "\"-\" may stand only first in brackets"},
        {RulesError::InvalidCharacter, "a control character or invalid UTF-8 in brackets"},
    }};
    // A result whose error has no entry in the table, such as that of a successful parse, gives
    // empty text. A new RulesError therefore needs its entry here, and the array size raised with
    // it.
    for (const auto& [error, text] : kTexts) {
        if (error == result.error)
            return "at character " + std::to_string(result.column) + ": " + text;
    }
    return {};
}

} // namespace quillarc
