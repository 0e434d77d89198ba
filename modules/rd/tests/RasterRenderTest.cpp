// The engine session and its raster target: rows into the bitmap and bands to the window, the
// image rectangle, the script reader, and background render tasks that finish, fail, are
// cancelled or meet the program quitting.

#include "BasicTesting/TempFolder.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Items/IdNameRef.h"
#include "FileStorage/ObjectRegistry.h"
#include "PageTesting/PageTesting.h"
#include "Rendara/Rendara.h"
#include "Utility/UT_EventPump.h"
#include "Utility/UT_JobQueue.h"
#include "UtilityTesting/FakeApplication.h"
#include "rd/BackgroundRenderTask.h"
#include "rd/EngineSession.h"
#include "rd/RasterTarget.h"
#include "rd/ScriptRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace page_testing;

// A window that keeps the bands it is shown.
class BandWindow : public WU_RasterTarget, public RenderViewWindow {
public:
    // Keeps the destination only, in order of arrival; the band's pixels are dropped, so tests on
    // the window can check where bands land but not what they show.
    void StretchBand(const UT_IntRect& destination, const WU_DibBand&) override {
        bands.push_back(destination);
    }
    // Hands out the window itself as the target, so every band drawn on the DC ends up in `bands`.
    // The counts here and in ReleaseDC let a test check that each DC taken was given back.
    WU_RasterTarget* GetDC() override {
        ++taken;
        return this;
    }
    void ReleaseDC(WU_RasterTarget*) override { ++released; }
    void InvalidateWithoutErase() override { ++invalidated; }
    // A root of the task's own that links the page's tree.
    std::unique_ptr<FrameNode> RenderedFrameTree() override {
        // Without a root there is no tree to render, and the caller gets null instead of an empty
        // node.
        if (root == nullptr) {
            return nullptr;
        }
        // A new owner on each call: the caller may destroy it with the task while the page's root
        // stays with the page and can be rendered again by the next case.
        auto own = std::make_unique<FrameNode>();
        (void)own->LinkNode(IdNameRef(), *root);
        return own;
    }
    const CombinationTable* RenderedCombinations() override { return nullptr; }

    // Not owned. A test sets it before the task runs and keeps the tree alive until the task is
    // done.
    FrameNode* root = nullptr;
    std::vector<UT_IntRect> bands;
    int taken = 0;
    int released = 0;
    int invalidated = 0;
};

class RasterRenderTest : public ::testing::Test {
protected:
    // The engine and the session both keep state between tests, so both are reset before the page
    // kinds are registered.
    void SetUp() override {
        RD_reset();
        EngineSession::ResetForTesting();
        RegisterPageKinds();
    }
    // Quitting and the registered kinds are program-wide: left as they are, a test that quits
    // would stop the renders of the tests after it.
    void TearDown() override {
        UT_ResetQuittingForTesting();
        ObjectRegistry::ResetAllForTest();
    }
};

