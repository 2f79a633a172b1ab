#include "core/generator/RuleDraw.h"

#include "core/generator/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace quillarc {

namespace {

constexpr double kNoWay = -std::numeric_limits<double>::infinity();

// log(exp(a) + exp(b)) without leaving the range of a double for passwords of thousands of
// characters, whose numbers of ways have thousands of digits.
double addLogs(double a, double b) {
    if (a == kNoWay)
        return b;
    if (b == kNoWay)
        return a;
    const double high = std::max(a, b);
    return high + std::log1p(std::exp(std::min(a, b) - high));
}

// A uniformly distributed real in [0, 1) with 62 random bits.
double uniformReal(RandomSource& random) {
    constexpr std::uint32_t kHalf = std::uint32_t{1} << 31;
    const std::uint64_t high = random.below(kHalf);
    const std::uint64_t low = random.below(kHalf);
    return std::ldexp(static_cast<double>((high << 31) | low), -62);
}

} // namespace

RuleDraw::RuleDraw(const RuleDrawSetup& setup) {
    prepare(setup);
}

std::size_t RuleDraw::runStates() const {
    // Nothing before the first character, then the kind of the last character and its run.
    return maxConsecutive_ > 0 ? 1 + kinds_.size() * static_cast<std::size_t>(maxConsecutive_) : 1;
}

std::size_t RuleDraw::stateIndex(std::size_t counts, std::size_t lastKind, std::int32_t run) const {
    if (maxConsecutive_ == 0 || run == 0)
        return counts;
    return counts + countStates_ * (1 + lastKind * static_cast<std::size_t>(maxConsecutive_) +
                                    static_cast<std::size_t>(run - 1));
}

std::size_t RuleDraw::nextCounts(std::size_t counts, std::size_t signature) const {
    const std::size_t stride = signatureStride_[signature];
    const auto cap = static_cast<std::size_t>(signatureCap_[signature]);
    return (counts / stride) % (cap + 1) < cap ? counts + stride : counts;
}

// Whether the positions counted per signature can be given to the groups so that every group
// gets its minimum: by Hall's theorem, when every set of groups together asks for no more
// positions than the signatures that serve any of them hold.
bool RuleDraw::satisfies(std::size_t counts) const {
    const std::size_t groups = minimums_.size();
    for (std::uint32_t set = 1; set < (std::uint32_t{1} << groups); ++set) {
        std::int64_t asked = 0;
        for (std::size_t group = 0; group < groups; ++group) {
            if (set & (std::uint32_t{1} << group))
                asked += minimums_[group];
        }
        std::int64_t served = 0;
        for (std::size_t signature = 0; signature < signatureGroups_.size(); ++signature) {
            if (signatureGroups_[signature] & set) {
                const auto cap = static_cast<std::size_t>(signatureCap_[signature]);
                served += static_cast<std::int64_t>((counts / signatureStride_[signature]) % (cap + 1));
            }
        }
        if (served < asked)
            return false;
    }
    return true;
}

