// Saving and opening a whole book of 1,000 pages, beside a plain copy of the saved file. Every
// page shows one frame holding a text frame of the book's one story (about 5,100 characters of
// it, in "Normal"), an image frame and a group of two rectangles; the book is made with the
// workspace's own operations and its story laid out before it is saved.
//
// Each round saves a book made afresh into a new compound file (the book is in memory already,
// as when an open book is saved), opens the file into a cleared workspace, and copies the file
// with read, write and a sync of the copy (the least the same bytes cost; the save syncs its
// file too); the copy goes first in every other round, and every step starts with no unwritten
// data pending. The counters and the summary printed after the run give, for each step, the
// median of the rounds in milliseconds, their spread (slowest less fastest, as a share of the
// median), the ratio to the copy (our time / the copy's), the processor time (which a busy
// machine sways less than the wall time), the highest resident size on the way above the size
// before the step, and the resident size after it above that. The folder is QM_BENCH_DIR when
// set, else the system's temporary folder.

#include "BenchSupport.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sections/Page.h"
#include "FileStorage/ObjectRegistry.h"
#include "FileStorage/StructuredStorage.h"
#include "Graphic/ImageHandlers.h"
#include "Shape/ShapeKinds.h"
#include "Style/StyleRegistration.h"
#include "Text/Text.h"
#include "Typesetter/TypesetterEngines.h"
#include "Typesetter/TypesettingAttributes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <source_location>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 1000;
constexpr size_t kCharacters = 5'120'000;
constexpr double kMm = 1000.0;
constexpr int kRounds = 7;

using Clock = std::chrono::steady_clock;

std::filesystem::path Folder() {
    static const std::filesystem::path folder = bench_support::MakeFolder("book-bench");
    return folder;
}

// Stops the run when a step of making, saving or opening the book failed.
void Check(bool condition, std::source_location where = std::source_location::current()) {
    if (!condition) {
        std::fprintf(stderr, "failed at line %u\n", static_cast<unsigned>(where.line()));
        std::abort();
    }
}

// Words of 2 to 9 letters in paragraphs of about 100 words.
std::u16string Words(size_t characters) {
    return bench_support::Words(characters, 45, 100);
}

FrameItem& Framed(FrameItem& item, const RealRect& rect) {
    Check(item.SetShape(RectangleShape(rect)));
    return item;
}

ShapeItem& Box(double x, double y) {
    return *new ShapeItem(
        std::make_unique<RectangleShape>(RealRect(x, y, x + 20 * kMm, y + 10 * kMm)));
}

// A page frame of an A4 page: the story's text frame, an image frame of a flow of its own and
// a group of two rectangles at the foot.
PageFrame& NewPageFrame() {
    auto& frame = *new PageFrame;
    Check(frame.AddFlow(std::make_unique<PageFlowEntry>("story")).IsOk());
    Check(frame.AddFlow(std::make_unique<PageFlowEntry>("picture")).IsOk());
    Check(frame
              .AddFrameToFlowByName(
                  Framed(*new TextFrameItem, RealRect(20 * kMm, 60 * kMm, 190 * kMm, 260 * kMm)),
                  "story", -1)
              .IsOk());
    Check(frame
              .AddFrameToFlowByName(
                  Framed(*new ImageFrameItem, RealRect(20 * kMm, 20 * kMm, 80 * kMm, 55 * kMm)),
                  "picture", -1)
              .IsOk());
    ShapeItem& a = Box(20 * kMm, 270 * kMm);
    ShapeItem& b = Box(50 * kMm, 270 * kMm);
    auto& group = *new GroupItem;
    for (PageItem* item :
         {static_cast<PageItem*>(&a), static_cast<PageItem*>(&b), static_cast<PageItem*>(&group)}) {
        Check(frame.AddItem(*item).IsOk());
    }
    Check(frame.AddToGroup(group, a, -1).IsOk());
    Check(frame.AddToGroup(group, b, -1).IsOk());
    return frame;
}

