#include "core/generator/PassphraseGenerator.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

using quillarc::BuiltInWordList;
using quillarc::PassphraseGenerator;

// Six words of the English list into a string that is reused, as the window makes them.
void BM_SixWordPassphrase(benchmark::State& state) {
    PassphraseGenerator generator;
    generator.UseBuiltInList(BuiltInWordList::English);
    generator.CapitalizeWords = state.range(0) != 0;
    generator.AddDigit = state.range(1) != 0;
    std::string passphrase;
    for (auto _ : state) {
        generator.GeneratePassphrase(passphrase);
        benchmark::DoNotOptimize(passphrase.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SixWordPassphrase)->ArgNames({"capitals", "digit"})->Args({0, 0})->Args({1, 1});

// A batch of a million six-word passphrases, one a line, written through a buffer to the null
// device as a batch run writes them to a file: each iteration is the whole million.
void BM_MillionPassphrasesToNullDevice(benchmark::State& state) {
    constexpr int kPassphrases = 1000000;
    constexpr std::size_t kFlushAt = 64 * 1024;
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    PassphraseGenerator generator;
    std::string passphrase;
    std::string buffer;
    buffer.reserve(kFlushAt + 256);
    for (auto _ : state) {
        for (int i = 0; i < kPassphrases; ++i) {
            generator.GeneratePassphrase(passphrase);
            buffer += passphrase;
            buffer += '\n';
            if (buffer.size() >= kFlushAt) {
                std::fwrite(buffer.data(), 1, buffer.size(), sink);
                buffer.clear();
            }
        }
        std::fwrite(buffer.data(), 1, buffer.size(), sink);
        buffer.clear();
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * kPassphrases);
}
BENCHMARK(BM_MillionPassphrasesToNullDevice)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