void RuleDraw::prepare(const RuleDrawSetup& setup) {
    length_ = std::max<std::int32_t>(setup.length, 0);
    // A limit as long as the password limits nothing.
    maxConsecutive_ = setup.maxConsecutive > 0 && setup.maxConsecutive < length_ ? setup.maxConsecutive : 0;

    std::vector<const RequirementGroup*> groups;
    for (const RequirementGroup& group : setup.groups) {
        if (group.minimum > 0)
            groups.push_back(&group);
    }
    // Each group costs a bit of a signature, and Hall's test a pass over every set of groups.
    constexpr std::size_t kMaxGroups = 16;
    if (groups.size() > kMaxGroups) {
        state_ = State::TooComplex;
        return;
    }
    for (const RequirementGroup* group : groups)
        minimums_.push_back(group->minimum);

    // Weights and signatures of the pool's characters; kinds by (signature, weight). Groups are
    // searched sorted: a set may hold many thousands of characters.
    std::map<std::string, double> weights;
    for (const std::string& character : setup.pool)
        weights[character] += 1;
    std::vector<std::vector<std::string>> members;
    for (const RequirementGroup* group : groups) {
        members.push_back(group->characters);
        std::sort(members.back().begin(), members.back().end());
    }
    std::map<std::pair<std::uint32_t, double>, std::size_t> kindOf;
    std::map<std::uint32_t, std::size_t> signatureOf;
    for (const auto& [character, weight] : weights) {
        std::uint32_t mask = 0;
        for (std::size_t group = 0; group < groups.size(); ++group) {
            if (std::binary_search(members[group].begin(), members[group].end(), character))
                mask |= std::uint32_t{1} << group;
        }
        const auto [signature, newSignature] = signatureOf.try_emplace(mask, signatureGroups_.size());
        if (newSignature) {
            std::int64_t cap = 0;
            for (std::size_t group = 0; group < groups.size(); ++group) {
                if (mask & (std::uint32_t{1} << group))
                    cap += minimums_[group];
            }
            signatureGroups_.push_back(mask);
            signatureCap_.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(cap, length_)));
        }
        const auto [kind, newKind] = kindOf.try_emplace({mask, weight}, kinds_.size());
        if (newKind)
            kinds_.push_back({{}, weight, signature->second});
        kinds_[kind->second].characters.push_back(character);
    }

    std::vector<double> weightOf(signatureGroups_.size(), 0);
    for (const Kind& kind : kinds_)
        weightOf[kind.signature] += static_cast<double>(kind.characters.size()) * kind.weight;
    signatureWeight_ = std::move(weightOf);
    const bool disjoint = std::all_of(signatureGroups_.begin(), signatureGroups_.end(),
                                      [](std::uint32_t mask) { return (mask & (mask - 1)) == 0; });
    if (disjoint && maxConsecutive_ == 0) {
        prepareByComposition();
        return;
    }

    // The counts per signature as one mixed-radix number.
    for (const std::int32_t cap : signatureCap_) {
        signatureStride_.push_back(countStates_);
        const auto radix = static_cast<std::size_t>(cap) + 1;
        if (countStates_ > kMaxTableEntries / radix) {
            state_ = State::TooComplex;
            return;
        }
        countStates_ *= radix;
    }
    states_ = countStates_ * runStates();
    if (states_ > kMaxTableEntries / (static_cast<std::size_t>(length_) + 1)) {
        state_ = State::TooComplex;
        return;
    }

    // From the last position back: the ways to finish from every state, and the expected sum of
    // log2 of the finishing characters' weights, which turns the number of ways into the entropy.
    const auto length = static_cast<std::size_t>(length_);
    ways_.assign((length + 1) * states_, kNoWay);
    std::vector<double> logWeight(states_, 0), nextLogWeight(states_, 0);
    for (std::size_t state = 0; state < states_; ++state) {
        if (satisfies(state % countStates_))
            ways_[length * states_ + state] = 0;
    }
    std::vector<Option> options;
    for (std::size_t position = length; position-- > 0;) {
        std::swap(logWeight, nextLogWeight);
        const double* next = &ways_[(position + 1) * states_];
        double* here = &ways_[position * states_];
        for (std::size_t state = 0; state < states_; ++state) {
            optionsFrom(state, options);
            double total = kNoWay;
            for (const Option& option : options)
                total = addLogs(total, option.logWeight + next[option.next]);
            here[state] = total;
            double expected = 0;
            if (total != kNoWay) {
                for (const Option& option : options) {
                    const double share = std::exp(option.logWeight + next[option.next] - total);
                    if (share > 0)
                        expected += share * (std::log2(kinds_[option.kind].weight) + nextLogWeight[option.next]);
                }
            }
            logWeight[state] = expected;
        }
    }
    const double start = ways_[0];
    if (start == kNoWay) {
        state_ = State::Impossible;
        ways_.clear();
        return;
    }
    entropyBits_ = std::max(0.0, start / std::log(2.0) - logWeight[0]);
}

