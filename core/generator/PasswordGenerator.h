#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

class RandomSource;

// Why the last GeneratePassword call gave the empty text although the settings allow a password.
enum class GenerationFailure {
    None,
    NoSecureRandom, // the system's random source failed
    OutOfMemory,    // the character sets are too large to hold
};

// Turns a length and four character classes into one random password.
// The classes always stand in this order: upper-case letters, lower-case letters, digits,
// special characters; it is the order of the pool and of every loop over the classes.
class PasswordGenerator {
public:
    // Longest password that is made; longer requested lengths are made at this length so
    // that a typed 999999999 neither freezes the window nor exhausts memory.
    static constexpr std::int32_t kMaxPasswordLength = 10000;
    static constexpr std::int32_t kDefaultPasswordLength = 10;
    // The retry bound: at most this many candidates beyond the first.
    static constexpr int kMaxRetries = 1000000;
    // Characters that are easily taken for one another in many fonts (capital I, small l, one and
    // the bar; small i and the exclamation mark; capital O, zero, small o, Q and D), which a
    // password that is read off a screen and typed elsewhere is better without.
    static constexpr std::string_view kLookAlikeCharacters = "Il1|i!O0oQD";

    PasswordGenerator();
    // Draws from the given source instead of the process-wide one (tests).
    explicit PasswordGenerator(RandomSource& random);

    std::int32_t PasswordLength = kDefaultPasswordLength;
    bool UseLettersUpperCase = true;
    bool UseLettersLowerCase = true;
    bool UseDigits = true;
    bool UseSpecialCharacters = true;
    std::string CharsLettersUpperCase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string CharsLettersLowerCase = "abcdefghijklmnopqrstuvwxyz";
    std::string CharsDigits = "0123456789";
    std::string CharsSpecialCharacters = "!?.:,_(){}[]/\\%@#$~-+";
    bool AtLeastOneCharacterFromEachCharacterClass = true;
    // Leaves kLookAlikeCharacters out of the pool, whichever sets hold them. They then satisfy
    // no class either, and a class whose set holds nothing else counts as an empty set does:
    // satisfied from the start.
    bool LeaveOutLookAlikes = false;

    // Builds the pool from the current properties and delivers one password; the empty
    // text when nothing can be drawn, and also when the random source or the memory fails
    // (lastFailure() tells these apart). Never throws, and never delivers part of a password.
    void GeneratePassword(std::string& Password);
    std::string GeneratePassword();
    GenerationFailure lastFailure() const { return failure_; }

    // Sets PasswordLength when Text reads as a 32-bit signed integer in the program's one
    // integer reading (readIntegerText: white space around it removed, an optional sign,
    // decimal or the $ x X 0x 0X hexadecimal, % binary and & octal forms); otherwise keeps it.
    void SetPasswordLengthFromText(std::string_view Text);

    // The drawable characters of the last GeneratePassword call, one code point each. Control
    // characters (U+0000 to U+001F, U+007F to U+009F) and bytes that belong to no well-formed
    // UTF-8 sequence are left out: they would put line breaks, terminal escapes or characters
    // that no window can show into a password. With LeaveOutLookAlikes on, so are those.
    // Made as a copy from the flat pool on every call: for tests and tools, not for drawing.
    std::vector<std::string> CharacterPool() const;
    // How often the pool has been built so far. Building it is the costly part for large sets,
    // so callers that keep a generator can see that unchanged settings reuse the pool.
    std::uint64_t PoolBuildCount() const { return poolBuildCount_; }

    // The strength of the passwords that GeneratePassword makes with the current properties: the
    // exact Shannon entropy of its output in bits, with the weight of every character, the class
    // rule on overlapping sets and the retry bound counted. Builds the pool when it is not current
    // and draws nothing. 0 when nothing can be drawn, and when the memory for the pool fails.
    double EntropyBits();

private:
    static constexpr int kClassCount = 4;

    // The pool and what each of its characters satisfies depend only on the four switches
    // and sets. They are rebuilt when one of those changed since the last call, so making
    // a batch of passwords with the same settings builds them once.
    bool poolIsCurrent() const;
    void rebuildPool();
    void forgetPool();
    std::string joinedSets() const;
    std::uint8_t classesOf(char32_t codePoint) const;
    bool isLeftOut(std::string_view codePoint) const;
    // Whether candidates are checked against the class rule at this length.
    bool ruleApplies(std::size_t length) const;
    std::uint32_t drawnPoolSize() const;
    char32_t countedCharacterAt(std::uint64_t index) const;
    void generate(std::string& Password);

    RandomSource& random_;
    // The pool is flat, so that a set of many megabytes costs a few times its size rather than
    // a string object per character. Every pool is kept as its distinct characters, each with how
    // often it occurs, in code point order: drawing index i gives the character whose run of
    // counts holds i, which draws each character exactly as often as a table with every
    // occurrence in set order would. Pools of up to kExpandedPoolLimit characters also keep that
    // table (one byte per character when all are single bytes, one code point each otherwise)
    // and draw from it directly, which is faster; larger ones draw by a binary search over the
    // counts, so that a 50 MB set neither stays in memory a second time nor spreads the
    // draws of a long retry run over 50 MB of cache misses.
    static constexpr std::size_t kExpandedPoolLimit = std::size_t{1} << 20;
    std::uint64_t poolElements_ = 0;
    std::string poolBytes_;
    std::vector<char32_t> poolCodePoints_;
    std::vector<char32_t> distinct_;                // each character of the pool once, ascending
    std::vector<std::uint64_t> cumulativeCounts_;   // occurrences of distinct_[0..k], for each k
    // Where the search for an index starts: the run that holds index b << bucketShift_, for each
    // bucket b, and one past the last run at the end. A lookup then searches one bucket's runs,
    // mostly one or two.
    std::vector<std::uint32_t> bucketFirstRun_;
    unsigned bucketShift_ = 0;
    bool poolExpanded_ = false;
    bool poolMultiByte_ = false;
    bool poolBuilt_ = false;
    std::uint64_t poolBuildCount_ = 0;
    std::array<bool, kClassCount> builtEnabled_{};
    bool builtLeaveOutLookAlikes_ = false;
    std::array<std::string, kClassCount> builtSets_;
    // The classes a character satisfies depend only on the character: a table by byte for the
    // single-byte characters and, for multi-byte pools only, one by code point.
    std::array<std::uint8_t, 256> byteMasks_{};
    std::vector<std::uint8_t> codePointMasks_;
    std::uint8_t satisfiedAtStart_ = 0; // disabled classes and classes with an empty set
    std::uint8_t reachable_ = 0;        // the classes that some pool character satisfies
    std::size_t longestElement_ = 0;
    GenerationFailure failure_ = GenerationFailure::None;
};

// Splits UTF-8 text into code points. Malformed input never reads past the end: every
// byte that does not start a well-formed sequence becomes an element of its own.
std::vector<std::string> splitCodePoints(std::string_view text);

// The characters of a typed set as the generator draws them: blanks and control characters at
// its ends trimmed, control characters and stray bytes left out, and the look-alikes when asked;
// in order and with their repeats, since a character listed twice is drawn twice as often.
std::vector<std::string> drawableCharacters(std::string_view set, bool leaveOutLookAlikes);

} // namespace quillarc
