#include "core/generator/PassphraseGenerator.h"
#include "core/generator/WordForms.h"
#include "core/generator/wordlists/BuiltInWordListData.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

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
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / "quillarc-bench-words.txt";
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

// Lists of many words for the read-back check. 0: the 1,860,000 eight-letter words of the file
// above (no word starts another). 1: 730,535 distinct words of 3 to 9 letters (of a million
// drawn) that all start with z and hold it nowhere else, so that no word ends another (read back
// one way) while many start others: the test has to follow the dangling suffixes, not only sort.
quillarc::WordList manyWords(int which) {
    quillarc::WordList list;
    constexpr std::uint64_t kLetters = 26ULL * 26 * 26 * 26 * 26 * 26 * 26 * 26;
    const std::uint64_t count = which == 0 ? 1860000 : 1000000;
    std::string word;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t value = (i * 7919 + 12345) % kLetters;
        word.clear();
        if (which == 0) {
            for (int letter = 0; letter < 8; ++letter, value /= 26) {
                word += static_cast<char>('a' + value % 26);
            }
        } else {
            word += 'z';
            for (std::uint64_t letter = 0; letter < 2 + i % 7; ++letter, value /= 25) {
                word += static_cast<char>('a' + value % 25);
            }
        }
        list.add(word);
    }
    list.finish();
    return list;
}

// Whether passphrases of a list are read back one way, decided afresh: the forms (capitalised
// with capitals), sorting where needed and the Sardinas–Patterson test, as after the list or
// the capitals change. list 0: the built-in English list (no word starts another); 1:
// manyWords(0); 2: manyWords(1). separator 0: none; 1: a hyphen, with the digit.
void BM_ReadBackOneWay(benchmark::State& state) {
    const int list = static_cast<int>(state.range(0));
    const bool hyphen = state.range(1) != 0;
    const bool capitals = state.range(2) != 0;
    static const quillarc::WordList large = manyWords(0);
    static const quillarc::WordList startingOthers = manyWords(1);
    const std::span<const std::string_view> english = quillarc::wordlists::englishWords();
    const quillarc::WordList& own = list == 1 ? large : startingOthers;
    const std::size_t count = list == 0 ? english.size() : own.size();
    const auto wordAt = [&](std::size_t index) { return list == 0 ? english[index] : own[index]; };
    for (auto _ : state) {
        quillarc::WordForms forms(count, wordAt, capitals);
        benchmark::DoNotOptimize(forms.readBackOneWay(hyphen ? "-" : "", hyphen));
    }
    state.counters["words"] = static_cast<double>(count);
}
BENCHMARK(BM_ReadBackOneWay)
    ->ArgNames({"list", "hyphen", "capitals"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
