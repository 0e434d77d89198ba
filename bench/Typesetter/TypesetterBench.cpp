// Setting long texts: justified 10 pt Liberation Serif, paragraphs of about 100 words, laid
// through a chain of 100 x 180 mm regions made as the text needs them (as a flow adds pages),
// for 100,000, 1,000,000 and 10,000,000 characters; and copy fitting a 5,000-word text into one
// frame. Reports lines a second and the time a paragraph takes.

#include "LayoutScene.h"
#include "Style/IntPair.h"
#include "Typesetter/ExtendedTypesetterEngine.h"
#include "Typesetter/TypesetterEngines.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

using layout_scene::RegionChain;
using layout_scene::Scene;

void BM_JustifiedThroughChain(benchmark::State& state) {
    Scene scene(static_cast<size_t>(state.range(0)));
    RegionChain chain(layout_scene::FirstRegion());
    TypesetterEngine& engine = GetTypesetterEngine(EngineKind::Basic);
    size_t lines = 0;
    for (auto _ : state) {
        engine.LayOut(scene.Whole(), chain, 0);
        lines = scene.LineCount();
        benchmark::DoNotOptimize(lines);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["regions"] = static_cast<double>(chain.Count());
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines) * iterations, benchmark::Counter::kIsRate);
    state.counters["s/paragraph"] =
        benchmark::Counter(static_cast<double>(scene.paragraphs) * iterations,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    scene.text.reset();
    ReleaseTypesetterEngines();
}
BENCHMARK(BM_JustifiedThroughChain)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 5,000 words into one 297 x 420 mm frame, between 50 % and 150 %.
void BM_CopyFitting(benchmark::State& state) {
    Scene scene(30'000);
    AreaRegion frame(
        RealRect(0.0, 0.0, 297 * layout_scene::kMillimetre, 420 * layout_scene::kMillimetre));
    struct One : TypesetRegionSource {
        AreaRegion* region;
        std::unique_ptr<TypesetRegionIterator> NewRegionIterator() override {
            struct It : TypesetRegionIterator {
                AreaRegion* region;
                bool done = false;
                bool Advance() override { return !std::exchange(done, true); }
                TypesetRegion* Current() const override { return region; }
            };
            auto it = std::make_unique<It>();
            it->region = region;
            return it;
        }
    } source;
    source.region = &frame;
    auto& engine =
        dynamic_cast<ExtendedTypesetterEngine&>(GetTypesetterEngine(EngineKind::CopyFitting));
    const IntPair range(50, 150);
    for (auto _ : state) {
        engine.LayOut(scene.Whole(), source, 0, &range);
    }
    state.counters["passes"] = static_cast<double>(engine.Trials().size());
    state.counters["factor"] = engine.Factor();
    state.counters["lines"] = static_cast<double>(scene.LineCount());
    scene.text.reset();
    ReleaseTypesetterEngines();
}
BENCHMARK(BM_CopyFitting)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
