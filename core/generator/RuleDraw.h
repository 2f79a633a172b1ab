#pragma once

// Passwords under rules: a pool of characters (a character listed n times is drawn n times as
// often), requirement groups (a set of characters and how many of them must occur, each
// required character at a position of its own; groups may overlap), a limit on identical
// characters in a row, and a length. Every password that keeps the rules is drawn with the
// probability that the pool's weights give it, conditioned on the rules: the draw counts the
// ways to finish a password from every step instead of placing required characters first and
// shuffling, which would favour some passwords. The same counts give the exact entropy.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillarc {

class RandomSource;

struct RequirementGroup {
    // Characters as UTF-8, each once.
    std::vector<std::string> characters;
    std::int32_t minimum = 1;
};

struct RuleDrawSetup {
    // Characters as UTF-8; a character that stands here n times weighs n.
    std::vector<std::string> pool;
    std::vector<RequirementGroup> groups;
    // Most identical characters in a row; 0 for no limit.
    std::int32_t maxConsecutive = 0;
    std::int32_t length = 0;
};

class RuleDraw {
public:
    enum class State {
        Ready,
        Impossible, // no password keeps the rules
        TooComplex, // the counting tables would not fit in memory
    };

    // Counts the ways once; every draw after that costs a walk along the length.
    explicit RuleDraw(const RuleDrawSetup& setup);

    State state() const { return state_; }
    // One password; empty unless the state is Ready. Throws RandomSourceError when the random
    // source fails.
    std::string draw(RandomSource& random) const;
    // The Shannon entropy of the drawn passwords, in bits; 0 unless Ready.
    double entropyBits() const { return entropyBits_; }

    // Bigger tables than this many entries are refused rather than allocated.
    static constexpr std::size_t kMaxTableEntries = std::size_t{1} << 22;

private:
    // Characters of the same weight and the same groups are interchangeable for counting.
    struct Kind {
        std::vector<std::string> characters;
        double weight = 0;
        std::size_t signature = 0; // index into signatures_
    };

    // One way to go on from a state: the kind of the next character and how it relates to the
    // character before it.
    enum class Step { AnyOfKind, SameCharacter, OtherOfSameKind };
    struct Option {
        std::size_t kind = 0;
        Step step = Step::AnyOfKind;
        double logWeight = 0;
        std::size_t next = 0;
    };

    void prepare(const RuleDrawSetup& setup);
    void optionsFrom(std::size_t state, std::vector<Option>& options) const;
    // Groups that share no character and no run limit: the draw counts how many characters
    // each group gets instead of walking the positions, which stays small for long passwords
    // with large minimums.
    void prepareByComposition();
    std::string drawByComposition(RandomSource& random) const;
    std::size_t kindWithin(std::size_t signature, double u) const;
    template <typename Visit>
    void forEachCompositionTerm(std::size_t signature, std::size_t r, std::size_t& peak, Visit&& visit) const;
    std::size_t nextCounts(std::size_t counts, std::size_t signature) const;
    bool satisfies(std::size_t counts) const;
    std::size_t stateIndex(std::size_t counts, std::size_t lastKind, std::int32_t run) const;
    std::size_t runStates() const;

    State state_ = State::Ready;
    std::int32_t length_ = 0;
    std::int32_t maxConsecutive_ = 0;
    std::vector<Kind> kinds_;
    // For each signature: the groups it belongs to as a bit mask, and the most positions of it
    // that can count (more never help to meet a minimum).
    std::vector<std::uint32_t> signatureGroups_;
    std::vector<std::int32_t> signatureCap_;
    std::vector<std::size_t> signatureStride_;
    std::vector<std::int32_t> minimums_;
    std::size_t countStates_ = 1;
    // ways_[position * states + state]: the natural logarithm of the summed weight of all ways
    // to finish a password from that state at that position.
    std::vector<double> ways_;
    std::size_t states_ = 0;
    double entropyBits_ = 0;

    bool byComposition_ = false;
    // Per signature: the summed weight of its characters.
    std::vector<double> signatureWeight_;
    // Per signature: the minimum of the one group it serves (0 for none).
    std::vector<std::size_t> signatureMinimum_;
    // compositionWays_[signature][r]: the natural logarithm of the summed weight of the ways to
    // give r positions to this and the later signatures, each position's order not yet counted
    // (divided by the factorials of the counts).
    std::vector<std::vector<double>> compositionWays_;
    // Per row: the first and the last index with any way (first > last for none); the ways lie
    // on one stretch in between.
    std::vector<std::pair<std::size_t, std::size_t>> compositionSpan_;
    // log n! for n up to the length.
    std::vector<double> logFactorial_;
};

} // namespace quillarc