// The book: one section of kPages pages, its story through every page and laid out.
std::unique_ptr<BookWorkspace> MakeBook() {
    auto book = CreateBookWorkspace("Bench");
    auto* section = new PageBundle("Body");
    for (int i = 0; i < kPages; ++i) {
        auto* set = new PageFrameSet;
        set->AddFrame(NewPageFrame(), -1);
        section->AddFrameSet(*set, -1);
    }
    Check(book->InsertBundle(*section, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
    auto article = std::make_unique<ArticleEntry>("Main");
    auto flow = std::make_unique<ArticleFlowEntry>("story");
    ArticleFlowEntry& story = *flow;
    for (size_t i = 0; i < section->GetSetRefCount(); ++i) {
        Check(story.AddFlowPair(*section->GetSetRefAt(i), "story", -1).IsOk());
    }
    Check(article->AddFlow(std::move(flow)).IsOk());
    Check(section->AddArticle(std::move(article)).IsOk());
    (void)story.SetText(std::make_unique<Text>(Words(kCharacters)));
    return book;
}

ArticleFlowEntry* Story(BookWorkspace& book) {
    PageBundle* section = book.GetSections()->At(0);
    ArticleEntry* article = section != nullptr ? section->GetArticles().At(0) : nullptr;
    return article != nullptr ? article->FindFlow("story") : nullptr;
}

// The story's text frames that show some of its text.
int FramesWithText(BookWorkspace& book) {
    const ArticleFlowEntry* story = Story(book);
    if (story == nullptr) {
        return 0;
    }
    int shown = 0;
    for (int32_t i = 0; i < story->FrameSource().SegmentCount(); ++i) {
        const TextPosition end = story->FrameSource().SegmentAt(i)->GetTextEnd();
        shown += end.IsValid() && end.GetText() == story->GetText() ? 1 : 0;
    }
    return shown;
}

std::string BookPath() {
    return (Folder() / "book.qmk").string();
}

void Save(BookWorkspace& book, const std::string& path) {
    StructuredStorage root(FileName(path), StorageModeCreateReadWrite);
    Check(root.IsOk());
    Check(book.SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk());
    Check(root.Commit().IsOk());
}

void Open(BookWorkspace& book, const std::string& path) {
    book.Initialise();
    StructuredStorage root(FileName(path), StorageModeRead);
    Check(root.IsOk());
    Check(book.LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
}

// Copies the file as the save writes one: read and write in pieces of 1 MB, then a sync.
void Copy(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(in >= 0 && out >= 0);
    std::vector<char> buffer(1 << 20);
    for (ssize_t n = 0; (n = ::read(in, buffer.data(), buffer.size())) > 0;) {
        Check(::write(out, buffer.data(), static_cast<size_t>(n)) == n);
    }
    Check(::fsync(out) == 0);
    ::close(in);
    ::close(out);
}

// The processor time the process has taken so far: beside the wall time, a figure that other
// programs running on the machine sway less.
double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One step of a round: its wall and processor time, the highest resident size on the way above
// the size before it, and the resident size after it above the size before it.
struct Step {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakBytes = 0;
    double keptBytes = 0;
};

template <class Run>
Step Measure(Run run) {
    ::sync();
    ::malloc_trim(0);
    bench_support::ResetPeakResident();
    const auto before = static_cast<double>(bench_support::StatusBytes("VmRSS"));
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    run();
    Step step;
    step.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    step.cpuSeconds = CpuSeconds() - cpuStart;
    step.peakBytes = static_cast<double>(bench_support::StatusBytes("VmHWM")) - before;
    step.keptBytes = static_cast<double>(bench_support::StatusBytes("VmRSS")) - before;
    return step;
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double Spread(const std::vector<double>& values) {
    const auto [low, high] = std::ranges::minmax(values);
    return (high - low) / Median(values);
}

// The figures of one step over the rounds as counters, and as a line of the summary printed
// after the run.
void Report(benchmark::State& state, const std::string& name, const std::vector<Step>& steps,
            const std::vector<Step>& copies) {
    std::vector<double> seconds, cpu, peaks, kept, ratios;
    for (size_t i = 0; i < steps.size(); ++i) {
        seconds.push_back(steps[i].seconds);
        cpu.push_back(steps[i].cpuSeconds);
        peaks.push_back(steps[i].peakBytes);
        kept.push_back(steps[i].keptBytes);
        ratios.push_back(steps[i].seconds / copies[i].seconds);
    }
    state.counters[name + "_ms"] = 1e3 * Median(seconds);
    state.counters[name + "_spread"] = Spread(seconds);
    state.counters[name + "_cpu_ms"] = 1e3 * Median(cpu);
    state.counters[name + "_per_copy"] = Median(ratios);
    state.counters[name + "_peak_MB"] = Median(peaks) / 1e6;
    state.counters[name + "_kept_MB"] = Median(kept) / 1e6;
    std::printf("%-5s %8.1f ms  spread %5.1f%%  %6.2f x copy  cpu %8.1f ms  peak %6.1f MB  kept "
                "%6.1f MB\n",
                name.c_str(), 1e3 * Median(seconds), 1e2 * Spread(seconds), Median(ratios),
                1e3 * Median(cpu), Median(peaks) / 1e6, Median(kept) / 1e6);
}

void BM_SaveAndOpenAgainstCopy(benchmark::State& state) {
    RegisterStyleKinds();
    RegisterTypesettingKind();
    RegisterShapeKinds();
    RegisterAllPageItemKinds();
    RegisterImageHandlerKinds();
    const std::string path = BookPath();
    const std::string copy = (Folder() / "copy.qmk").string();
    int shown = 0;
    {
        std::unique_ptr<BookWorkspace> first = MakeBook();
        shown = FramesWithText(*first);
        Save(*first, path); // for the copy of the first round, which goes first
    }
    auto opened = CreateBookWorkspace();
    std::vector<Step> saves, copies, opens;
    for (auto _ : state) {
        // A saved book keeps its file, and a book is opened while no other book holds its
        // sections: each round saves a book made afresh and lets go of it before the open.
        opened->Initialise();
        std::unique_ptr<BookWorkspace> saved = MakeBook();
        const bool copyFirst = saves.size() % 2 == 1;
        Step copied;
        if (copyFirst) {
            copied = Measure([&] { Copy(path, copy); });
        }
        saves.push_back(Measure([&] { Save(*saved, path); }));
        saved.reset();
        opens.push_back(Measure([&] { Open(*opened, path); }));
        if (!copyFirst) {
            copied = Measure([&] { Copy(path, copy); });
        }
        copies.push_back(copied);
        state.SetIterationTime(saves.back().seconds + opens.back().seconds);
    }
    // The book opened is the book saved: its frames show the story's text as they did, and the
    // story, laid out again, fills the same frames.
    ArticleFlowEntry* story = Story(*opened);
    Check(opened->GetPageCount() == kPages && story != nullptr);
    Check(FramesWithText(*opened) == shown);
    const auto start = Clock::now();
    (void)story->Relayout();
    state.counters["layout_after_open_ms"] =
        1e3 * std::chrono::duration<double>(Clock::now() - start).count();
    Check(FramesWithText(*opened) == shown);
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    std::printf("\n%d pages, %d frames showing text, file %.1f MB, %zu rounds (medians)\n", kPages,
                shown, fileBytes / 1e6, copies.size());
    Report(state, "save", saves, copies);
    Report(state, "open", opens, copies);
    Report(state, "copy", copies, copies);
    std::printf("story laid out again after the open: %.1f ms\n\n",
                state.counters["layout_after_open_ms"].value);
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["pages"] = kPages;
    state.counters["frames_with_text"] = shown;
    opened.reset();
    ReleaseTypesetterEngines();
    SetCurrentPalette(nullptr);
    ObjectRegistry::ResetAllForTest();
}

BENCHMARK(BM_SaveAndOpenAgainstCopy)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return bench_support::RunThenRemoveFolder(argc, argv, Folder());
}
