// Reads a story from arbitrary bytes: the pages of a section (a "ListSetRefs" record, whose
// frames hold the page flows), then a story record whose pairs name those pages. Every story
// read is written and read back to the same bytes, copied (the copy equal to it), walked, and
// its chain edited page by page; content moves from the copy into it.
// Readers must only ever return a status: no crash, no read out of bounds, no allocation beyond
// the input, no page flow left pointing at a story that is gone, and nothing left alive.

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/FlowSegment.h"
#include "Book/Items/CloneContext.h"
#include "Book/Sets/ListSetRefs.h"
#include "BookFuzzing.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/ImageHandlers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Whether any page flow of any frame of the pages names the story.
bool PagesNameStory(const ListSetRefs& pages, const void* story) {
    for (uint32_t p = 0; p < pages.GetCount(); ++p) {
        const PageFrameSet* set = pages.SetRefAt(p)->GetFrameSet();
        for (uint32_t f = 0; set != nullptr && f < set->GetCount(); ++f) {
            PageFrame* frame = set->FrameAt(f);
            if (frame == nullptr) {
                continue;
            }
            for (const auto& [name, flow] : frame->GetFlows()) {
                if (static_cast<const void*>(AsArticleFlowEntry(flow->GetArticleFlow())) == story) {
                    return true;
                }
            }
        }
    }
    return false;
}

// A frame of the story's chain that shows a range read with it shows a range of the story's text
// (or nothing, where the text has no marker of the serial stored).
void CheckFramesShowTheStory(const ArticleFlowEntry& story) {
    for (int32_t i = 0; i < story.FrameSource().SegmentCount(); ++i) {
        const TextPosition start = story.FrameSource().SegmentAt(i)->GetTextStart();
        if (start.IsValid() && start.GetText() != story.GetText()) {
            std::abort();
        }
    }
}

// The content's own records are not compared to the byte: an image's inline parts may take new
// ids when written again. A story with content writes its
// record again the same size, with the same characters; without content, the very same bytes.
// The story read back runs through the same frames and would take over the parts of the text
// they show, each a marker more in its text's record: the frames show nothing while it reads.
void CheckRoundTrip(ArticleFlowEntry& story) {
    const std::string first = StoredOrAbort(story);
    for (int32_t i = 0; i < story.FrameSource().SegmentCount(); ++i) {
        story.FrameSource().SegmentAt(i)->SetTextEnd(TextPosition());
    }
    ArticleFlowEntry back;
    coll::MemoryBinaryStream again(first);
    if (!back.ReadVersioned(again).IsOk() || !back.IsEqualTo(story) ||
        back.HasImage() != story.HasImage() || back.HasText() != story.HasText()) {
        std::abort();
    }
    const std::string second = StoredOrAbort(back);
    const bool sameText =
        !story.HasText() || back.GetText()->ToString() == story.GetText()->ToString();
    const bool same =
        story.HasContent() ? second.size() == first.size() && sameText : second == first;
    if (!same) {
        std::abort();
    }
}

void Exercise(ArticleFlowEntry& story, ListSetRefs& pages) {
    std::unique_ptr<ArticleFlowEntry> copy;
    {
        CloneContext context;
        copy = std::make_unique<ArticleFlowEntry>(story, context);
    }
    if (!copy->IsEqualTo(story) || story.MatchScore(*copy) != (story.IsPlaced() ? 1000 : 0)) {
        std::abort();
    }
    (void)story.RunsThroughTextFrames();
    (void)story.RunsThroughImageFrames();
    for (FlowPairIterator it(story.Pairs(), FlowPairIterator::Mode::WithPageFlow); it.Next();) {
        (void)it.Current()->HasFilledFlow();
    }
    FileName name;
    story.GetImageFileName(name);
    if (pages.GetCount() > 0) {
        SetRef& first = *pages.SetRefAt(0);
        SetRef& last = *pages.SetRefAt(pages.GetCount() - 1);
        (void)story.InsertPairAfterPage(first, last);
        for (uint32_t p = 0; p < pages.GetCount(); ++p) {
            std::unique_ptr<FlowLinkRecord> record;
            (void)story.RemovePairOfPage(*pages.SetRefAt(p), record);
        }
    }
    (void)story.TakeOverContentFrom(*copy);
    const void* gone = copy.get();
    copy.reset();
    if (PagesNameStory(pages, gone)) {
        std::abort();
    }
}

void ReadStory(coll::BinaryInStream& in, StoredTextUse use) {
    ListSetRefs pages;
    if (!pages.ReadVersioned(in).IsOk()) {
        return;
    }
    auto story = std::make_unique<ArticleFlowEntry>();
    story->SetStoredTextUse(use);
    if (story->ReadVersioned(in).IsOk()) {
        CheckFramesShowTheStory(*story);
        CheckRoundTrip(*story);
        Exercise(*story, pages);
    }
    const void* gone = story.get();
    story.reset();
    if (PagesNameStory(pages, gone)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterBookKindsOnce();
    RegisterImageHandlerKinds();
    coll::MemoryBinaryStream in(std::string_view(reinterpret_cast<const char*>(data), size));
    // Records older than 1.0 carry the text in the story's own record; the input's length
    // decides whether a cleared book's fresh copy of it is taken.
    ReadStory(in, size % 2 == 0 ? StoredTextUse::Keep : StoredTextUse::FreshCopy);
    ObjectRegistry::ResetAllForTest();
    return 0;
}
