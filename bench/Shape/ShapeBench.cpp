// Cutting the baselines of a 100 x 200 mm frame with run-around shapes: 10,000 baselines per
// iteration, evenly spaced down the frame. Run-arounds are a mix of rectangles, ellipses and
// curved outlines; a region takes area only from rectangles, so ellipses and curves run around
// by their bounding boxes. The argument is the number of run-around shapes.
//
// Horizontal baselines take the fast cut by edge lists; slanted and curved ones the general
// cut by crossings.

#include "Shape/ItemRegion.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr double kWidth = 100'000.0;
constexpr double kHeight = 200'000.0;
constexpr int kBaselines = 10'000;

ItemRegion Frame(int runArounds) {
    ItemRegion region;
    region.AddShape(RectangleShape(0, 0, kWidth, kHeight));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0.0, kWidth);
    std::uniform_real_distribution<double> y(0.0, kHeight);
    std::uniform_real_distribution<double> size(5'000.0, 25'000.0);
    for (int i = 0; i < runArounds; ++i) {
        const RealPoint at(x(random), y(random));
        const double w = size(random);
        const double h = size(random);
        RealRect bounds;
        switch (i % 3) {
        case 0:
            bounds = RectangleShape(at.x, at.y, w, h).Bounds();
            break;
        case 1:
            bounds = EllipseShape(at, w / 2, h / 2).Bounds();
            break;
        default: {
            CurvePath curve;
            curve.Append(BezierCurve(at, at + RealVector(w, h), at + RealVector(-w, h),
                                     at + RealVector(w / 2, h / 3)));
            bounds = CurveOutline(curve).Bounds();
            break;
        }
        }
        region.ExcludeShape(RectangleShape(bounds));
    }
    return region;
}

template <class MakePath>
void CutBaselines(benchmark::State& state, MakePath makePath) {
    const ItemRegion region = Frame(static_cast<int>(state.range(0)));
    OutlineVector pieces;
    size_t total = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBaselines; ++i) {
            const double y = kHeight * (i + 0.5) / kBaselines;
            region.ClipPath(makePath(y), pieces);
            total += pieces.Count();
        }
    }
    benchmark::DoNotOptimize(total);
    state.counters["pieces_per_line"] =
        static_cast<double>(total) / (static_cast<double>(state.iterations()) * kBaselines);
    state.counters["ns_per_baseline"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBaselines,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HorizontalCut(benchmark::State& state) {
    CutBaselines(state,
                 [](double y) { return PathOutline(RealPoint(0, y), RealPoint(kWidth, y)); });
}

void BM_SlantedCut(benchmark::State& state) {
    CutBaselines(state, [](double y) {
        return PathOutline(RealPoint(-1000, y - 500), RealPoint(kWidth + 1000, y + 500));
    });
}

void BM_CurvedCut(benchmark::State& state) {
    CutBaselines(state, [](double y) {
        CurvePath arc;
        arc.Append(BezierCurve(RealPoint(-1000, y), RealPoint(kWidth / 3, y - 3000),
                               RealPoint(2 * kWidth / 3, y + 3000), RealPoint(kWidth + 1000, y)));
        return CurveOutline(arc);
    });
}

} // namespace

// Timed by the wall clock: Time is wall time and CPU the CPU time of one iteration of 10,000
// baselines (1 ms is 100 ns a baseline). ns_per_baseline is wall time per baseline as Google
// Benchmark prints it (e.g. "85ns").
BENCHMARK(BM_HorizontalCut)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SlantedCut)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurvedCut)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();
