// A thousand passwords for every site of the built-in list, checked against the site's rules
// as read here by a reader of its own (regular expressions, a matching of required characters
// to positions), not by the program's parser and counting.
#include "core/generator/PasswordRules.h"
#include "core/generator/RandomSource.h"
#include "core/generator/RulePasswordGenerator.h"
#include "core/generator/SiteRules.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quillarc {
namespace {

using CharacterSet = std::set<std::string>;

// Splits UTF-8 text into characters: one byte, then any continuation bytes (10xxxxxx) after it.
// "a§" is the bytes 61 C2 A7 and gives "a" and "§". Starting the length at 1 moves the loop on
// even at a stray continuation byte. Empty text gives an empty list.
std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
            ++length;
        characters.push_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

// Candidates run from the blank (0x20) to "~" (0x7E), so the blank counts as a printable
// character. Stopping at 0x7F also keeps c from overflowing where char is signed.
CharacterSet asciiWhere(const std::function<bool(char)>& keep) {
    CharacterSet set;
    for (char c = 0x20; c < 0x7F; ++c) {
        if (keep(c))
            set.insert(std::string(1, c));
    }
    return set;
}

// The defaults mean "no limit": maxConsecutive 0 leaves runs unchecked, and anyAllowed switches
// off the check against allowed. Each required line keeps a set of its own, while allowed is the
// union of all required and allowed lines.
struct SiteRulesAsRead {
    int minLength = 0;
    int maxLength = 1 << 30;
    int maxConsecutive = 0;
    std::vector<CharacterSet> required;
    CharacterSet allowed;
    bool anyAllowed = false;
};

// Values such as "upper, [-_.]]": named classes and bracket classes, where "]" may close a
// bracket class twice ("]]" holds "]").
std::optional<CharacterSet> readValues(const std::string& values, bool& any) {
    // In "[-_.]]" the second group takes "-_." and the third the first "]", leaving the last one
    // to close the class. In "[-_.]" the third group stays unmatched.
    static const std::regex value(R"(\s*(?:([a-zA-Z-]+)|\[([^\]]*)(\])?\])\s*(,|$))");
    CharacterSet set;
    std::size_t at = 0;
    std::smatch match;
    while (at < values.size()) {
        const std::string rest = values.substr(at);
        // Anchored at the start of the rest, so text that fits no value makes the reading fail
        // instead of being skipped.
        if (!std::regex_search(rest, match, value, std::regex_constants::match_continuous))
            return std::nullopt;
        if (match[1].matched) {
            std::string name = match[1];
            std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
            // "special" is whatever is neither letter nor digit, the blank included. The last
            // branch serves "ascii-printable" and "unicode"; an unknown name lands there too but
            // is rejected before the set is built.
            const std::function<bool(char)> of = name == "upper"   ? [](char c) { return c >= 'A' && c <= 'Z'; }
                                                 : name == "lower" ? [](char c) { return c >= 'a' && c <= 'z'; }
                                                 : name == "digit" ? [](char c) { return c >= '0' && c <= '9'; }
                                                 : name == "special"
                                                     ? std::function<bool(char)>([](char c) { return !std::isalnum(static_cast<unsigned char>(c)); })
                                                     : std::function<bool(char)>([](char) { return true; });
            // "unicode" cannot be listed as a set, so it is reported through any, and the set
            // itself gets just the printable ASCII characters.
            if (name == "unicode")
                any = true;
            else if (name != "upper" && name != "lower" && name != "digit" && name != "special" && name != "ascii-printable")
                return std::nullopt;
            const CharacterSet named = asciiWhere(of);
            set.insert(named.begin(), named.end());
        } else {
            // Split by character, not by byte, so that a "§" in a class stays one entry.
            for (const std::string& character : utf8Characters(match[2]))
                set.insert(character);
            if (match[3].matched)
                set.insert("]");
        }
        at += static_cast<std::size_t>(match.length(0));
    }
    return set;
}

// Reads a whole rules text into limits and sets, or gives nullopt when a rule or a class name
// cannot be read. A rule whose name is none of the five handled here is passed over without
// effect.
std::optional<SiteRulesAsRead> readSiteRules(const std::string& text) {
    // A rule ends at a ";" outside brackets.
    static const std::regex rule(R"(\s*([a-zA-Z-]+)\s*:((?:\[[^\]]*\]?\]|[^;\[])*)(;|$))");
    SiteRulesAsRead rules;
    bool anyRequiredOrAllowed = false;
    std::size_t at = 0;
    std::smatch match;
    // Trailing blanks and semicolons end the loop; without this test they would fail to match as a
    // rule.
    while (at < text.size() && text.find_first_not_of(" ;", at) != std::string::npos) {
        const std::string rest = text.substr(at);
        if (!std::regex_search(rest, match, rule, std::regex_constants::match_continuous))
            return std::nullopt;
        std::string name = match[1];
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
        const std::string values = match[2];
        // Repeated limits narrow each other: "minlength: 8; minlength: 10;" gives 10, and of two
        // maxlength values the smaller holds. For max-consecutive, 0 stands for "not set yet" and
        // must not take part in the minimum.
        if (name == "minlength")
            rules.minLength = std::max(rules.minLength, std::stoi(values));
        else if (name == "maxlength")
            rules.maxLength = std::min(rules.maxLength, std::stoi(values));
        else if (name == "max-consecutive")
            rules.maxConsecutive = rules.maxConsecutive == 0 ? std::stoi(values) : std::min(rules.maxConsecutive, std::stoi(values));
        else if (name == "required" || name == "allowed") {
            bool any = false;
            const std::optional<CharacterSet> set = readValues(values, any);
            if (!set)
                return std::nullopt;
            anyRequiredOrAllowed = true;
            rules.anyAllowed = rules.anyAllowed || any;
            // Required characters are allowed as well, so a site may list its required lines
            // alone.
            rules.allowed.insert(set->begin(), set->end());
            // A required line with "unicode" is met by any printable ASCII character.
            if (name == "required")
                rules.required.push_back(any ? asciiWhere([](char) { return true; }) : *set);
        }
        at += static_cast<std::size_t>(match.length(0));
    }
    // With neither a required nor an allowed rule, all printable ASCII is allowed; an empty set
    // would refuse every character.
    if (!anyRequiredOrAllowed)
        rules.allowed = asciiWhere([](char) { return true; });
    return rules;
}

// Whether every required line gets a position of its own (augmenting paths).
bool requiredLinesMatch(const std::vector<std::string>& password, const std::vector<CharacterSet>& required) {
    // The index of the line that holds each position, -1 while it is free.
    std::vector<int> lineAt(password.size(), -1);
    // Finds a position for a line, moving earlier lines if needed. For "a1" with the lines {a, 1}
    // and {a}, the first line takes "a"; the second then asks it to move, it goes to "1", and both
    // fit. Marking positions as seen ends the recursion.
    const std::function<bool(std::size_t, std::vector<bool>&)> place = [&](std::size_t line, std::vector<bool>& seen) {
        for (std::size_t position = 0; position < password.size(); ++position) {
            if (seen[position] || !required[line].count(password[position]))
                continue;
            seen[position] = true;
            if (lineAt[position] < 0 || place(static_cast<std::size_t>(lineAt[position]), seen)) {
                lineAt[position] = static_cast<int>(line);
                return true;
            }
        }
        return false;
    };
    for (std::size_t line = 0; line < required.size(); ++line) {
        // Fresh for each line: a position tried in vain for one line may be the right one for the
        // next.
        std::vector<bool> seen(password.size(), false);
        if (!place(line, seen))
            return false;
    }
    return true;
}

TEST(SitePasswords, AThousandForEverySiteKeepItsRules) {
    // The random source has to be ready before any password is drawn; a failure here ends the
    // test.
    ASSERT_TRUE(initProcessRandom());
    for (const SiteRules& site : knownSites()) {
        const std::optional<SiteRulesAsRead> expected = readSiteRules(std::string(site.rules));
        ASSERT_TRUE(expected) << site.domain << ": " << site.rules;
        PasswordRules rules;
        ASSERT_TRUE(parsePasswordRules(site.rules, rules)) << site.domain;
        // The requested length is the same for each site, yet the result is held to that site's
        // own limits below.
        RulePasswordGenerator generator(rules, PasswordGenerator::kDefaultPasswordLength);
        ASSERT_EQ(generator.state(), RuleDraw::State::Ready) << site.domain;
        std::string password;
        for (int i = 0; i < 1000; ++i) {
            generator.GeneratePassword(password);
            // Lengths and runs are counted in characters, since a "§" takes two bytes.
            const std::vector<std::string> characters = utf8Characters(password);
            ASSERT_GE(static_cast<int>(characters.size()), expected->minLength) << site.domain << ": " << password;
            ASSERT_LE(static_cast<int>(characters.size()), expected->maxLength) << site.domain << ": " << password;
            for (const std::string& character : characters) {
                ASSERT_TRUE(expected->anyAllowed || expected->allowed.count(character))
                    << site.domain << ": " << password << " holds " << character;
            }
            if (expected->maxConsecutive > 0) {
                int run = 0;
                for (std::size_t at = 0; at < characters.size(); ++at) {
                    // A run starts again at 1 when the character changes: "aab" counts 1, 2, 1 and
                    // passes a limit of 2.
                    run = at > 0 && characters[at] == characters[at - 1] ? run + 1 : 1;
                    ASSERT_LE(run, expected->maxConsecutive) << site.domain << ": " << password;
                }
            }
            // One character may not serve two required lines, so finding some match for each line
            // separately would not be enough.
            ASSERT_TRUE(requiredLinesMatch(characters, expected->required)) << site.domain << ": " << password;
        }
    }
}

} // namespace
} // namespace quillarc