void RuleDraw::optionsFrom(std::size_t state, std::vector<Option>& options) const {
    options.clear();
    const std::size_t counts = state % countStates_;
    const std::size_t run = state / countStates_;
    const bool hasLast = maxConsecutive_ > 0 && run > 0;
    const auto limit = static_cast<std::size_t>(maxConsecutive_);
    const std::size_t lastKind = hasLast ? (run - 1) / limit : 0;
    const auto lastRun = hasLast ? static_cast<std::int32_t>((run - 1) % limit) + 1 : 0;
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
        const Kind& k = kinds_[kind];
        const std::size_t counted = nextCounts(counts, k.signature);
        const auto size = static_cast<double>(k.characters.size());
        if (hasLast && kind == lastKind) {
            // The same character once more, while the run may grow; or another of its kind.
            if (lastRun < maxConsecutive_)
                options.push_back({kind, Step::SameCharacter, std::log(k.weight), stateIndex(counted, kind, lastRun + 1)});
            if (size > 1)
                options.push_back(
                    {kind, Step::OtherOfSameKind, std::log((size - 1) * k.weight), stateIndex(counted, kind, 1)});
        } else {
            options.push_back({kind, Step::AnyOfKind, std::log(size * k.weight), stateIndex(counted, kind, 1)});
        }
    }
}

// The terms of one row of the composition counts: for r positions left to this and the later
// signatures, the natural logarithm of W^n / n! * ways[later][r - n] for each n this signature
// may take. As a function of n the term is concave (a line, minus log n!, plus a row of
// convolutions of log-concave sequences), so it has one peak; terms more than kNegligible below
// it add less than a double can hold and are not visited. The peak is visited first. That keeps a row near the square root
// of its length wide instead of its whole length.
template <typename Visit>
void RuleDraw::forEachCompositionTerm(std::size_t signature, std::size_t r, std::size_t& peak, Visit&& visit) const {
    constexpr double kNegligible = 38;
    const std::size_t lowest = signatureMinimum_[signature];
    if (r < lowest)
        return;
    const double logWeight = std::log(signatureWeight_[signature]);
    const std::vector<double>& later = compositionWays_[signature + 1];
    const auto term = [&](std::size_t n) {
        const double rest = later[r - n];
        return rest == kNoWay ? kNoWay : static_cast<double>(n) * logWeight - logFactorial_[n] + rest;
    };
    // The later row has ways on one stretch of indices; n keeps r - n on it.
    const auto [laterFirst, laterLast] = compositionSpan_[signature + 1];
    if (laterFirst > laterLast || r < laterFirst)
        return;
    const std::size_t first = std::max(lowest, r > laterLast ? r - laterLast : 0);
    const std::size_t last = r - laterFirst;
    if (first > last)
        return;
    std::size_t n = std::clamp(peak, first, last);
    while (n < last && term(n + 1) > term(n))
        ++n;
    while (n > first && term(n - 1) > term(n))
        --n;
    peak = n;
    const double top = term(n);
    visit(n, top);
    for (std::size_t up = n + 1; up <= last; ++up) {
        const double value = term(up);
        if (value < top - kNegligible)
            break;
        visit(up, value);
    }
    for (std::size_t down = n; down-- > first;) {
        const double value = term(down);
        if (value < top - kNegligible)
            break;
        visit(down, value);
    }
}

