#include "core/generator/PasswordGenerator.h"

#include "core/generator/PasswordEntropy.h"
#include "core/generator/RandomSource.h"
#include "core/text/IntegerText.h"
#include "core/text/Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <stdexcept>

namespace quillarc {
namespace {

constexpr std::uint8_t kAllClasses = 0x0F; // one bit for each of the four classes

template <typename Visit> void forEachCodePoint(std::string_view text, Visit&& visit) {
    for (std::size_t at = 0; at < text.size();) {
        // A byte that starts no well-formed sequence stands alone, so scanning resumes right
        // after it and a damaged sequence costs one byte, not the characters behind it.
        const std::size_t length = std::max<std::size_t>(wellFormedUtf8Length(text, at), 1);
        visit(text.substr(at, length));
        at += length;
    }
}

// A character that can stand in a password: not a control character of C0 (U+0000 to U+001F),
// DEL or C1 (U+0080 to U+009F, the two bytes C2 80 to C2 9F), and no stray byte. A stray byte
// is the only single-byte element at or above 0x80, since every well-formed sequence that
// starts there is longer.
bool isDrawable(std::string_view codePoint) {
    const auto lead = static_cast<unsigned char>(codePoint.front());
    if (codePoint.size() == 1) {
        return lead >= 0x20 && lead < 0x7F;
    }
    return !(lead == 0xC2 && static_cast<unsigned char>(codePoint[1]) <= 0x9F);
}

// Blanks, line breaks and control bytes at the ends of the typed sets are taken as
// formatting, not as characters the user asked for.
std::string_view trimControlAndBlank(std::string_view text) {
    const auto isDrawable = [](char c) { return static_cast<unsigned char>(c) > 32; };
    const auto first = std::find_if(text.begin(), text.end(), isDrawable);
    const auto last = std::find_if(text.rbegin(), text.rend(), isDrawable).base();
    if (first >= last) {
        return {};
    }
    return text.substr(static_cast<std::size_t>(first - text.begin()),
                       static_cast<std::size_t>(last - first));
}

// The same for a text given as consecutive pieces: drops pieces, and parts of the pieces at
// both ends, that hold nothing else.
void trimControlAndBlank(std::vector<std::string_view>& pieces) {
    const auto isContent = [](char c) { return static_cast<unsigned char>(c) > 32; };
    while (!pieces.empty()) {
        std::string_view& first = pieces.front();
        const auto content = std::find_if(first.begin(), first.end(), isContent);
        if (content != first.end()) {
            first.remove_prefix(static_cast<std::size_t>(content - first.begin()));
            break;
        }
        pieces.erase(pieces.begin());
    }
    while (!pieces.empty()) {
        std::string_view& last = pieces.back();
        const auto content = std::find_if(last.rbegin(), last.rend(), isContent);
        if (content != last.rend()) {
            last.remove_suffix(static_cast<std::size_t>(content - last.rbegin()));
            break;
        }
        pieces.pop_back();
    }
}

// The code point of a well-formed sequence of more than one byte.
char32_t decodeSequence(std::string_view sequence) {
    const auto byte = [&sequence](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(sequence[i]));
    };
    switch (sequence.size()) {
    case 2:
        return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
    case 3:
        return ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    default:
        return ((byte(0) & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) |
               (byte(3) & 0x3Fu);
    }
}

// Appends the UTF-8 form of a code point that came out of a well-formed sequence or an
// ASCII byte.
void appendCodePoint(std::string& text, char32_t codePoint) {
    char bytes[4];
    std::size_t length = 0;
    if (codePoint < 0x80) {
        bytes[length++] = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes[length++] = static_cast<char>(0xC0 | (codePoint >> 6));
        bytes[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        bytes[length++] = static_cast<char>(0xE0 | (codePoint >> 12));
        bytes[length++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes[length++] = static_cast<char>(0xF0 | (codePoint >> 18));
        bytes[length++] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    text.append(bytes, length);
}

constexpr char32_t kCodePointCount = 0x110000;

// The look-alike characters are all ASCII, so a byte tells whether a character is one of them.
constexpr std::array<bool, 256> kIsLookAlike = [] {
    std::array<bool, 256> table{};
    for (const char c : PasswordGenerator::kLookAlikeCharacters) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

} // namespace

PasswordGenerator::PasswordGenerator() : random_(processRandom()) {}

PasswordGenerator::PasswordGenerator(RandomSource& random) : random_(random) {}

bool PasswordGenerator::poolIsCurrent() const {
    return poolBuilt_ && builtLeaveOutLookAlikes_ == LeaveOutLookAlikes &&
           builtEnabled_ == std::array<bool, kClassCount>{UseLettersUpperCase, UseLettersLowerCase, UseDigits,
                                                          UseSpecialCharacters} &&
           builtSets_[0] == CharsLettersUpperCase && builtSets_[1] == CharsLettersLowerCase &&
           builtSets_[2] == CharsDigits && builtSets_[3] == CharsSpecialCharacters;
}

std::string PasswordGenerator::joinedSets() const {
    std::size_t size = 0;
    for (int c = 0; c < kClassCount; ++c) {
        if (builtEnabled_[c]) {
            size += builtSets_[c].size();
        }
    }
    std::string joined;
    joined.reserve(size);
    for (int c = 0; c < kClassCount; ++c) {
        if (builtEnabled_[c]) {
            joined += builtSets_[c];
        }
    }
    return joined;
}

std::uint8_t PasswordGenerator::classesOf(char32_t codePoint) const {
    return codePoint < 0x80 ? byteMasks_[codePoint] : codePointMasks_[codePoint];
}

bool PasswordGenerator::isLeftOut(std::string_view codePoint) const {
    return builtLeaveOutLookAlikes_ && codePoint.size() == 1 &&
           kIsLookAlike[static_cast<unsigned char>(codePoint.front())];
}

char32_t PasswordGenerator::countedCharacterAt(std::uint64_t index) const {
    const std::uint64_t bucket = index >> bucketShift_;
    const auto first = cumulativeCounts_.begin() + bucketFirstRun_[bucket];
    const auto last = cumulativeCounts_.begin() + bucketFirstRun_[bucket + 1] + 1;
    const auto run = std::upper_bound(first, std::min(last, cumulativeCounts_.end()), index);
    return distinct_[static_cast<std::size_t>(run - cumulativeCounts_.begin())];
}

void PasswordGenerator::rebuildPool() {
    forgetPool();
    builtEnabled_ = {UseLettersUpperCase, UseLettersLowerCase, UseDigits, UseSpecialCharacters};
    builtSets_ = {CharsLettersUpperCase, CharsLettersLowerCase, CharsDigits, CharsSpecialCharacters};
    builtLeaveOutLookAlikes_ = LeaveOutLookAlikes;
    ++poolBuildCount_;

    // The sets are split as one text, so a sequence that begins at the end of one set and
    // ends in the next is one character, as the user would see it in the joined pool. Sets of
    // ASCII bytes only (nearly always) have no such sequences: they are read where they are,
    // as pieces of that text, which spares a large set a copy.
    std::string joined;
    std::vector<std::string_view> pieces;
    pieces.reserve(kClassCount);
    const auto isAscii = [](const std::string& set) {
        return std::all_of(set.begin(), set.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    bool ascii = true;
    for (int c = 0; c < kClassCount; ++c) {
        ascii = ascii && (!builtEnabled_[c] || isAscii(builtSets_[c]));
    }
    if (ascii) {
        for (int c = 0; c < kClassCount; ++c) {
            if (builtEnabled_[c] && !builtSets_[c].empty()) {
                pieces.emplace_back(builtSets_[c]);
            }
        }
        trimControlAndBlank(pieces);
    } else {
        joined = joinedSets();
        pieces.push_back(trimControlAndBlank(joined));
    }

    // How often each character occurs. ASCII bytes, nearly always all of the text, are
    // counted without the sequence check.
    std::array<std::uint64_t, 128> byteCounts{};
    std::vector<std::uint64_t> codePointCounts;
    longestElement_ = 1;
    for (const std::string_view piece : pieces) {
        for (std::size_t at = 0; at < piece.size();) {
            const auto lead = static_cast<unsigned char>(piece[at]);
            if (lead < 0x80) {
                ++byteCounts[lead];
                ++at;
                continue;
            }
            // A byte that starts no well-formed sequence stands alone and is no character.
            const std::size_t length = std::max<std::size_t>(wellFormedUtf8Length(piece, at), 1);
            const std::string_view sequence = piece.substr(at, length);
            at += length;
            if (length == 1 || !isDrawable(sequence)) {
                continue;
            }
            if (codePointCounts.empty()) {
                codePointCounts.assign(kCodePointCount, 0);
            }
            ++codePointCounts[decodeSequence(sequence)];
            longestElement_ = std::max(longestElement_, length);
        }
    }
    poolMultiByte_ = !codePointCounts.empty();
    if (builtLeaveOutLookAlikes_) {
        for (const char lookAlike : kLookAlikeCharacters) {
            byteCounts[static_cast<unsigned char>(lookAlike)] = 0;
        }
    }

    std::uint64_t running = 0;
    const auto addRun = [&](char32_t codePoint, std::uint64_t count) {
        if (count > 0) {
            running += count;
            distinct_.push_back(codePoint);
            cumulativeCounts_.push_back(running);
        }
    };
    // Room for the ASCII runs at once: a pool grown one run at a time leaves a trail of
    // freed blocks that a one-password run pays for in touched pages.
    const auto asciiRuns = std::count_if(byteCounts.begin() + 0x20, byteCounts.begin() + 0x7F,
                                         [](std::uint64_t count) { return count > 0; });
    distinct_.reserve(static_cast<std::size_t>(asciiRuns));
    cumulativeCounts_.reserve(static_cast<std::size_t>(asciiRuns));
    for (char32_t byte = 0x20; byte < 0x7F; ++byte) {
        addRun(byte, byteCounts[byte]);
    }
    for (char32_t codePoint = 0x80; codePoint < codePointCounts.size(); ++codePoint) {
        addRun(codePoint, codePointCounts[codePoint]);
    }
    std::vector<std::uint64_t>().swap(codePointCounts);
    poolElements_ = running;

    poolExpanded_ = poolElements_ <= kExpandedPoolLimit;
    if (!poolExpanded_) {
        constexpr std::uint64_t kBuckets = 4096;
        bucketShift_ = 0;
        while (((poolElements_ - 1) >> bucketShift_) >= kBuckets) {
            ++bucketShift_;
        }
        const std::uint64_t buckets = ((poolElements_ - 1) >> bucketShift_) + 1;
        bucketFirstRun_.reserve(static_cast<std::size_t>(buckets) + 1);
        std::size_t run = 0;
        for (std::uint64_t bucket = 0; bucket < buckets; ++bucket) {
            while (cumulativeCounts_[run] <= (bucket << bucketShift_)) {
                ++run;
            }
            bucketFirstRun_.push_back(static_cast<std::uint32_t>(run));
        }
        bucketFirstRun_.push_back(static_cast<std::uint32_t>(distinct_.size() - 1));
    }
    if (poolExpanded_ && !poolMultiByte_) {
        // Every byte at or above 0x80 belongs to a stray byte or a control character here and
        // every ASCII byte is a character of its own, so the drawable ASCII bytes are the split.
        poolBytes_.reserve(static_cast<std::size_t>(poolElements_));
        for (const std::string_view piece : pieces) {
            for (const char byte : piece) {
                const auto value = static_cast<unsigned char>(byte);
                if (value >= 0x20 && value < 0x7F && !(builtLeaveOutLookAlikes_ && kIsLookAlike[value])) {
                    poolBytes_ += byte;
                }
            }
        }
    } else if (poolExpanded_) {
        poolCodePoints_.reserve(static_cast<std::size_t>(poolElements_));
        for (const std::string_view piece : pieces) {
            forEachCodePoint(piece, [&](std::string_view codePoint) {
                if (isDrawable(codePoint) && !isLeftOut(codePoint)) {
                    poolCodePoints_.push_back(codePoint.size() == 1
                                                  ? static_cast<unsigned char>(codePoint.front())
                                                  : decodeSequence(codePoint));
                }
            });
        }
    }
    std::string().swap(joined);
    if (poolMultiByte_) {
        codePointMasks_.assign(kCodePointCount, 0);
    }

    satisfiedAtStart_ = 0;
    for (int c = 0; c < kClassCount; ++c) {
        // Leaving the look-alikes out must not make the rule unmeetable for a set of nothing else.
        const bool onlyLeftOut = builtLeaveOutLookAlikes_ &&
                                 builtSets_[c].find_first_not_of(kLookAlikeCharacters) == std::string::npos;
        if (!builtEnabled_[c] || builtSets_[c].empty() || onlyLeftOut) {
            satisfiedAtStart_ |= static_cast<std::uint8_t>(1u << c);
        }
    }
    // A character satisfies every class whose set text holds its bytes, whichever set it was
    // drawn from, so overlapping sets share it. A single-byte character occurs when its byte
    // does. A longer one is a well-formed sequence, whose lead byte is never a continuation
    // byte, so wherever it occurs in a set the split of that set starts a code point there and
    // yields exactly it: membership by code point gives the answers of a byte-wise search.
    // Left-out look-alikes keep their masks, which nothing reads: they are never drawn.
    byteMasks_.fill(0);
    for (int c = 0; c < kClassCount; ++c) {
        if ((satisfiedAtStart_ >> c) & 1u) {
            continue;
        }
        const auto bit = static_cast<std::uint8_t>(1u << c);
        for (const char byte : builtSets_[c]) {
            byteMasks_[static_cast<unsigned char>(byte)] |= bit;
        }
        if (poolMultiByte_) {
            forEachCodePoint(builtSets_[c], [&](std::string_view codePoint) {
                if (codePoint.size() > 1) {
                    codePointMasks_[decodeSequence(codePoint)] |= bit;
                }
            });
        }
    }
    reachable_ = satisfiedAtStart_;
    for (const char32_t codePoint : distinct_) {
        reachable_ |= classesOf(codePoint);
    }
    poolBuilt_ = true;
}

void PasswordGenerator::forgetPool() {
    // Gives the memory of a pool that could not be built completely back, and makes the next
    // call try again.
    std::string().swap(poolBytes_);
    std::vector<char32_t>().swap(poolCodePoints_);
    std::vector<char32_t>().swap(distinct_);
    std::vector<std::uint64_t>().swap(cumulativeCounts_);
    std::vector<std::uint32_t>().swap(bucketFirstRun_);
    std::vector<std::uint8_t>().swap(codePointMasks_);
    poolElements_ = 0;
    poolBuilt_ = false;
}

std::vector<std::string> PasswordGenerator::CharacterPool() const {
    std::vector<std::string> pool;
    if (!poolBuilt_) {
        return pool;
    }
    // Split again from the sets, in their order, since a large pool keeps only its counts.
    const std::string joined = joinedSets();
    pool.reserve(static_cast<std::size_t>(poolElements_));
    forEachCodePoint(trimControlAndBlank(joined), [this, &pool](std::string_view codePoint) {
        if (isDrawable(codePoint) && !isLeftOut(codePoint)) {
            pool.emplace_back(codePoint);
        }
    });
    return pool;
}

void PasswordGenerator::GeneratePassword(std::string& Password) {
    failure_ = GenerationFailure::None;
    try {
        generate(Password);
    } catch (const RandomSourceError&) {
        Password.clear();
        failure_ = GenerationFailure::NoSecureRandom;
    } catch (const std::bad_alloc&) {
        Password.clear();
        forgetPool();
        failure_ = GenerationFailure::OutOfMemory;
    } catch (const std::length_error&) {
        Password.clear();
        forgetPool();
        failure_ = GenerationFailure::OutOfMemory;
    }
}

void PasswordGenerator::generate(std::string& Password) {
    Password.clear();
    if (PasswordLength < 1) {
        return;
    }
    const auto length = static_cast<std::size_t>(std::min(PasswordLength, kMaxPasswordLength));
    if (!poolIsCurrent()) {
        rebuildPool();
    }
    if (poolElements_ == 0) {
        return;
    }

    const bool checked = ruleApplies(length);
    const std::uint32_t poolSize = drawnPoolSize();
    Password.reserve(length * longestElement_);
    // Indices are drawn a chunk at a time and cleared after use, like the random bytes they
    // come from.
    std::array<std::uint32_t, 256> indices{};
    const std::size_t indicesUsed = std::min(length, indices.size());
    struct ClearIndices {
        std::uint32_t* indices;
        std::size_t used;
        ~ClearIndices() { eraseSecret(indices, used * sizeof(std::uint32_t)); }
    } clearIndices{indices.data(), indicesUsed};
    for (int attempts = 0;;) {
        std::uint8_t satisfied = satisfiedAtStart_;
        if (poolMultiByte_) {
            Password.clear();
        } else {
            Password.resize(length);
        }
        for (std::size_t done = 0; done < length;) {
            const std::size_t chunk = std::min(length - done, indices.size());
            random_.fillBelow(poolSize, indices.data(), chunk);
            if (poolExpanded_ && !poolMultiByte_) {
                for (std::size_t k = 0; k < chunk; ++k) {
                    const char byte = poolBytes_[indices[k]];
                    Password[done + k] = byte;
                    satisfied |= byteMasks_[static_cast<unsigned char>(byte)];
                }
            } else {
                for (std::size_t k = 0; k < chunk; ++k) {
                    const char32_t codePoint =
                        poolExpanded_ ? poolCodePoints_[indices[k]] : countedCharacterAt(indices[k]);
                    if (poolMultiByte_) {
                        appendCodePoint(Password, codePoint);
                    } else {
                        Password[done + k] = static_cast<char>(codePoint);
                    }
                    satisfied |= classesOf(codePoint);
                }
            }
            done += chunk;
        }
        ++attempts;
        if (!checked || satisfied == kAllClasses || attempts > kMaxRetries) {
            return;
        }
    }
}

bool PasswordGenerator::ruleApplies(std::size_t length) const {
    const auto required =
        static_cast<std::size_t>(std::count(builtEnabled_.begin(), builtEnabled_.end(), true));
    // When some class can never be satisfied, every further candidate fails exactly like the
    // first and the last of all the retries is no better than the first: take the first and
    // spare the user a million futile draws.
    const bool meetable = reachable_ == kAllClasses;
    return AtLeastOneCharacterFromEachCharacterClass && length >= required && meetable;
}

std::uint32_t PasswordGenerator::drawnPoolSize() const {
    // A pool beyond 2^32 code points would need gigabytes of set text; its tail is not drawn.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(poolElements_, std::numeric_limits<std::uint32_t>::max()));
}

double PasswordGenerator::EntropyBits() {
    if (PasswordLength < 1) {
        return 0.0;
    }
    const auto length = static_cast<std::size_t>(std::min(PasswordLength, kMaxPasswordLength));
    try {
        if (!poolIsCurrent()) {
            rebuildPool();
        }
    } catch (const std::bad_alloc&) {
        forgetPool();
        return 0.0;
    } catch (const std::length_error&) {
        forgetPool();
        return 0.0;
    }
    // Each distinct character weighs as many of the drawn indices as its run of counts holds.
    const std::uint64_t drawn = drawnPoolSize();
    CharacterShares shares(drawn);
    std::uint64_t runStart = 0;
    for (std::size_t run = 0; run < distinct_.size() && runStart < drawn; ++run) {
        const std::uint64_t runEnd = std::min(cumulativeCounts_[run], drawn);
        shares.add(runEnd - runStart, classesOf(distinct_[run]));
        runStart = runEnd;
    }
    PasswordDraw draw;
    draw.length = length;
    draw.ruleApplied = ruleApplies(length);
    draw.requiredClasses = static_cast<std::uint8_t>(kAllClasses & ~satisfiedAtStart_);
    draw.candidateLimit = std::uint64_t{kMaxRetries} + 1;
    return passwordEntropyBits(shares, draw);
}

std::string PasswordGenerator::GeneratePassword() {
    std::string password;
    GeneratePassword(password);
    return password;
}

void PasswordGenerator::SetPasswordLengthFromText(std::string_view Text) {
    std::int32_t value = 0;
    if (readIntegerText(Text, value)) {
        PasswordLength = value;
    }
}

std::vector<std::string> drawableCharacters(std::string_view set, bool leaveOutLookAlikes) {
    std::vector<std::string> characters;
    forEachCodePoint(trimControlAndBlank(set), [&](std::string_view codePoint) {
        const bool lookAlike = codePoint.size() == 1 && kIsLookAlike[static_cast<unsigned char>(codePoint.front())];
        if (isDrawable(codePoint) && !(leaveOutLookAlikes && lookAlike))
            characters.emplace_back(codePoint);
    });
    return characters;
}

std::vector<std::string> splitCodePoints(std::string_view text) {
    std::vector<std::string> codePoints;
    forEachCodePoint(text, [&codePoints](std::string_view codePoint) { codePoints.emplace_back(codePoint); });
    return codePoints;
}

} // namespace quillarc
