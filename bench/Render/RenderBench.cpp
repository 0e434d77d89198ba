// One A4 page of 5,000 words in two columns (4.5 pt Liberation Serif, justified) rendered at
// 150 dpi from the book model to pixels: the page's frame tree walked, every letter run turned
// into engine objects and the page rasterised. Beside it, in the same rounds, the engine alone
// runs the script of the same page written beforehand, which is what the page costs without
// the book model and the renderer. Each round times the direct route, the memory-script route
// and the prepared script one after the other, so a busy machine sways all three alike.
//
// The second measure is the page picture of the page tabs, the print preview and the browsers
// at a tab's and a preview's scale: drawn by the renderer for devices onto a device context over
// an image (the program's road), beside the renderer for views into a bitmap of its own (the
// road it took before), in the same rounds.
//
// Run: RenderBench [--benchmark_min_time=SECONDS]. The time is the direct route's (the device
// road's); the counters give each part's median and spread (quartiles) over the rounds, in
// milliseconds.

#include "Book/Frames/CallbackBinding.h"
#include "PageTesting/PageTesting.h"
#include "Rendara/Rendara.h"
#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "rd/EnginePageRenderer.h"
#include "rd/EngineSession.h"
#include "rd/RasterTarget.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

// The page measured, with the engine started afresh.
PageSpec MeasuredPage() {
    RD_reset();
    EngineSession::ResetForTesting();
    PageSpec spec;
    spec.text = Words(kWords);
    spec.points = 4.5;
    spec.columnBottom = 12.0;
    spec.textOnly = true;
    return spec;
}

void BM_PageFromBookModelToPixels(benchmark::State& state) {
    DemoPage page(MeasuredPage());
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

// The demo page's sheet, millimetres.
constexpr double kA4Width = 210.0;
constexpr double kA4Height = 297.0;

// The page tabs' road: an image the picture's size as a device context whose extents put the
// page onto its pixels, the renderer for devices, and the rows copied into a bitmap.
bool PictureOnDevice(FrameNode& root, WU_Dib& into) {
    WU_CairoImageSurface image(into.GetWidth(), into.GetHeight());
    WU_DeviceContext dc(image.PictureMetrics(kA4Width, kA4Height), &image);
    std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForPrint(
        &dc, false, 0, nullptr, MeasureUnit(MeasureUnit::Millimetre));
    renderer->BeginRaster();
    renderer->SetComments(false);
    if (CallbackBinding(root, *renderer).IsReady() == 0) {
        return false;
    }
    image.CopyInto(into);
    return true;
}

void BM_PagePicture(benchmark::State& state) {
    const float pixelsPerMm = static_cast<float>(state.range(0)) / 10.0f;
    DemoPage page(MeasuredPage());
    WU_Dib picture(static_cast<int32_t>(std::lround(kA4Width * pixelsPerMm)),
                   static_cast<int32_t>(std::lround(kA4Height * pixelsPerMm)), 24);
    std::vector<double> device;
    std::vector<double> view;
    for (auto _ : state) {
        auto start = Clock::now();
        const bool drawn = PictureOnDevice(page.Root(), picture);
        device.push_back(MillisecondsSince(start));
        state.SetIterationTime(device.back() / 1e3);
        start = Clock::now();
        const Rendered before = RenderPage(page.Root(), Route::Direct, pixelsPerMm);
        view.push_back(MillisecondsSince(start));
        if (!drawn || before.result != 1) {
            state.SkipWithError("a render failed");
            return;
        }
    }
    Report(state, "device", device);
    Report(state, "view", view);
    state.counters["device_over_view"] = Quartiles(device).median / Quartiles(view).median;
}
// A page tab (0.5 pixels a millimetre) and a print preview (2 pixels a millimetre).
BENCHMARK(BM_PagePicture)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
