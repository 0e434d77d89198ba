// Reads the page flows of a page frame from arbitrary bytes: an item list (the frames, held
// inline), then a "PageFlow" record whose segments refer to those frames. Every flow read is
// then laid out line by line through its segments, copied with its frames, written and read
// back to the same bytes, and its frames moved between flows.
// Readers must only ever return a status: no crash, no read out of bounds, no allocation beyond
// the input, no frame left naming a flow that is gone, and nothing left alive.

#include "Book/Flows/PageFlow.h"
#include "Book/Flows/PageFlowCursors.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/ListPageItems.h"
#include "BookFuzzing.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"
#include "Shape/Shape.h"
#include "Style/StyleRegistration.h"
#include "Text/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kLines = 4;

void LayOut(PageFlowEntry& flow, Text& text) {
    PageFlowSegmentCursor segments(&flow);
    for (int n = 0; segments.Next(); ++n) {
        FlowSegment& segment = *segments.CurrentSegment();
        (void)segment.GetBounds();
        segment.Prepare();
        segment.SetTextStart(text.PositionAt(0));
        for (int line = 0; line < kLines; ++line) {
            (void)segment.LineOutlines(line * 10.0, 1000.0);
        }
        segment.SetTextEnd(n % 2 == 0 ? text.PositionAt(2) : TextPosition());
    }
    flow.MoveTextTo(text);
}

// Every frame of the list leaves its flow and joins the first flow at the front; the flows
// that are left empty go.
void Rechain(PageFlow& flows, ListPageItems& items) {
    PageFlowEntry* first = flows.begin() != flows.end() ? flows.begin()->second.get() : nullptr;
    if (first == nullptr) {
        return;
    }
    for (size_t i = 0; i < items.Count(); ++i) {
        if (PageItem* item = items.ItemAt(i)) {
            (void)first->AddItem(*item, 1);
        }
    }
    PageFlow empty;
    (void)flows.MoveEmptyFlows(empty);
}

void Check(const ListPageItems& items, const PageFlow& flows) {
    for (size_t i = 0; i < items.Count(); ++i) {
        PageItem* item = items.ItemAt(i);
        FrameItem* frame = item != nullptr ? item->GetFrameItem() : nullptr;
        PageFlowEntry* flow = frame != nullptr ? PageFlowEntry::Holding(*frame) : nullptr;
        if (flow != nullptr && flows.FindByName(flow->GetName()) != flow) {
            std::abort();
        }
    }
}

void ReadFlows(coll::BinaryInStream& in) {
    ListPageItems items;
    PageFlow flows;
    {
        // The items and the flows are read as the page frame's record reads them: in one read,
        // where a stored id names one object.
        const PersistentReadSession read;
        if (!items.ReadVersioned(in).IsOk()) {
            return;
        }
        if (!flows.ReadVersioned(in).IsOk()) {
            Check(items, flows);
            return;
        }
    }
    Check(items, flows);
    Text text(u"text");
    for (const auto& [name, flow] : flows) {
        LayOut(*flow, text);
    }

    const std::string first = StoredOrAbort(flows);
    {
        PageFlow back;
        coll::MemoryBinaryStream again(first);
        if (!back.ReadVersioned(again).IsOk() || StoredOrAbort(back) != first) {
            std::abort();
        }
    }
    // The copies outlive the context that made them, as in the book.
    std::unique_ptr<ListPageItems> copiedItems;
    std::unique_ptr<PageFlow> copied;
    {
        CloneContext context;
        copiedItems = std::make_unique<ListPageItems>(nullptr, items, context);
        copied = std::make_unique<PageFlow>(flows, context);
    }
    Check(*copiedItems, *copied);
    (void)copied->Equals(flows);
    copied.reset();
    copiedItems.reset();
    Rechain(flows, items);
    Check(items, flows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterBookKindsOnce();
    coll::MemoryBinaryStream in(std::string_view(reinterpret_cast<const char*>(data), size));
    ReadFlows(in);
    ObjectRegistry::ResetAllForTest();
    return 0;
}
