// An A4 page of 2,000 paths and 5,000 glyphs rendered to raster rows at 150 and 300 dpi, made by
// direct calls and (when the script language is built in) by a script, beside pdftoppm
// rasterising the same page written as PDF by the engine, in the same run.
//
// Run: RendaraBench [--benchmark_repetitions=N]; times are milliseconds per page.

#include "BenchSupport.h"
#include "Rendara/GlyphMasks.h"
#include "Rendara/Rendara.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times one generated page along several routes: rendering it, building and rendering it, parsing
// it as a script, writing it as PDF, and rasterising that PDF with pdftoppm. PageBuilder issues
// the drawing calls and writes script statements beside them. Start resets the engine and
// registers a raster device whose callbacks, Open, Step and Row, take the finished rows into
// rowSink and count them in rowsSeen. The engine's state is global, so each benchmark that uses it
// sets it up afresh and resets it at the end, and a device must be chosen before a page is built.
constexpr int kPaths = 2000;
constexpr int kRuns = 100;
constexpr int kGlyphsPerRun = 50; // 5,000 glyphs

std::vector<uint8_t> rowSink;
int64_t rowsSeen = 0;

// Sizes the sink for one row at three bytes a pixel, the format asked for here; Row copies by the
// same formula, so the two must change together. An A4 width at 300 dpi is about 2,480 columns, or
// 7,440 bytes.
int Open(RD_DeviceDescription* d) {
    d->pixelFormat = RD_PIXEL_RGB24;
    rowSink.assign(static_cast<size_t>(d->columns) * 3, 0);
    return 1;
}
// Fills the three callback slots that need no work, and returns 1 as the other callbacks do.
int Step(RD_DeviceDescription*) {
    return 1;
}
// Copies the pixels out so that the measurement includes taking delivery of a row; each row
// overwrites the one before.
int Row(RD_DeviceDescription* d, const uint8_t* pixels, int32_t) {
    std::memcpy(rowSink.data(), pixels, static_cast<size_t>(d->columns) * 3);
    ++rowsSeen;
    return 1;
}

// A small deterministic generator, so every run draws the same page.
struct Lcg {
    // The fixed seed makes the sequence repeat. Unsigned arithmetic wraps at 32 bits by
    // definition, and the top 24 bits over 2^24 give a value from 0 up to but not including 1. The
    // first step gives state 87628868, so 342300 / 16777216, about 0.0204, and the first path's x
    // is 5 + 0.0204 * 190, about 8.88.
    uint32_t state = 12345;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24);
    }
};

// The page, once as direct calls and once as the script the program writes for it.
struct PageBuilder {
    std::ostringstream script;

    void Statement(const std::string& s) { script << s << "\n"; }
    // Three decimals round to a thousandth of a millimetre, far below the 0.085 mm of a pixel at
    // 300 dpi.
    static std::string Num(double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", v);
        return buffer;
    }

