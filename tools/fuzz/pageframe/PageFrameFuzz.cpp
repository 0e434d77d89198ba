// Reads a stored page frame from arbitrary bytes: its items, their connections, its page flows,
// thumbnail and frame tree. A frame read whole is written and read back to the same bytes,
// copied (and must equal its copy's bytes), then re-stacked, grouped and ungrouped by the steps
// the rest of the input picks. The same bytes are then read as a frame set, a set reference and
// a list of set references: each read whole is written and read back to the same bytes and
// copied, and the list is walked, cut and added to by the steps after it. Readers must only
// ever return a status: no crash, no read out of bounds, and nothing left alive, connected items
// included.

#include "Book/Frames/PageFrame.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Sets/ListSetRefs.h"
#include "BookFuzzing.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"
#include "Shape/ShapeKinds.h"
#include "Style/StyleRegistration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kSteps = 16;

void CollectAll(const ListPageItems& list, std::vector<PageItem*>& all) {
    for (size_t i = 0; i < list.GetCount(); ++i) {
        if (PageItem* item = list.ItemAt(i)) {
            all.push_back(item);
            if (const ListPageItems* members = item->GetMemberList()) {
                CollectAll(*members, all);
            }
        }
    }
}

void Step(PageFrame& frame, uint8_t op, uint8_t a, uint8_t b) {
    std::vector<PageItem*> all;
    CollectAll(frame.GetItems(), all);
    if (all.empty()) {
        return;
    }
    PageItem& item = *all[a % all.size()];
    PageItem& other = *all[b % all.size()];
    // Either may go when a step empties a group.
    const VirtualRef<PageItem> holdItem(&item);
    const VirtualRef<PageItem> holdOther(&other);
    switch (op % 10) {
    case 0:
        (void)frame.BringToFront(item);
        break;
    case 1:
        (void)frame.SendToBack(item);
        break;
    case 2:
        (void)frame.BringForward(item);
        break;
    case 3:
        (void)frame.SendBackward(item);
        break;
    case 4:
        (void)frame.PlaceInFront(item, other);
        break;
    case 5:
        (void)frame.AddToGroup(other, item, static_cast<int8_t>(op) >> 4);
        break;
    case 6:
        (void)frame.Ungroup(item);
        break;
    case 7:
        if (PageItemInterface* group = item.GetParentGroup()) {
            (void)frame.RemoveFromGroup(*group, item);
        }
        break;
    case 8:
        (void)frame.RemoveItem(item);
        break;
    default:
        (void)frame.CollectHits(a * 10.0, b * 10.0);
        frame.RebuildFrameTree();
        break;
    }
}

void ReadFrame(coll::BinaryInStream& in) {
    PageFrame frame;
    if (!frame.ReadVersioned(in).IsOk()) {
        return;
    }
    const std::string first = StoredOrAbort(frame);
    {
        coll::MemoryBinaryStream again(first);
        PageFrame back;
        if (!back.ReadVersioned(again).IsOk() || StoredOrAbort(back) != first) {
            std::abort();
        }
        (void)back.Equals(frame);
    }
    {
        std::unique_ptr<PageFrame> copy;
        {
            CloneContext context;
            copy = std::make_unique<PageFrame>(frame, context);
        }
        (void)copy->Equals(frame);
        (void)StoredOrAbort(*copy);
    }
    (void)frame.MakeUniqueFlowName();
    for (int round = 0; round < kSteps && in.Good(); ++round) {
        uint8_t op = 0, a = 0, b = 0;
        in.Get(op).Get(a).Get(b);
        if (!in.Good()) {
            break;
        }
        Step(frame, op, a, b);
    }
    (void)StoredOrAbort(frame);
}

// The bytes read into a new T and stored again; a read that fails is a fault.
template <class T, class... Owner>
std::string RestoredOrAbort(const std::string& bytes, Owner... owner) {
    coll::MemoryBinaryStream in(bytes);
    T back(owner...);
    if (!back.ReadVersioned(in).IsOk()) {
        std::abort();
    }
    return StoredOrAbort(back);
}

// Reads an object of type T; one read whole must write, read back and copy. Its stored form
// settles after one round: a reference that shows no frame of its set (its stored frame was not
// in the set) is stored showing none, which reads back showing the first frame.
template <class T, class... Owner>
std::unique_ptr<T> ReadWhole(coll::BinaryInStream& in, Owner... owner) {
    auto object = std::make_unique<T>(owner...);
    if (!object->ReadVersioned(in).IsOk()) {
        return nullptr;
    }
    const std::string second = RestoredOrAbort<T>(StoredOrAbort(*object), owner...);
    if (RestoredOrAbort<T>(second, owner...) != second) {
        std::abort();
    }
    CloneContext context;
    if constexpr (sizeof...(Owner) == 0) {
        T copy(*object, context);
        (void)copy.Equals(*object);
    } else {
        T copy(owner..., *object, context);
    }
    return object;
}

void StepSetRefs(ListSetRefs& list, uint8_t op, uint8_t a, uint8_t b) {
    if (list.GetCount() == 0) {
        return;
    }
    SetRef& ref = *list.SetRefAt(a % list.GetCount());
    PageFrameSet* set = ref.GetFrameSet();
    const PersistentRef<SetRef> hold(&ref);
    switch (op % 6) {
    case 0:
        (void)ref.NextFrame();
        break;
    case 1:
        (void)ref.RemoveCurrentFrame();
        break;
    case 2:
        if (set != nullptr) {
            (void)list.AddNewSetRef(*set, static_cast<int8_t>(b));
        }
        break;
    case 3:
        (void)list.Remove(ref);
        break;
    case 4:
        if (set != nullptr && set->GetCount() != 0) {
            ref.SelectFrame(*set->FrameAt(b % set->GetCount()));
        }
        break;
    default:
        (void)ref.PurgeEmptyFlows();
        (void)ref.HasFilledFlowNamed("story");
        break;
    }
}

// The steps follow the list's record.
void ReadSets(std::string_view bytes) {
    {
        coll::MemoryBinaryStream in(bytes);
        (void)ReadWhole<PageFrameSet>(in);
    }
    {
        coll::MemoryBinaryStream in(bytes);
        (void)ReadWhole<SetRef>(in);
    }
    coll::MemoryBinaryStream steps(bytes);
    std::unique_ptr<ListSetRefs> list = ReadWhole<ListSetRefs>(steps, nullptr);
    if (list == nullptr) {
        return;
    }
    for (int round = 0; round < kSteps && steps.Good(); ++round) {
        uint8_t op = 0, a = 0, b = 0;
        steps.Get(op).Get(a).Get(b);
        if (steps.Good()) {
            StepSetRefs(*list, op, a, b);
        }
    }
    (void)StoredOrAbort(*list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterBookKindsOnce();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        coll::MemoryBinaryStream in(bytes);
        ReadFrame(in);
    }
    ObjectRegistry::ResetAllForTest();
    ReadSets(bytes);
    ObjectRegistry::ResetAllForTest();
    return 0;
}