// Each band the engine renders reaches the window once, whole: by default the page is one band;
// a target that asks for fewer rows at a time gets its bands of that height and the last short.
TEST_F(RasterRenderTest, EachRenderedBandGoesToTheWindowOnce) {
    struct Case {
        int32_t bandRows;
        std::vector<UT_IntRect> expected;
    };
    // Right and bottom edges are exclusive. 25 rows in bands of 10 give rows 0 to 10, 10 to 20 and
    // a last band of five, 20 to 25; a height of 0 leaves the page whole.
    const std::vector<Case> cases{
        {0, {{0, 0, 30, 25}}},
        {10, {{0, 0, 30, 10}, {0, 10, 30, 20}, {0, 20, 30, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bandRows);
        WU_Dib bitmap(30, 25, 24);
        BandWindow window;
        RasterTarget target;
        target.SetSource(&bitmap);
        target.SetDC(&window);
        target.SetScale(1, 1);
        target.SetBandRows(c.bandRows);
        std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForView(
            &target, nullptr, 0, MeasureUnit(MeasureUnit::Millimetre));
        renderer->BeginRaster();
        // Nothing is drawn between the reset and the render. An empty page still delivers all its
        // rows, which is all this test needs.
        ASSERT_EQ(renderer->ResetObjects(), 1);
        ASSERT_EQ(renderer->FinishAndRender(), 1) << renderer->ErrorText();
        EXPECT_EQ(target.PendingRows(), 0);
        EXPECT_EQ(window.bands, c.expected);
    }
}

TEST_F(RasterRenderTest, TheImageRectangleGrowsAndStaysInsideTheBitmap) {
    struct Case {
        const char* name;
        int bits;
        std::vector<UT_IntRect> added;
        UT_IntRect expected;
    };
    // Traced on the 20 x 20 bitmap: at 4 bits two pixels share a byte, so 3 to 9 widens to 2 to
    // 10. The union takes the smaller left and top and the larger right and bottom, {3, 1, 12, 8}.
    // {-5, 10, 50, 30} is cut to {0, 10, 20, 20}.
    const Case cases[] = {
        {"the first rectangle is taken as it is", 24, {{3, 4, 9, 8}}, {3, 4, 9, 8}},
        {"at 4 bits an odd left edge moves left to even", 4, {{3, 4, 9, 8}}, {2, 4, 10, 8}},
        {"a later one unites", 24, {{3, 4, 9, 8}, {10, 1, 12, 5}}, {3, 1, 12, 8}},
        {"a part outside the bitmap is cut off", 24, {{-5, 10, 50, 30}}, {0, 10, 20, 20}},
        {"a rectangle outside adds nothing", 24, {{3, 4, 9, 8}, {30, 30, 40, 40}}, {3, 4, 9, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WU_Dib bitmap(20, 20, c.bits);
        RasterTarget target;
        target.SetSource(&bitmap);
        target.ClearRect();
        for (const UT_IntRect& rect : c.added) {
            target.AddUpdateRect(rect);
        }
        EXPECT_EQ(target.GetImageRect(), c.expected);
        // Naming an area does not count as rendered rows: nothing waits to be shown until a band
        // is written.
        EXPECT_EQ(target.PendingRows(), 0);
    }
}

TEST_F(RasterRenderTest, RowsBelowTheImageAreNotWritten) {
    WU_Dib bitmap(4, 4, 24);
    RasterTarget target;
    target.SetSource(&bitmap);
    target.ClearRect();
    // The image covers bitmap rows 1 and 2, as the bottom edge 3 is exclusive.
    target.AddUpdateRect({0, 1, 4, 3});
    // Three rows of black, 4 pixels of 4 bytes and 4 bytes of padding each.
    const std::vector<uint8_t> black(3 * 20, 0);
    // Band rows count from the top of the image, not of the bitmap: rows 0 and 1 land in bitmap
    // rows 1 and 2, and the third is dropped. The result is the number of rows written.
    EXPECT_EQ(target.WriteBand(0, 3, black.data(), 20), 2);
    // Row 2 of the image would be bitmap row 3, below the rectangle, so none is written and that
    // row keeps its white.
    EXPECT_EQ(target.WriteBand(2, 1, black.data(), 20), 0);
    EXPECT_EQ(Grey(bitmap, 0, 2), 0);
    EXPECT_EQ(Grey(bitmap, 0, 3), 255);
}

TEST_F(RasterRenderTest, TheScriptReaderPadsOnlyTheLastElement) {
    // Ten characters read as elements of four bytes, two at a time: the first call takes eight,
    // the second finds only "89" and fills its element with two zero bytes, the third is at the
    // end and returns 0.
    ScriptCursor cursor{"0123456789"};
    char out[8];
    // The filler shows which bytes a call touched; after the short read out[4] must still hold it,
    // because a second element was never begun.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(ReadScriptCursor(out, 4, 2, &cursor), 2u);
    EXPECT_EQ(std::string(out, 8), "01234567");
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(ReadScriptCursor(out, 4, 2, &cursor), 1u);
    EXPECT_EQ(std::string(out, 4), std::string("89\0\0", 4));
    EXPECT_EQ(out[4], '#');
    EXPECT_EQ(ReadScriptCursor(out, 4, 2, &cursor), 0u);
}

// Events that arrive while a task renders: the first cancels the task or asks to quit.
class InterruptingPump : public UT_EventPump {
public:
    enum class Act { Cancel, Quit };
    // Installs itself for its own lifetime and puts the previous pump back when destroyed. It
    // holds the queue by reference, so the queue has to outlive it.
    InterruptingPump(UT_JobQueue& queue, Act act) : queue_(queue), act_(act) {
        previous_ = UT_InstallEventPump(this);
    }
    ~InterruptingPump() override { UT_InstallEventPump(previous_); }
    // One event is pending until the first dispatch, so the interruption happens exactly once.
    bool HasPendingEvent() override { return !done_; }
    std::optional<int> DispatchNext() override {
        done_ = true;
        if (act_ == Act::Quit) {
            // A value ends the program with that exit code; an empty result, as after a cancel,
            // means that the program goes on.
            return 0;
        }
        (void)queue_.CancelCurrent();
        return std::nullopt;
    }
    void PostQuit(int) override {}

private:
    UT_JobQueue& queue_;
    Act act_;
    bool done_ = false;
    UT_EventPump* previous_ = nullptr;
};

TEST_F(RasterRenderTest, ATaskThatIsStoppedShowsNoErrorAndLeavesTheWindow) {
    struct Case {
        const char* name;
        std::optional<InterruptingPump::Act> act;
        bool direct;
        bool ok;
    };
    // Both routes finish normally once; the two interruptions differ in cause but must end with
    // the same status and the same untouched window.
    const Case cases[] = {
        {"a finished render, direct", std::nullopt, true, true},
        {"a finished render, by script", std::nullopt, false, true},
        {"cancelled while rendering", InterruptingPump::Act::Cancel, false, false},
        {"the program quits while rendering", InterruptingPump::Act::Quit, true, false},
    };
    PageSpec spec;
    spec.text = Words(30);
    spec.textOnly = true;
    DemoPage page(spec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UT_ResetQuittingForTesting();
        FakeApplication application;
        // An A4 page at one pixel a millimetre, matching the scale of 1 set below.
        WU_Dib bitmap(210, 297, 24);
        BandWindow window;
        RasterTarget target;
        target.SetSource(&bitmap);
        target.SetScale(1, 1);
        UT_JobQueue queue;
        target.SetJobQueue(&queue);
        // Declared after the queue so that it is destroyed first. It stays empty for the cases
        // that finish, which then run with no event arriving.
        std::optional<InterruptingPump> pump;
        if (c.act) {
            pump.emplace(queue, *c.act);
        }
        window.root = &page.Root();
        auto task = std::make_unique<BackgroundRenderTask>(
            target, &window, 0, c.direct, MeasureUnit(MeasureUnit::Millimetre), nullptr);
        // Makes a finished task invalidate the window once, so that the count of 0 for a stopped
        // one below means something.
        task->SetInvalidateWhenDone(true);
        queue.Add(std::move(task));
        const UT_TypedError status = queue.RunAll();
        EXPECT_EQ(status.IsOk(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(status, UT_UtilityError(UT_UtilityError::NotRun));
        }
        EXPECT_TRUE(application.boxes.empty());
        EXPECT_EQ(window.invalidated, c.ok ? 1 : 0);
        // The pump stops the render at its first row: nothing reaches the window.
        EXPECT_EQ(window.bands.empty(), !c.ok);
        // Holds for every case: a stopped render has to return its DC as well.
        EXPECT_EQ(window.released, window.taken);
        // The rendered text reached the bitmap unless the render stopped at once.
        if (c.ok) {
            // A blank bitmap is white with a mean of 255, so any drawn text brings the mean below
            // it.
            EXPECT_LT(MeanGrey(bitmap), 255.0);
        }
    }
}

TEST_F(RasterRenderTest, WithTheMemoryPreferenceOffATaskRendersFromAFileItRemoves) {
    const test_support::TempFolder runtime("qmrt");
    const std::filesystem::path folder = runtime.Path();
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // A copy, since the pointer from getenv may no longer be valid once setenv changes the
    // variable. Later `saved` is only compared with null, to tell an unset variable from an empty
    // one.
    const std::string savedValue = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // A setting shared by all tasks, put back to true at the end. The checks in between are
    // EXPECTs, which do not return early, so the restoring lines run even when one fails.
    BackgroundRenderTask::SetUseMemoryBuffer(false);

    // Files in the folder while the rows come.
    struct FolderWatch : BandWindow {
        std::filesystem::path folder;
        size_t seen = 0;
        void StretchBand(const UT_IntRect& destination, const WU_DibBand& band) override {
            BandWindow::StretchBand(destination, band);
            // Counts the entries while a band is being shown, when the render is still under way,
            // and keeps the highest count of all bands.
            seen = std::max<size_t>(seen, std::distance(std::filesystem::directory_iterator(folder),
                                                        std::filesystem::directory_iterator()));
        }
    } window;
    window.folder = folder;
    WU_Dib bitmap(50, 50, 24);
    RasterTarget target;
    target.SetSource(&bitmap);
    target.SetScale(1, 1);
    FrameNode root;
    window.root = &root;
    // Not direct, so the page goes through a script; with the memory buffer off that script has to
    // lie in a file.
    BackgroundRenderTask task(target, &window, 0, false, MeasureUnit(MeasureUnit::Millimetre),
                              nullptr);
    EXPECT_TRUE(task.Run().IsOk());
    // One file during the render and none after it: the task removes what it wrote.
    EXPECT_EQ(window.seen, 1u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    BackgroundRenderTask::SetUseMemoryBuffer(true);
    if (saved != nullptr) {
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}

TEST_F(RasterRenderTest, AnEngineFailureIsShownWithTheEnginesText) {
    FakeApplication application;
    // %1 marks the place for the engine's own text.
    application.strings[BackgroundRenderTask::kEngineErrorMessage] = "Rendering failed: %1";
    BandWindow window;
    RasterTarget target; // wider than the engine renders
    target.AddUpdateRect({0, 0, 40000, 10});
    target.SetScale(1, 1);
    FrameNode root;
    window.root = &root;
    BackgroundRenderTask task(target, &window, 0, true, MeasureUnit(MeasureUnit::Millimetre),
                              nullptr);
    // The same status as for a stopped task; what sets a failure apart is the message box.
    EXPECT_EQ(task.Run(), UT_UtilityError(UT_UtilityError::NotRun));
    ASSERT_EQ(application.boxes.size(), 1u);
    EXPECT_NE(application.boxes[0].text.find("Rendering failed: "), std::string::npos);
    EXPECT_GT(application.boxes[0].text.size(), std::string("Rendering failed: ").size());
    EXPECT_EQ(window.invalidated, 0);
    // The failure comes after the DC was taken, and it still goes back exactly once.
    EXPECT_EQ(window.released, 1);
}

} // namespace
