// Throughput of the text converters on 10 MB of text, in bytes of input per second.
#include "core/text/TextFiles.h"

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>

namespace {

using namespace quillarc;

// A threshold, not an exact size: whole pieces are added until the encoded text reaches it, so a
// sample overshoots by less than one piece.
constexpr std::size_t kTargetBytes = 10 * 1000 * 1000;

// A mix of scripts, as a password history or a translated settings file might hold.
constexpr std::string_view kMixedLines[] = {
    "The quick brown fox jumps over the lazy dog. 0123456789 +-*/ x7#Lq-9!\r\n",
    "Falsches \xC3\x9C"
    "ben von Xylophonmusik qu\xC3\xA4lt jeden gr\xC3\xB6\xC3\x9F"
    "eren Zwerg.\r\n",
    "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89 \xCF\x84\xCE\xB7\xCE\xBD "
    "\xCF\x88\xCF\x85\xCF\x87\xCE\xBF\xCF\x86\xCE\xB8\xCF\x8C\xCF\x81\xCE\xB1 "
    "\xCE\xB2\xCE\xB4\xCE\xB5\xCE\xBB"
    "\xCF\x85\xCE\xB3\xCE\xBC\xCE\xAF\xCE\xB1.\r\n",
    "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
    "\xD1\x8D\xD1\x82\xD0\xB8"
    "\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 \xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA.\r\n",
    "\xE6\x88\x91\xE8\x83\xBD\xE5\x90\x9E\xE4\xB8\x8B\xE7\x8E\xBB\xE7\x92\x83\xE8\x80\x8C\xE4\xB8\x8D\xE4\xBC"
    "\xA4"
    "\xE8\xBA\xAB\xE4\xBD\x93\xE3\x80\x82 \xF0\x9F\x94\x91\xF0\x9F\x8E\xB2\r\n",
};

constexpr std::string_view kAsciiLine = "lang=de\r\nuse_letters_uppercase=1\r\nx7#Lq-9!Zk2@Wm4$\r\n";

// UTF-8 text that gives about kTargetBytes once written in the code page.
std::string sampleText(bool mixed, int codePage) {
    std::string piece;
    if (mixed) {
        for (const std::string_view line : kMixedLines)
            piece += line;
    } else {
        piece = kAsciiLine;
    }
    // The piece is encoded once to learn its size in the code page, because that differs from its
    // UTF-8 size: the ASCII line doubles in UTF-16LE and so needs half the repeats. The size must
    // not be zero, as it is a divisor and the loop's step below.
    const std::size_t pieceBytes = encodeText(piece, codePage, false).size();
    std::string text;
    // The division rounds down and the added one covers the piece that crosses the target. With
    // pieces of 300 bytes, 10,000,000 / 300 gives 33,333, and the loop below appends 33,334
    // pieces, so the text never has to grow.
    text.reserve(piece.size() * (kTargetBytes / pieceBytes + 1));
    for (std::size_t bytes = 0; bytes < kTargetBytes; bytes += pieceBytes)
        text += piece;
    return text;
}

void decodeBenchmark(benchmark::State& state, int codePage) {
    // Encoded before the loop, so that only decoding is timed. Windows-1252 has no Greek, Cyrillic
    // or Chinese letters, so its mixed input is whatever encodeText makes of them.
    const std::string bytes = encodeText(sampleText(state.range(0) != 0, codePage), codePage, false);
    for (auto _ : state) {
        std::string text = decodeText(bytes, codePage);
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

void encodeBenchmark(benchmark::State& state, int codePage) {
    const std::string text = sampleText(state.range(0) != 0, codePage);
    for (auto _ : state) {
        std::string bytes = encodeText(text, codePage, false);
        benchmark::DoNotOptimize(bytes.data());
    }
    // Counts the UTF-8 input, not the output: ASCII text that fills 10 MB of UTF-16LE counts as 5
    // MB here, so encoding and decoding rates of one code page are not directly comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_DecodeUtf16LE(benchmark::State& state) {
    decodeBenchmark(state, kCpUtf16LE);
}
void BM_DecodeUtf7(benchmark::State& state) {
    decodeBenchmark(state, kCpUtf7);
}
void BM_DecodeWindows1252(benchmark::State& state) {
    decodeBenchmark(state, kCpWindows1252);
}
void BM_EncodeUtf16LE(benchmark::State& state) {
    encodeBenchmark(state, kCpUtf16LE);
}
void BM_EncodeUtf7(benchmark::State& state) {
    encodeBenchmark(state, kCpUtf7);
}

void BM_DetectEncodingUtf8(benchmark::State& state) {
    const std::string text = sampleText(state.range(0) != 0, kCpUtf8);
    for (auto _ : state)
        benchmark::DoNotOptimize(detectEncodingOfBytes(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_SplitLines(benchmark::State& state) {
    const std::string text = sampleText(state.range(0) != 0, kCpUtf8);
    for (auto _ : state) {
        // Created anew in each iteration, so the time includes growing the list and freeing its
        // strings.
        std::vector<std::string> lines;
        SplitLines(text, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

// The argument reaches the benchmarks as state.range(0): 1 takes the mixed scripts, 0 the plain
// ASCII lines.
#define TEXT_BENCHMARK(name) BENCHMARK(name)->ArgName("mixed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)

TEXT_BENCHMARK(BM_DecodeUtf16LE);
TEXT_BENCHMARK(BM_DecodeUtf7);
TEXT_BENCHMARK(BM_DecodeWindows1252);
TEXT_BENCHMARK(BM_EncodeUtf16LE);
TEXT_BENCHMARK(BM_EncodeUtf7);
TEXT_BENCHMARK(BM_DetectEncodingUtf8);
TEXT_BENCHMARK(BM_SplitLines);

} // namespace
