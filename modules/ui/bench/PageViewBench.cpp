// One A4 page of 5,000 words in two columns in a page view at 100 % zoom on a 96 dpi screen,
// the view placed in the program's page scroll frame as the main window places it: the render
// the view runs after a paint (direct engine calls, tool mode 2), a repaint that only copies the
// image and draws the overlays, a scroll step (the view moved within its window while the
// scrolling flag is set), a zoom step (the frame and the view zoomed and resized as the main
// window does it: first the picture painted at the new size, as the window's event loop
// repaints it and then grabbed from the view, then the page rendered at it),
// and typing: a character inserted into the story, the story laid out again, its frames told
// as a re-layout tells them, and the page repainted with the new line breaks, once grabbed from
// the view and once as the window's event loop repaints it; each over the same rounds.
//
// Run: PageViewBench [ROUNDS]. Prints each part's median and its fastest and slowest round, in
// milliseconds, and the load average.

#include "ui/document/UI_ViewDocument.h"
#include "ui/views/UI_PageScrollFrame.h"
#include "ui/views/UI_PageView.h"

#include "BenchRounds.h" // bench/, the spread of timed rounds
#include "Book/Frames/FrameNode.h"
#include "Book/Items/IdNameRef.h"
#include "PageTesting/PageTesting.h"
#include "Text/TextPosition.h"
#include "Utility/UT_JobQueue.h"
#include "WindowsUtility/DeviceMetrics.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time of this thread: on a loaded machine the wall clock also counts the time
// other programs had the processor.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A part's rounds: wall-clock and processor milliseconds.
struct Rounds {
    std::vector<double> wall;
    std::vector<double> processor;
};

// Times from construction to each Lap.
class Stopwatch {
public:
    Stopwatch() : wall_(Clock::now()), processor_(ThreadMilliseconds()) {}
    void Lap(Rounds& into) const {
        into.wall.push_back(MillisecondsSince(wall_));
        into.processor.push_back(ThreadMilliseconds() - processor_);
    }

private:
    Clock::time_point wall_;
    double processor_;
};

// The document as the view asks it: nothing selected, plenty of memory.
class BenchDocument : public UI_ViewDocument {
public:
    bool IsAuthoring() const override { return false; }
    void UpdateAllViews(int32_t, UI_PageItemBox*) override {}
    void SetModifiedFlag() override {}
    bool PageCountChanged() override { return false; }
    PageFlowEntryInterface* GetPageFlow(PageFrame&, std::string_view) override { return nullptr; }
    ArticleFlowEntryInterface* NewStoryFor(PageItemInterface&, std::string_view) override {
        return nullptr;
    }
    PageItemInterface* GetSelectedItem() const override { return nullptr; }
    double GetPageWidth() const override { return 210000.0; }
    double GetPageHeight() const override { return 297000.0; }
    void SetScrolling(int32_t value) override { scrolling_ = value != 0; }
    bool IsScrolling() const override { return scrolling_; }
    bool IsLowMemory() const override { return false; }

private:
    bool scrolling_ = false;
};

void Print(const char* name, const Rounds& rounds) {
    const bench_support::Spread s = bench_support::SpreadOf(rounds.wall);
    const bench_support::Spread p = bench_support::SpreadOf(rounds.processor);
    std::printf("%-28s median %8.2f ms   fastest %8.2f   slowest %8.2f   processor median %8.2f "
                "slowest %8.2f\n",
                name, s.median, s.low, s.high, p.median, p.high);
}

