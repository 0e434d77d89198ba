// Measuring text as the typesetter does: the advance of every character of a text of 1,000,000
// characters plus the kerning with the character before it, in a font whose metrics and pairs
// are already cached. Reported per character.

#include "Font/SizedFont.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr size_t kLength = 1'000'000;

// English prose with the typographic characters books use: quotes, dashes, the euro sign.
const std::u16string& Text() {
    static const std::u16string text = [] {
        const std::u16string sample =
            u"\u201CWe never expected,\u201D said Avery Tallow, \u201Cthat the voyage would "
            u"take forty\u2011two days \u2014 or cost \u20AC1,250.\u201D Yet the ledger was "
            u"plain: VAT, wharfage, towage, and a fee to the Port of Waterford. ";
        std::u16string all;
        while (all.size() < kLength)
            all += sample;
        all.resize(kLength);
        return all;
    }();
    return text;
}

double Measure(const SizedFont& font, const std::u16string& text, bool kerning) {
    double width = 0;
    char16_t previous = 0;
    for (char16_t code : text) {
        width += font.GetAdvance(code);
        if (kerning)
            width += font.GetKerning(previous, code);
        previous = code;
    }
    return width;
}

void Run(benchmark::State& state, bool kerning) {
    FontSpec spec;
    spec.face = "Times New Roman";
    const SizedFont font(PointSize(10), spec);
    const std::u16string& text = Text();
    benchmark::DoNotOptimize(Measure(font, text, kerning)); // warms the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(Measure(font, text, kerning));
    state.counters["ns_per_char"] = benchmark::Counter(
        static_cast<double>(kLength) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MeasureWithKerning(benchmark::State& state) {
    Run(state, true);
}
void BM_MeasureAdvancesOnly(benchmark::State& state) {
    Run(state, false);
}

BENCHMARK(BM_MeasureWithKerning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureAdvancesOnly)->Unit(benchmark::kMillisecond);

} // namespace