void RuleDraw::prepareByComposition() {
    byComposition_ = true;
    const auto length = static_cast<std::size_t>(length_);
    const std::size_t signatures = signatureGroups_.size();
    // Every group needs a signature of its own to be met; one that no pool character has is not.
    for (std::size_t group = 0; group < minimums_.size(); ++group) {
        const bool served = std::any_of(signatureGroups_.begin(), signatureGroups_.end(),
                                        [group](std::uint32_t mask) { return mask == (std::uint32_t{1} << group); });
        if (!served) {
            state_ = State::Impossible;
            return;
        }
    }
    signatureMinimum_.assign(signatures, 0);
    for (std::size_t signature = 0; signature < signatures; ++signature) {
        for (std::size_t group = 0; group < minimums_.size(); ++group) {
            if (signatureGroups_[signature] == (std::uint32_t{1} << group))
                signatureMinimum_[signature] = static_cast<std::size_t>(minimums_[group]);
        }
    }
    if (signatures * (length + 1) > kMaxTableEntries) {
        state_ = State::TooComplex;
        return;
    }
    logFactorial_.resize(length + 1);
    for (std::size_t n = 0; n <= length; ++n)
        logFactorial_[n] = std::lgamma(static_cast<double>(n) + 1);

    // From the last signature back: ways[s][r] = sum over n >= minimum of
    // W_s^n / n! * ways[s + 1][r - n], with ways[end][r] = [r == 0].
    compositionWays_.assign(signatures + 1, std::vector<double>(length + 1, kNoWay));
    compositionSpan_.assign(signatures + 1, {1, 0});
    compositionWays_[signatures][0] = 0;
    compositionSpan_[signatures] = {0, 0};
    // A row is needed only where the earlier signatures can leave r positions: at most the
    // length less their minimums, and at least the minimums of this and the later ones; the
    // first signature starts from the whole length and nothing else. With large minimums that
    // is a small part of each row.
    std::vector<std::size_t> earlierMinimums(signatures + 1, 0);
    for (std::size_t signature = 0; signature < signatures; ++signature)
        earlierMinimums[signature + 1] = earlierMinimums[signature] + signatureMinimum_[signature];
    if (earlierMinimums[signatures] > length) {
        state_ = State::Impossible;
        compositionWays_.clear();
        return;
    }
    std::size_t laterMinimums = 0;
    for (std::size_t signature = signatures; signature-- > 0;) {
        laterMinimums += signatureMinimum_[signature];
        std::size_t peak = 0;
        auto& [first, last] = compositionSpan_[signature];
        const std::size_t from = signature == 0 ? length : laterMinimums;
        for (std::size_t r = from; r + earlierMinimums[signature] <= length; ++r) {
            // The peak comes first; the others are summed relative to it.
            double top = kNoWay;
            double sum = 0;
            forEachCompositionTerm(signature, r, peak, [&](std::size_t, double value) {
                if (top == kNoWay)
                    top = value;
                sum += std::exp(value - top);
            });
            const double total = top == kNoWay ? kNoWay : top + std::log(sum);
            compositionWays_[signature][r] = total;
            if (total != kNoWay) {
                if (first > last)
                    first = r;
                last = r;
            }
        }
    }
    const double start = compositionWays_[0][length];
    if (start == kNoWay) {
        state_ = State::Impossible;
        compositionWays_.clear();
        return;
    }
    const double logWays = logFactorial_[length] + start;
    // The expected sum of log2 of the drawn characters' weights: how many positions each
    // signature expects, times the mean log2 weight of a character drawn from it.
    // Characters that each stand once in the pool (the usual case) weigh log2 1 = 0: the number
    // of ways alone is the figure, and nothing needs to be expected.
    const bool weighted = std::any_of(kinds_.begin(), kinds_.end(), [](const Kind& kind) { return kind.weight != 1; });
    std::vector<double> reach(length + 1, 0);
    reach[length] = 1;
    double expected = 0;
    for (std::size_t signature = 0; weighted && signature < signatures; ++signature) {
        double meanLogWeight = 0;
        for (const Kind& kind : kinds_) {
            if (kind.signature == signature)
                meanLogWeight += static_cast<double>(kind.characters.size()) * kind.weight /
                                 signatureWeight_[signature] * std::log2(kind.weight);
        }
        std::vector<double> next(length + 1, 0);
        std::size_t peak = 0;
        for (std::size_t r = 0; r <= length; ++r) {
            const double row = compositionWays_[signature][r];
            if (reach[r] == 0 || row == kNoWay)
                continue;
            forEachCompositionTerm(signature, r, peak, [&](std::size_t n, double value) {
                const double share = std::exp(value - row);
                expected += reach[r] * share * static_cast<double>(n) * meanLogWeight;
                next[r - n] += reach[r] * share;
            });
        }
        reach = std::move(next);
    }
    entropyBits_ = std::max(0.0, logWays / std::log(2.0) - expected);
}