    // Needs a chosen device and returns the composed page without rendering it. The script text is
    // written on each call too, so a caller that times Build also times the formatting.
    RD_gob Build() {
        script.str("");
        script << "#[device bench\nset_dev_param(\"antialias\", 1);\n#]device\n"
               << "#[document 0.000 0.000 210.000 297.000\n#[page 1\n"
               << "rect(0,0,0,0);\nauto dummy=path();\nauto ob=array(dummy);\n";
        Lcg rng;
        // The fill takes the current colour, so white has to be set before it.
        RD_gc_color_flat(1, 1, 1);
        RD_gob page = RD_page_fill();
        Statement("page = page_fill();");
        for (int i = 0; i < kPaths; ++i) {
            // Positions leave room on the right: x stays below 195, and the widest rectangle or
            // curve adds at most 15, which is the page's 210. Adding or dropping a call of Next
            // shifts the values of everything drawn after it.
            const double x = 5 + rng.Next() * 190, y = 5 + rng.Next() * 280;
            const double r = rng.Next(), g = rng.Next(), b = rng.Next();
            RD_gc_color_flat(r, g, b);
            Statement("gc_color(" + Num(r) + "," + Num(g) + "," + Num(b) + ");");
            switch (i % 4) {
            case 0: // filled rectangle
                RD_gc_draw_style(0);
                RD_rect(x, y, 3 + rng.Next() * 12, 2 + rng.Next() * 8);
                Statement("gc_draw_style(\"odd_even\");");
                Statement("rect(" + Num(x) + "," + Num(y) + ",8.000,5.000);");
                break;
            case 1: { // stroked curve, dashed every other time
                const double w = 0.2 + rng.Next();
                RD_gc_draw_style(3);
                RD_gc_stroke_width(w);
                const float dash[2] = {2, 1};
                // A count of 0 turns dashing off again, so the dash of path 5 (5 / 4 is odd)
                // doesn't carry over to path 9.
                RD_gc_dash(0, (i / 4) % 2 ? 2 : 0, dash);
                RD_move(x, y);
                RD_curve(x + 5, y + 8, x + 10, y - 8, x + 15, y);
                Statement("gc_draw_style(\"stroked\");");
                Statement("gc_stroke_width(" + Num(w) + ");");
                Statement((i / 4) % 2 ? "gc_dash(0,2.000,1.000);" : "gc_dash(0,0.000,0.000);");
                Statement("move(" + Num(x) + "," + Num(y) + ");");
                Statement("curve(" + Num(x + 5) + "," + Num(y + 8) + "," + Num(x + 10) + "," +
                          Num(y - 8) + "," + Num(x + 15) + "," + Num(y) + ");");
                break;
            }
            case 2: // half-opaque circle
                RD_gc_draw_style(0);
                RD_gc_opacity_flat(0.6);
                RD_arc(x, y, 1 + rng.Next() * 5, 0, 6.283185308, 1);
                RD_end_edge(0);
                Statement("gc_draw_style(\"odd_even\");");
                Statement("gc_opacity(0.600);");
                Statement("arc_acw(" + Num(x) + "," + Num(y) + ",4.000,0.000,6.283);");
                Statement("close_edge();");
                break;
            default: // polygon
                RD_gc_draw_style(1);
                RD_move(x, y);
                RD_line(x + 6, y + 2);
                RD_line(x + 3, y + 7);
                RD_end_edge(0);
                Statement("gc_draw_style(\"nonzero_winding\");");
                Statement("move(" + Num(x) + "," + Num(y) + ");");
                Statement("line(" + Num(x + 6) + "," + Num(y + 2) + ");");
                Statement("line(" + Num(x + 3) + "," + Num(y + 7) + ");");
                Statement("close_edge();");
                break;
            }
            // Each path is laid over the page so far, so later ones cover earlier ones and the
            // composition grows one level deeper per path.
            page = RD_over(RD_draw(RD_path()), page);
            Statement("page:=draw(path());");
            // Put back only after the draw, so the 0.6 of a circle applies to that circle and the
            // next path starts opaque.
            RD_gc_opacity_flat(1);
            Statement("gc_opacity(1.000);");
        }
        RD_font font = RD_load_font("[font]Liberation Serif", 0);
        RD_gc_font(font, 0, 0);
        // The page is measured in millimetres: 10 points are 10 * 25.4 / 72, or 3.528.
        RD_gc_font_matrix(3.528, 0, 0, 3.528); // 10 points
        RD_gc_color_flat(0, 0, 0);
        Statement("auto FontObject=load_font(\"[font]Liberation Serif\");");
        Statement("gc_font(FontObject);");
        Statement("gc_font_matrix([struct]);");
        Statement("gc_font_scale(3.528);");
        Statement("gc_color(0.000,0.000,0.000);");
        const char* text = "The quick brown fox jumps over the lazy dog again ";
        for (int run = 0; run < kRuns; ++run) {
            uint16_t codes[kGlyphsPerRun];
            // One fewer than the glyphs, since an advance is the step from a glyph to the next and
            // the last needs none.
            float advances[kGlyphsPerRun - 1];
            std::string codeText, advanceText;
            for (int i = 0; i < kGlyphsPerRun; ++i) {
                codes[i] = static_cast<uint16_t>(text[i % 50]);
                if (i)
                    codeText += ',';
                codeText += std::to_string(codes[i]);
                if (i + 1 < kGlyphsPerRun) {
                    // The steps cycle through 1.6, 1.9 and 2.2 mm. The 49 of them add up to 92.8,
                    // which keeps a run within its 95 mm column.
                    advances[i] = 1.6f + 0.3f * (i % 3);
                    if (i)
                        advanceText += ' ';
                    advanceText += Num(advances[i]);
                }
            }
            // Two runs share a line, at x 10 and 105. The integer division gives both the same
            // height; the last line, for runs 98 and 99, is at 290 - 49 * 5.6 = 15.6.
            const double x = 10 + (run % 2) * 95, y = 290 - (run / 2) * 5.6;
            RD_move(x, y);
            page = RD_over(RD_draw(RD_wtext(codes, kGlyphsPerRun, advances, 0, 0)), page);
            Statement("move(" + Num(x) + "," + Num(y) + ");");
            Statement("ob[0]=draw(text([array " + codeText + "],\"" + advanceText + "\"));");
            Statement("page:=ob[0];");
        }
        script << "#]page\n#]document\n";
        return page;
    }
};

std::string Folder() {
    static const std::string folder = bench_support::MakeFolder("rdbench").string();
    return folder;
}

// The raster device must be registered under its name before a caller can choose it with
// RD_device, and the resolution is set ahead of that choice.
void Start(double dpi) {
    RD_reset();
    RD_init(0);
    RD_register_raster_output_device("bench", "screen", Open, Step, Row, Step, Step);
    RD_set_dev_param("resolution", nullptr, dpi);
}

