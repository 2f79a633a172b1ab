#include "core/batch/BatchRun.h"
#include "core/generator/PasswordGenerator.h"
#include "core/generator/RandomSource.h"
#include "core/text/TextCodecs.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using quillarc::PasswordGenerator;

void BM_GeneratePassword(benchmark::State& state) {
    PasswordGenerator generator;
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
    ->Args({quillarc::PasswordGenerator::kMaxPasswordLength, 1});

// Short sets make the class rule fail often, so this one is dominated by redrawn candidates.
void BM_GeneratePasswordSkewedClasses(benchmark::State& state) {
    PasswordGenerator generator;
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

// One password from a fresh generator, as a script that makes one password per call pays it:
// the pool is built for it alone.
void BM_OnePasswordFromAFreshGenerator(benchmark::State& state) {
    std::string password;
    for (auto _ : state) {
        PasswordGenerator generator;
        generator.PasswordLength = 16;
        generator.GeneratePassword(password);
        benchmark::DoNotOptimize(password.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnePasswordFromAFreshGenerator);

// A lower-case set of the given megabytes, as a large settings file brings it: single bytes, or
// two-byte characters (which take the code-point form of the pool).
std::string largeSet(std::int64_t megabytes, bool multiByte) {
    const std::string unit = multiByte ? "\xC3\xA4" : "q";
    std::string set;
    set.reserve(static_cast<std::size_t>(megabytes) << 20);
    while (set.size() + unit.size() <= (static_cast<std::size_t>(megabytes) << 20)) {
        set += unit;
    }
    return set;
}

// Only the lower-case class, holding the large set: with the other classes enabled beside it
// the class rule would almost never hold, and the retry bound, not the pool, would be timed.
void useOnlyLowerCase(PasswordGenerator& generator, std::string set) {
    generator.UseLettersUpperCase = false;
    generator.UseDigits = false;
    generator.UseSpecialCharacters = false;
    generator.CharsLettersLowerCase = std::move(set);
    generator.PasswordLength = 16;
}

// A batch of two from a large set: one pool build and two passwords.
void BM_BatchOfTwoFromALargeSet(benchmark::State& state) {
    const std::string set = largeSet(state.range(0), state.range(1) != 0);
    std::string password;
    for (auto _ : state) {
        PasswordGenerator generator;
        useOnlyLowerCase(generator, set);
        generator.GeneratePassword(password);
        generator.GeneratePassword(password);
        benchmark::DoNotOptimize(password.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(set.size()));
}
BENCHMARK(BM_BatchOfTwoFromALargeSet)
    ->ArgNames({"MB", "multibyte"})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond);

// The same batch through the command line's own path, from a settings file that holds the large
// set: reading, decoding and parsing the file, taking it into the settings (the command line
// loads a named file at the start and again as it sorts the arguments), the generator's set-up
// and the two passwords.
void BM_BatchOfTwoFromALargeSettingsFile(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("quillarc-bench-" + std::to_string(std::random_device()()) + ".qks");
    {
        std::ofstream out(file, std::ios::binary);
        out << "[general]\r\nletters_lowercase=" << largeSet(state.range(0), false)
            << "\r\n[password]\r\nlength=16\r\nuse_letters_uppercase=0\r\nuse_digits=0\r\n"
               "use_specialcharacters=0\r\n";
    }
    std::FILE* sink = std::tmpfile();
    const std::vector<std::string> arguments{"-batch", file.string(), "count=2"};
    for (auto _ : state) {
        if (quillarc::runBatchCommandLine(arguments, sink, sink) != 0) {
            state.SkipWithError("the batch run failed");
            break;
        }
    }
    std::fclose(sink);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_BatchOfTwoFromALargeSettingsFile)->ArgName("MB")->Arg(50)->Unit(benchmark::kMillisecond);

// Further passwords from the same large set: the pool is kept, only the comparison of the sets
// with those it was built from remains.
void BM_PasswordFromAKeptLargePool(benchmark::State& state) {
    PasswordGenerator generator;
    useOnlyLowerCase(generator, largeSet(state.range(0), false));
    std::string password;
    generator.GeneratePassword(password);
    for (auto _ : state) {
        generator.GeneratePassword(password);
        benchmark::DoNotOptimize(password.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PasswordFromAKeptLargePool)->ArgName("MB")->Arg(50)->Unit(benchmark::kMicrosecond);

// The strength figure as the window shows it beside every password: with the pool already built.
void BM_EntropyDefault(benchmark::State& state) {
    PasswordGenerator generator;
    generator.PasswordLength = 16;
    generator.EntropyBits();
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.EntropyBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EntropyDefault)->Unit(benchmark::kMicrosecond);

// The longest password and four sets that each hold some characters of the others, so that many
// characters satisfy more than one class and every state of the class chain is in use.
void BM_EntropyWorstCase(benchmark::State& state) {
    PasswordGenerator generator;
    generator.PasswordLength = PasswordGenerator::kMaxPasswordLength;
    generator.CharsLettersUpperCase += "ab1#";
    generator.CharsLettersLowerCase += "CD2?";
    generator.CharsDigits += "Ef%";
    generator.CharsSpecialCharacters += "g3H";
    generator.EntropyBits();
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.EntropyBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EntropyWorstCase)->Unit(benchmark::kMicrosecond);

// Every code point that can stand in a password, once: the figure sums the pool up by class mask
// on each call, which is the part that grows with the pool.
void BM_EntropyEveryCodePoint(benchmark::State& state) {
    PasswordGenerator generator;
    generator.UseLettersUpperCase = false;
    generator.UseDigits = false;
    generator.UseSpecialCharacters = false;
    generator.CharsLettersLowerCase.clear();
    for (char32_t codePoint = 0x21; codePoint < 0x110000; ++codePoint) {
        if (codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0) ||
            (codePoint >= 0xD800 && codePoint < 0xE000)) {
            continue;
        }
        char bytes[4];
        generator.CharsLettersLowerCase.append(bytes, quillarc::codecs::putUtf8(bytes, codePoint));
    }
    generator.PasswordLength = PasswordGenerator::kMaxPasswordLength;
    generator.EntropyBits();
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.EntropyBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EntropyEveryCodePoint)->Unit(benchmark::kMillisecond);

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
