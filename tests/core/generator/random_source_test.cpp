#include "core/generator/RandomSource.h"
#include "tests/core/generator/ChiSquare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace quillarc {
namespace {

using testing_support::chiSquareCritical;
using testing_support::chiSquareUniform;

class SystemRandomRange : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SystemRandomRange, BelowStaysUnderTheBound) {
    SystemRandom random;
    const std::uint32_t n = GetParam();
    std::uint32_t largest = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t value = random.below(n);
        ASSERT_LT(value, n);
        largest = std::max(largest, value);
    }
    // The upper part of the range is reached too (for n = 1 only 0 exists): a source that
    // squeezed its results into a narrower range would stay in range but fail here.
    EXPECT_GE(largest, n - 1 - (n - 1) / 100);
}

INSTANTIATE_TEST_SUITE_P(Bounds, SystemRandomRange,
                         ::testing::Values(1u, 2u, 3u, 7u, (1u << 31) + 1u, 0xFFFFFFFFu));

TEST(SystemRandomDistribution, BelowSevenIsUniform) {
    SystemRandom random;
    std::vector<double> counts(7, 0.0);
    for (int i = 0; i < 70000; ++i) {
        counts[random.below(7)] += 1;
    }
    EXPECT_LT(chiSquareUniform(counts), chiSquareCritical(6));
}

// For n = 3 * 2^30 a plain modulo gives the lowest third of the range twice the share of the
// others, and multiply-shift without rejection gives every value divisible by 3 twice the
// share of the rest. Both show at once in these two groupings; the unbiased draw shows in neither.
TEST(SystemRandomDistribution, BelowIsUnbiasedForBoundsNearTwoToTheThirtyTwo) {
    SystemRandom random;
    constexpr std::uint32_t kBound = 3u << 30;
    std::vector<double> byThird(3, 0.0);
    std::vector<double> byResidue(3, 0.0);
    for (int i = 0; i < 30000; ++i) {
        const std::uint32_t value = random.below(kBound);
        ASSERT_LT(value, kBound);
        byThird[value >> 30] += 1;
        byResidue[value % 3] += 1;
    }
    EXPECT_LT(chiSquareUniform(byThird), chiSquareCritical(2));
    EXPECT_LT(chiSquareUniform(byResidue), chiSquareCritical(2));
}

TEST(SystemRandomDistribution, EveryBitOfNext32IsBalanced) {
    SystemRandom random;
    constexpr int kWords = 20000;
    std::vector<int> ones(32, 0);
    for (int i = 0; i < kWords; ++i) {
        const std::uint32_t word = random.next32();
        for (int bit = 0; bit < 32; ++bit) {
            ones[bit] += static_cast<int>((word >> bit) & 1u);
        }
    }
    for (int bit = 0; bit < 32; ++bit) {
        EXPECT_LT(chiSquareUniform({double(ones[bit]), double(kWords - ones[bit])}), chiSquareCritical(1))
            << "bit " << bit;
    }
}

TEST(SystemRandomBlocks, Next32KeepsDeliveringFreshWordsAcrossRefills) {
    // Several blocks' worth: a source that stopped refilling or reused its block would repeat
    // itself. Among 8192 uniform 32-bit words a repeat turns up with probability below 1%,
    // and more than a handful never.
    SystemRandom random;
    std::set<std::uint32_t> seen;
    constexpr int kWords = 8192;
    for (int i = 0; i < kWords; ++i) {
        seen.insert(random.next32());
    }
    EXPECT_GE(seen.size(), static_cast<std::size_t>(kWords - 4));
}

TEST(SystemRandomBlocks, SeparateSourcesDrawDifferentWords) {
    SystemRandom first;
    SystemRandom second;
    int equal = 0;
    for (int i = 0; i < 64; ++i) {
        equal += first.next32() == second.next32() ? 1 : 0;
    }
    EXPECT_LE(equal, 1);
}