QSize A4At(int percent) {
    const double pixelsPerMm = 96.0 / 25.4 * percent / 100.0;
    return QSize(static_cast<int>(210 * pixelsPerMm), static_cast<int>(297 * pixelsPerMm));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    page_testing::RegisterPageKinds();
    page_testing::PageSpec spec;
    spec.text = page_testing::Words(5000);
    spec.points = 4.5;
    spec.columnBottom = 12.0;
    spec.textOnly = true;
    page_testing::DemoPage page(spec);

    BenchDocument document;
    UT_JobQueue queue;
    // The window the view scrolls in: a screenful of the page, as the main window's frame holds
    // its page views.
    UI_PageScrollFrame frame(document);
    frame.resize(A4At(100).width() + 20, 700);
    QWidget pages(frame.viewport());
    UI_PageView view(0, document, queue, &pages);
    view.SetScreenMetrics(DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32));
    view.SetZoomPercent(100);
    view.SetToolMode(2);
    // Each render walks a root of its own that links the page's tree, as the program's do.
    view.SetPage(
        true,
        [&page] {
            auto root = std::make_unique<FrameNode>();
            (void)root->LinkNode(IdNameRef(), page.Root());
            return root;
        },
        nullptr);
    const auto layOut = [&](int percent) {
        // As the main window lays out its page views at a zoom.
        (void)frame.SetZoomPercent(percent);
        frame.SetScrollSizes(2100, 2970);
        pages.resize(A4At(percent));
        view.resize(A4At(percent));
    };
    layOut(100);
    frame.show();
    view.show();
    view.OnUpdate(17, nullptr);
    // The two columns of the story (15 to 195 mm across, 12 to 282 mm up), device pixels: a
    // re-layout invalidates each frame of the flow.
    const double pixelsPerMm = 96.0 / 25.4;
    const int pageHeight = A4At(100).height();
    const auto columnRect = [&](double left, double right) {
        return UT_IntRect{static_cast<int32_t>(left * pixelsPerMm),
                          pageHeight - static_cast<int32_t>(282 * pixelsPerMm),
                          static_cast<int32_t>(right * pixelsPerMm) + 1,
                          pageHeight - static_cast<int32_t>(12 * pixelsPerMm) + 1};
    };

    Rounds render;
    Rounds repaint;
    Rounds zoom;
    Rounds zoomFirst;
    Rounds zoomWindow;
    Rounds scroll;
    Rounds typing;
    Rounds typingWindow;
    const auto typeCharacter = [&] {
        Text& text = page.GetText();
        (void)text.PositionAt(text.Length() / 2).InsertString(u"x");
        (void)page.Story().Relayout();
        view.InvalidateRelaidOut(columnRect(15, 102));
        view.InvalidateRelaidOut(columnRect(108, 195));
        view.Mark();
    };
    for (int round = 0; round < rounds; ++round) {
        // The page changed: a paint posts the render, which runs right after it.
        view.OnUpdate(5, nullptr);
        auto start = std::make_unique<Stopwatch>();
        (void)view.grab();
        view.RunPostedRender();
        (void)view.grab();
        start->Lap(render);

        // Only the overlays changed: the image is copied, nothing rendered.
        view.OnUpdate(12, nullptr);
        start = std::make_unique<Stopwatch>();
        (void)view.grab();
        start->Lap(repaint);
        if (view.RenderPosted()) {
            std::fprintf(stderr, "a repaint rendered\n");
            return 1;
        }

        // A scroll step of 40 pixels down the page and back while the frame scrolls.
        start = std::make_unique<Stopwatch>();
        document.SetScrolling(1);
        pages.move(0, round % 2 == 0 ? -40 : 0);
        (void)frame.viewport()->grab();
        document.SetScrolling(0);
        start->Lap(scroll);

        // A character typed into the middle of the story: the view grabbed, then the window
        // repainted through its own event loop.
        start = std::make_unique<Stopwatch>();
        typeCharacter();
        (void)view.grab();
        view.RunPostedRender();
        (void)view.grab();
        start->Lap(typing);

        start = std::make_unique<Stopwatch>();
        typeCharacter();
        // The paint posts the render, which runs after it; the bands it changed are painted
        // once it is done.
        QApplication::processEvents();
        while (view.RenderPosted()) {
            QApplication::processEvents();
        }
        QApplication::processEvents();
        start->Lap(typingWindow);

        // A zoom step to 110 % and back: the first picture at the new size, then the render.
        start = std::make_unique<Stopwatch>();
        const int percent = round % 2 == 0 ? 110 : 100;
        (void)view.SetZoomPercent(percent);
        layOut(percent);
        QApplication::processEvents();
        start->Lap(zoomWindow);
        (void)view.grab();
        start->Lap(zoomFirst);
        view.RunPostedRender();
        (void)view.grab();
        start->Lap(zoom);
    }
    Print("render after paint", render);
    Print("repaint (scroll)", repaint);
    Print("zoom step, window repainted", zoomWindow);
    // The first zoom of the new view: the memory of its picture at the new size is the newest.
    std::printf("%-28s %8.2f ms\n", "  round 0", zoomWindow.wall.front());
    Print("zoom step, first picture", zoomFirst);
    Print("zoom step with render", zoom);
    Print("scroll step", scroll);
    Print("typing grabbed", typing);
    Print("typing, window repainted", typingWindow);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) {
        std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    }
    return 0;
}
