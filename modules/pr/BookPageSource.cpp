#include "pr/BookPageSource.h"

#include "Book/BookWorkspace/BookWorkspaceInterface.h"
#include "Book/Frames/CallbackBinding.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Sections/Page.h"
#include "rd/EnginePageRenderer.h"
#include "rd/OutputDevice.h"

BookPageSource::BookPageSource(BookWorkspaceInterface& book, const MeasureUnit& unit)
    : book_(book), combinations_(book.GetDefinitions()), unit_(unit) {}

void BookPageSource::DrawPage(OutputDevice& device, int32_t page, const PrintPageQuality& quality) {
    Page* drawn = book_.GetPage(page);
    if (drawn == nullptr) {
        return;
    }
    {
        EnginePageRenderer renderer(device, &combinations_, quality.xResolution,
                                    quality.yResolution, unit_);
        renderer.SetSkipPage(true);
        renderer.SetDisplayQuality(quality.displayQuality);
        renderer.SetShapesForImages(quality.draft);
        renderer.SetOutlinesForRectangles(quality.draft);
        // A renderer that writes no page blocks has nothing to render and answers 0; what it
        // wrote shows in the job's status.
        // A tree of its own: a message shown while it draws lets other renders of the page run.
        const std::unique_ptr<FrameNode> tree = drawn->ComposeFrameTree(true);
        (void)CallbackBinding(*tree, renderer).IsReady();
    }
    // The table is this source's: the job's device must not keep it.
    device.SetCombinationTable(nullptr);
}
