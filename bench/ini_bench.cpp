// Parsing and writing a settings document far larger than any the program keeps (10,000 keys),
// so that per-line costs and anything worse than linear show up.
#include "core/storage/IniDocument.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using quillarc::IniDocument;

// Goes through 100 sections of 100 keys each, 10,000 in all beside the small settings section, and
// returns what GetText writes, so the parse benchmarks read text in the writer's own form.
std::string makeDocumentText() {
    IniDocument document;
    document.SetText("# Quillarc settings\r\n[settings]\r\nlocation=0\r\n");
    for (int s = 0; s < 100; ++s) {
        const std::string section = "profile_" + std::to_string(s);
        for (int k = 0; k < 100; ++k) {
            const std::string key = "option_" + std::to_string(k);
            std::string value;
            switch (k % 5) {
            case 0:
                // Only multiples of 5 get here, so the flag alternates: k = 0 gives "0", k = 5
                // gives "1", k = 10 gives "0".
                value = k % 2 ? "1" : "0";
                break;
            case 1:
                value = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
                break;
            case 2:
                value = "!#$%&()*+,-./:;<=>?@[]^_{|}~";
                break;
            case 3:
                value = "C:\\Users\\someone\\AppData\\Local\\Tevrano\\Quillarc\\profile_" +
                        std::to_string(s) + ".qks";
                break;
            default:
                // Holds real line breaks as well as a literal backslash followed by r or n, so the
                // text contains both forms.
                value = "first line\r\nsecond line with \\r and \\n in it\r\nthird";
                break;
            }
            document.WriteString(section, key, value);
        }
    }
    return document.GetText();
}

const std::string& documentText() {
    // Built on the first call and kept for the run. Callers fetch it before their timed loop,
    // otherwise the first iteration would also pay for building it.
    static const std::string text = makeDocumentText();
    return text;
}

void BM_ParseFresh(benchmark::State& state) {
    const std::string& text = documentText();
    for (auto _ : state) {
        // Made anew in each iteration, so its construction and destruction are timed too.
        IniDocument document;
        document.SetText(text);
        benchmark::DoNotOptimize(document.Sections().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseFresh);

void BM_ParseMerge(benchmark::State& state) {
    const std::string& text = documentText();
    IniDocument document;
    // This untimed first load means every timed SetText meets a document that has already taken
    // the same text.
    document.SetText(text);
    for (auto _ : state) {
        document.SetText(text);
        benchmark::DoNotOptimize(document.Sections().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseMerge);

void BM_Write(benchmark::State& state) {
    IniDocument document;
    document.SetText(documentText());
    // Declared outside the loop because each written text is gone when its iteration ends, while
    // the byte count below still needs its length.
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = document.GetText();
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_Write);

} // namespace