// Builds the page once outside the loop, so only rendering is timed.
void DirectCalls(benchmark::State& state, bool glyphMasks) {
    const double dpi = static_cast<double>(state.range(0));
    Start(dpi);
    RD_device("bench", 0, 0, 0, 210, 297);
    PageBuilder builder;
    RD_gob page = builder.Build();
    rowsSeen = 0;
    rendara::SetGlyphMasks(glyphMasks);
    for (auto _ : state) {
        if (!RD_render(page))
            state.SkipWithError(RD_error());
    }
    // The switch is global; without this the benchmarks that follow would also run without the
    // kept masks.
    rendara::SetGlyphMasks(true);
    // The count runs over all iterations, so dividing gives rows per page; the height of A4 at 150
    // dpi is about 1,754.
    state.counters["rows"] = static_cast<double>(rowsSeen) / state.iterations();
    RD_reset();
}

void BM_DirectCalls(benchmark::State& state) {
    DirectCalls(state, true);
}

// The anchor of the kept glyph masks: the same page with cairo drawing every glyph run.
void BM_DirectCallsCairoGlyphs(benchmark::State& state) {
    DirectCalls(state, false);
}

void BM_BuildAndRender(benchmark::State& state) {
    const double dpi = static_cast<double>(state.range(0));
    Start(dpi);
    for (auto _ : state) {
        RD_set_dev_param("resolution", nullptr, dpi);
        RD_device("bench", 0, 0, 0, 210, 297);
        PageBuilder builder;
        if (!RD_render(builder.Build()))
            state.SkipWithError(RD_error());
    }
    RD_reset();
}

// Borrows the script text, which has to outlive the parse.
struct ScriptCursor {
    const std::string* text;
    size_t at = 0;
};
// Reads like fread: it returns whole items and 0 at the end. With 10 bytes left and items of 4, it
// copies 8 and returns 2. The item size must not be 0.
size_t ReadScript(void* destination, size_t size, size_t count, void* cursor) {
    auto* c = static_cast<ScriptCursor*>(cursor);
    const size_t n = std::min(size * count, c->text->size() - c->at) / size;
    std::memcpy(destination, c->text->data() + c->at, n * size);
    c->at += n * size;
    return n;
}

void BM_Script(benchmark::State& state) {
    const double dpi = static_cast<double>(state.range(0));
    Start(dpi);
    RD_device("bench", 0, 0, 0, 210, 297);
    PageBuilder builder;
    // Run only for the script text it leaves behind; the page it returns isn't used, and the work
    // lies outside the timing.
    builder.Build();
    const std::string script = builder.script.str();
    for (auto _ : state) {
        RD_set_dev_param("resolution", nullptr, dpi);
        // A new cursor for each pass starts the script from its beginning again.
        ScriptCursor cursor{&script};
        if (!RD_parse(ReadScript, nullptr, &cursor, nullptr, nullptr)) {
            state.SkipWithError(RD_error());
            break;
        }
    }
    RD_reset();
}

// The page written as PDF by the engine, once per run.
std::string PagePdf() {
    // The static initialiser runs once, so later calls just return the path. It resets the engine,
    // so it must not be called while another page is in use.
    static std::string file = [] {
        const std::string pdf = Folder() + "/page.pdf";
        RD_reset();
        RD_init(0);
        RD_set_dev_param("output_file", pdf.c_str(), 0);
        RD_device("pdf", 0, 0, 0, 210, 297);
        PageBuilder builder;
        RD_render(builder.Build());
        // Ends the document before the path is handed out, so pdftoppm finds a finished file.
        RD_end_document();
        RD_reset();
        return pdf;
    }();
    return file;
}

void BM_Pdftoppm(benchmark::State& state) {
    const std::string pdf = PagePdf();
    // The image goes to standard output and is thrown away, so no time is spent writing it to
    // disk.
    const std::string command =
        "pdftoppm -r " + std::to_string(state.range(0)) + " -singlefile '" + pdf + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("pdftoppm failed");
    }
}

void BM_WritePdf(benchmark::State& state) {
    Start(72);
    RD_set_dev_param("output_file", (Folder() + "/timed.pdf").c_str(), 0);
    RD_device("pdf", 0, 0, 0, 210, 297);
    PageBuilder builder;
    RD_gob page = builder.Build();
    for (auto _ : state)
        RD_render(page);
    // Ending the document falls after the loop: the figure covers rendering into the open PDF, not
    // finishing the file.
    RD_end_document();
    RD_reset();
}

} // namespace

BENCHMARK(BM_DirectCalls)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectCallsCairoGlyphs)
    ->Arg(150)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BuildAndRender)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Script)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time matters most here, because the work is done in a child process whose CPU time isn't
// counted as the benchmark's own.
BENCHMARK(BM_Pdftoppm)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
// pdftoppm at 10 dpi: mostly the cost of starting it and reading the file.
BENCHMARK(BM_Pdftoppm)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Folder() is evaluated for this call, so the folder exists before the first benchmark runs.
    return bench_support::RunThenRemoveFolder(argc, argv, Folder());
}