std::size_t RuleDraw::kindWithin(std::size_t signature, double u) const {
    double sum = 0;
    std::size_t chosen = 0;
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
        if (kinds_[kind].signature != signature)
            continue;
        chosen = kind;
        sum += static_cast<double>(kinds_[kind].characters.size()) * kinds_[kind].weight / signatureWeight_[signature];
        if (u < sum)
            break;
    }
    return chosen;
}

std::string RuleDraw::drawByComposition(RandomSource& random) const {
    const auto length = static_cast<std::size_t>(length_);
    const std::size_t signatures = signatureGroups_.size();
    // How many positions each signature gets, in proportion to the ways that remain.
    std::vector<std::uint32_t> labels;
    labels.reserve(length);
    std::size_t remaining = length;
    for (std::size_t signature = 0; signature < signatures; ++signature) {
        const double row = compositionWays_[signature][remaining];
        const double u = uniformReal(random);
        double sum = 0;
        std::size_t chosen = remaining + 1;
        bool done = false;
        std::size_t peak = remaining / 2;
        forEachCompositionTerm(signature, remaining, peak, [&](std::size_t n, double value) {
            if (done)
                return;
            const double share = std::exp(value - row);
            if (share <= 0)
                return;
            chosen = n;
            sum += share;
            done = u < sum;
        });
        labels.insert(labels.end(), chosen, static_cast<std::uint32_t>(signature));
        remaining -= chosen;
    }
    // Every order of those positions is as likely as any other.
    for (std::size_t i = labels.size(); i > 1; --i)
        std::swap(labels[i - 1], labels[random.below(static_cast<std::uint32_t>(i))]);
    std::string password;
    for (const std::uint32_t signature : labels) {
        const Kind& kind = kinds_[kindWithin(signature, uniformReal(random))];
        password += kind.characters[random.below(static_cast<std::uint32_t>(kind.characters.size()))];
    }
    return password;
}

std::string RuleDraw::draw(RandomSource& random) const {
    if (state_ != State::Ready)
        return {};
    if (byComposition_)
        return drawByComposition(random);
    std::string password;
    std::size_t state = 0;
    std::size_t lastCharacter = 0;
    std::vector<Option> options;
    for (std::size_t position = 0; position < static_cast<std::size_t>(length_); ++position) {
        const double* next = &ways_[(position + 1) * states_];
        const double here = ways_[position * states_ + state];
        optionsFrom(state, options);
        // The last option with any share takes what rounding leaves of the whole.
        const double u = uniformReal(random);
        double sum = 0;
        const Option* chosen = nullptr;
        for (const Option& option : options) {
            const double share = std::exp(option.logWeight + next[option.next] - here);
            if (share <= 0)
                continue;
            chosen = &option;
            sum += share;
            if (u < sum)
                break;
        }
        const Kind& kind = kinds_[chosen->kind];
        const auto size = static_cast<std::uint32_t>(kind.characters.size());
        if (chosen->step == Step::AnyOfKind) {
            lastCharacter = random.below(size);
        } else if (chosen->step == Step::OtherOfSameKind) {
            const std::uint32_t other = random.below(size - 1);
            lastCharacter = other >= lastCharacter ? other + 1 : other;
        }
        password += kind.characters[lastCharacter];
        state = chosen->next;
    }
    return password;
}

} // namespace quillarc
