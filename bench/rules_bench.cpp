// Passwords under tight rules: counting the ways (once per settings), one password from the
// counted tables, and both together as a first password after a change costs.
#include "core/generator/PasswordRules.h"
#include "core/generator/RandomSource.h"
#include "core/generator/RuleDraw.h"
#include "core/generator/RulePasswordGenerator.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace quillarc;

std::vector<std::string> characters(const std::string& ascii) {
    std::vector<std::string> list;
    for (const char c : ascii)
        list.emplace_back(1, c);
    return list;
}

// 0: at least 6 digits of 8 over letters and digits; 1: no character twice in a row from a
// pool of two, 16 long; 2: length 1,000 with 200 of each of the four default classes.
RuleDrawSetup tightSetup(int which) {
    RuleDrawSetup setup;
    if (which == 0) {
        setup.pool = characters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        setup.groups.push_back({characters("0123456789"), 6});
        setup.length = 8;
    } else if (which == 1) {
        setup.pool = characters("xy");
        setup.maxConsecutive = 1;
        setup.length = 16;
    } else {
        setup.length = 1000;
        for (const char* members : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "0123456789",
                                    "!?.:,_(){}[]/\\%@#$~-+"}) {
            const std::vector<std::string> list = characters(members);
            setup.pool.insert(setup.pool.end(), list.begin(), list.end());
            setup.groups.push_back({list, 200});
        }
    }
    return setup;
}

void BM_RulesCountAndFigure(benchmark::State& state) {
    const RuleDrawSetup setup = tightSetup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const RuleDraw draw(setup);
        benchmark::DoNotOptimize(draw.entropyBits());
    }
}
BENCHMARK(BM_RulesCountAndFigure)->ArgName("case")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_RulesOnePassword(benchmark::State& state) {
    initProcessRandom();
    const RuleDraw draw(tightSetup(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(draw.draw(processRandom()));
}
BENCHMARK(BM_RulesOnePassword)->ArgName("case")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A site's rules as the command line takes them: read, counted, one password.
void BM_SiteRulesFirstPassword(benchmark::State& state) {
    initProcessRandom();
    PasswordRules rules;
    parsePasswordRules("minlength: 8; maxlength: 20; max-consecutive: 3; required: lower; required: upper; "
                       "required: digit; allowed: [-@#*()+={}/?~;,._];",
                       rules);
    std::string password;
    for (auto _ : state) {
        RulePasswordGenerator generator(rules, 16);
        generator.GeneratePassword(password);
        benchmark::DoNotOptimize(password.data());
    }
}
BENCHMARK(BM_SiteRulesFirstPassword)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
