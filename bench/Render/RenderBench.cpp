// One A4 page of 5,000 words in two columns (4.5 pt Liberation Serif, justified) rendered at
// 150 dpi from the book model to pixels: the page's frame tree walked, every letter run turned
// into engine objects and the page rasterised. Beside it, in the same rounds, the engine alone
// runs the script of the same page written beforehand, which is what the page costs without
// the book model and the renderer. Each round times the direct route, the memory-script route
// and the prepared script one after the other, so a busy machine sways all three alike.
//
// Run: RenderBench [--benchmark_min_time=SECONDS]. The time is the direct route's; the counters
// give each part's median and spread (quartiles) over the rounds, in milliseconds.

#include "PageTesting/PageTesting.h"
#include "Rendara/Rendara.h"
#include "rd/EngineSession.h"
#include "rd/RasterTarget.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace page_testing;
using Clock = std::chrono::steady_clock;

constexpr float k150Dpi = 150.0f / 25.4f;
constexpr int kWords = 5000;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Spread {
    double median, low, high;
};

Spread Quartiles(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return {values[n / 2], values[n / 4], values[(3 * n) / 4]};
}

void Report(benchmark::State& state, const char* name, const std::vector<double>& times) {
    const Spread s = Quartiles(times);
    state.counters[std::string(name) + "_ms"] = s.median;
    state.counters[std::string(name) + "_q1"] = s.low;
    state.counters[std::string(name) + "_q3"] = s.high;
}

void BM_PageFromBookModelToPixels(benchmark::State& state) {
    RD_reset();
    EngineSession::ResetForTesting();
    PageSpec spec;
    spec.text = Words(kWords);
    spec.points = 4.5;
    spec.columnBottom = 12.0;
    spec.textOnly = true;
    DemoPage page(spec);
    // The script of the same page, written once; one bitmap for every render.
    const Rendered prepared = RenderPage(page.Root(), Route::Memory, k150Dpi);
    if (prepared.result != 1) {
        state.SkipWithError(prepared.error.c_str());
        return;
    }
    WU_Dib bitmap(prepared.bitmap->GetWidth(), prepared.bitmap->GetHeight(), 24);
    RasterTarget target;
    target.SetSource(&bitmap);
    target.SetScale(k150Dpi, k150Dpi);

    std::vector<double> direct;
    std::vector<double> memory;
    std::vector<double> script;
    for (auto _ : state) {
        auto start = Clock::now();
        const Rendered drawn = RenderPage(page.Root(), Route::Direct, k150Dpi, &bitmap);
        direct.push_back(MillisecondsSince(start));
        state.SetIterationTime(direct.back() / 1e3);
        start = Clock::now();
        const Rendered written = RenderPage(page.Root(), Route::Memory, k150Dpi, &bitmap);
        memory.push_back(MillisecondsSince(start));
        start = Clock::now();
        EngineSession session;
        const bool ran = session.SetRasterTarget(&target) && session.ParseText(prepared.script);
        script.push_back(MillisecondsSince(start));
        if (drawn.result != 1 || written.result != 1 || !ran) {
            state.SkipWithError("a render failed");
            return;
        }
    }
    Report(state, "direct", direct);
    Report(state, "memory_script", memory);
    Report(state, "engine_only", script);
    state.counters["direct_over_engine"] = Quartiles(direct).median / Quartiles(script).median;
    state.counters["text_set"] =
        page.CharactersSet() / static_cast<double>(page.GetText().Length());
    state.counters["script_kB"] = static_cast<double>(prepared.script.size()) / 1e3;
}
BENCHMARK(BM_PageFromBookModelToPixels)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
