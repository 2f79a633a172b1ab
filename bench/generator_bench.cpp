#include "KelQuillarc.h"
#include "RandomSource.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using quillarc::TQuillarc;

void BM_GeneratePassword(benchmark::State& state) {
    TQuillarc generator;
    generator.PasswordLength = static_cast<std::int32_t>(state.range(0));
    generator.AtLeastOneCharacterFromEachCharacterClass = state.range(1) != 0;
    std::string password;
    for (auto _ : state) {
        generator.GeneratePassword(password);
        benchmark::DoNotOptimize(password.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeneratePassword)
    ->ArgNames({"length", "rule"})
    ->Args({16, 1})
    ->Args({16, 0})
    ->Args({4, 1})
    ->Args({64, 1})
    ->Args({quillarc::TQuillarc::kMaxPasswordLength, 1});

// Short sets make the class rule fail often, so this one is dominated by redrawn candidates.
void BM_GeneratePasswordSkewedClasses(benchmark::State& state) {
    TQuillarc generator;
    generator.PasswordLength = 16;
    generator.CharsDigits = "7";
    generator.CharsSpecialCharacters = "#";
    std::string password;
    for (auto _ : state) {
        generator.GeneratePassword(password);
        benchmark::DoNotOptimize(password.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeneratePasswordSkewedClasses);

void BM_SystemRandomBelow(benchmark::State& state) {
    quillarc::SystemRandom random;
    const auto bound = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.below(bound));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SystemRandomBelow)->Arg(83)->Arg((1 << 30) + 1);

} // namespace