// A read per few thousand bytes would make the system call the larger part of the cost of a
// batch, and 64 KiB read and cleared for one password the larger part of a one-password run:
// the reads start small and double up to the block size. An index below 256 needs one random
// byte, not a whole word.
TEST(SystemRandomBlocks, ReadsGrowingBlocksAndSpendsOneByteOnASmallIndex) {
    std::vector<std::size_t> reads;
    SystemRandom random([&reads](unsigned char* buffer, std::size_t size) {
        reads.push_back(size);
        for (std::size_t i = 0; i < size; ++i) {
            buffer[i] = static_cast<unsigned char>(i);
        }
        return true;
    });
    constexpr std::size_t kDraws = 4 * SystemRandom::kBlockBytes;
    for (std::size_t i = 0; i < kDraws; ++i) {
        ASSERT_EQ(random.below(256), i % 256) << "draw " << i;
    }
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.front(), SystemRandom::kFirstReadBytes);
    std::size_t total = 0;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        total += reads[i];
        if (i > 0) {
            EXPECT_EQ(reads[i], std::min(2 * reads[i - 1], SystemRandom::kBlockBytes)) << "read " << i;
        }
    }
    EXPECT_EQ(reads.back(), SystemRandom::kBlockBytes);
    EXPECT_LT(total, kDraws + SystemRandom::kBlockBytes) << "more than a byte per index";
}

// ---------------------------------------------------------------------------------------------
// A system that offers no randomness, from the start or after a while.

// Delivers whole blocks of the byte 0x5A until `blocks` reads succeeded, then fails after
// writing the same byte into part of the buffer, as a read that broke off midway would.
struct BreakingRead {
    int blocks;
    int* reads;
    std::size_t* delivered = nullptr; // bytes of the reads that succeeded
    bool operator()(unsigned char* buffer, std::size_t size) const {
        ++*reads;
        if (*reads > blocks) {
            std::memset(buffer, 0x5A, size / 2);
            return false;
        }
        std::memset(buffer, 0x5A, size);
        if (delivered)
            *delivered += size;
        return true;
    }
};

TEST(SystemRandomFailure, ThrowsInsteadOfDrawingFromAFailedRead) {
    for (const int blocks : {0, 2}) {
        int reads = 0;
        std::size_t delivered = 0;
        SystemRandom random(BreakingRead{blocks, &reads, &delivered});
        // Every byte the good reads delivered is drawn, one 32-bit word takes four of them.
        for (std::size_t word = 0; reads < blocks || 4 * word < delivered; ++word) {
            ASSERT_EQ(random.next32(), 0x5A5A5A5Au);
        }
        EXPECT_THROW(random.next32(), RandomSourceError) << "after " << blocks << " blocks";
        EXPECT_THROW(random.below(10), RandomSourceError) << "the half-filled block is not drawn from";
        EXPECT_FALSE(random.ready());
        EXPECT_EQ(reads, blocks + 3);
    }
}

TEST(SystemRandomFailure, ReadyReadsAheadOnlyWhenTheBlockIsUsedUp) {
    int reads = 0;
    SystemRandom random(BreakingRead{1, &reads});
    EXPECT_TRUE(random.ready());
    EXPECT_TRUE(random.ready());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(random.below(1u << 20), (0x5A5A5A5Au >> 12) & 0xFFFFFu);
}

TEST(SystemRandomFailure, TheProcessSourceCanBeTakenAwayAndGivenBack) {
    ASSERT_TRUE(initProcessRandom());
    {
        const ScopedSystemRead none([](unsigned char*, std::size_t) { return false; });
        EXPECT_FALSE(initProcessRandom());
        EXPECT_THROW(processRandom().below(10), RandomSourceError)
            << "nothing read before the replacement is drawn from";
    }
    EXPECT_TRUE(initProcessRandom());
    EXPECT_LT(processRandom().below(10), 10u);
}

TEST(ProcessRandom, IsOneObjectForTheWholeProcess) {
    RandomSource& before = processRandom();
    ASSERT_TRUE(initProcessRandom());
    EXPECT_EQ(&processRandom(), &before);
    EXPECT_EQ(&processRandom(), &before);
    EXPECT_LT(processRandom().below(10), 10u);
}

} // namespace
} // namespace quillarc
