#include "core/generator/PassphraseGenerator.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// A word-list file near the size limit: 1,860,000 distinct words of eight letters, 16.7 MB,
// written once to the temporary folder. Multiplying by a number prime to 26 is a bijection on
// the 26^8 words, so the list has no repeats.
const std::string& largeWordListFile() {
    static const std::string path = [] {
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "quillarc-bench-words.txt";
        std::ofstream out(file, std::ios::binary);
        constexpr std::uint64_t kWords = 26ULL * 26 * 26 * 26 * 26 * 26 * 26 * 26;
        std::string line(9, '\n');
        for (std::uint64_t i = 0; i < 1860000; ++i) {
            std::uint64_t value = (i * 7919 + 12345) % kWords;
            for (int letter = 0; letter < 8; ++letter) {
                line[static_cast<std::size_t>(letter)] = static_cast<char>('a' + value % 26);
                value /= 26;
            }
            out << line;
        }
        return file.string();
    }();
    return path;
}

// Reading that file and handing its words to a generator, as choosing the list does.
void BM_LoadLargeWordList(benchmark::State& state) {
    const std::string& path = largeWordListFile();
    for (auto _ : state) {
        quillarc::WordList words;
        if (!quillarc::readWordListFile(path, words)) {
            state.SkipWithError("the list was refused");
            return;
        }
        PassphraseGenerator generator;
        generator.UseWords(std::move(words));
        benchmark::DoNotOptimize(generator.ListSize());
    }
}
BENCHMARK(BM_LoadLargeWordList)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace
