// Reads stored frame trees and groups from arbitrary bytes, then works on them with operations
// the rest of the input picks. The first byte picks the input (its value modulo 2):
//   0 a frame tree, then edits of the tree;
//   1 a "PageItem" record read into a group that is registered as id 5 (so that its members
//     can name it), then group operations and the members' connections.
// Records may refer to the items the book is given (ids 1 to 4 of "/fuzz/book.qmk": two shape
// items, a group of two shapes (ids 6 and 7) and a basic frame); any other reference cannot be
// loaded from a bare stream and fails. Readers must only ever return a status: no crash, no stack
// exhaustion, no read out of bounds, and nothing left alive. What reads must write and read
// back, and once written here come back to the same bytes; every edit leaves something that
// writes.

#include "Book/Frames/CallbackBinding.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/PageItem.h"
#include "Book/Items/PageItemVisitor.h"
#include "Book/Items/ShapeItem.h"
#include "BookFuzzing.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/RecordingPageRenderer.h"
#include "Shape/ShapeKinds.h"
#include "Style/StyleRegistration.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kEdits = 24;
constexpr int32_t kItems = 4;
constexpr int32_t kGroupId = 5;
const FileName kBook("/fuzz/book.qmk");

using Entry = FrameNodeListEntryBase;
// Counted like every item of a book: a list that takes one of them over, as its moves may, lets
// the count decide its end.
using Items = std::array<VirtualRef<PageItem>, kItems>;

void CheckRoundTrip(FrameNode& tree) {
    const std::string first = StoredOrAbort(tree);
    coll::MemoryBinaryStream in(first);
    FrameNode back;
    if (!back.ReadVersioned(in).IsOk() || StoredOrAbort(back) != first) {
        std::abort();
    }
    CloneContext context;
    FrameNode copy(tree, context);
    if (StoredOrAbort(copy) != first) {
        std::abort();
    }
}

// The node an item stands for, else the root.
FrameNode& NodeOf(FrameNode& root, const PageItem& item) {
    const Entry* entry = root.FindItemEntry(item, true);
    return entry != nullptr ? *entry->GetNode() : root;
}

// An entry taken out goes back in somewhere: under the item's node, else last.
void PutBack(FrameNode& root, std::unique_ptr<Entry> entry, const PageItem& under) {
    if (entry != nullptr && !root.AttachEntryUnder(entry, under)) {
        root.GetChildList().Append(std::move(entry));
    }
}

void Edit(FrameNode& root, FrameNode& outside, const Items& items, uint8_t op, uint8_t a,
          uint8_t b) {
    const PageItem& first = *items[a % kItems];
    const PageItem& second = *items[b % kItems];
    const bool deep = (op & 0x10) != 0;
    switch (op % 11) {
    case 0:
        PutBack(root, root.DetachItem(first, deep), second);
        break;
    case 1:
        (void)root.MoveItemToEnd(first, deep);
        break;
    case 2:
        (void)root.MoveItemToStart(first, deep);
        break;
    case 3:
        (void)root.PlaceItemAfter(first, second, deep);
        break;
    case 4:
        (void)root.PlaceItemBefore(first, second, deep);
        break;
    case 5:
        (void)root.RemoveItemNodes(first);
        break;
    case 6:
        NodeOf(root, first).AppendNode(IdNameRef(b, "x"), items[b % kItems].Get());
        break;
    case 7:
        if (const Entry* entry = root.FindItemEntry(first, deep)) {
            std::unique_ptr<Entry> taken = root.RemoveEntry(*entry);
            const Entry* front = root.GetChildList().At(0);
            if (taken != nullptr && (front == nullptr || !root.InsertEntryAfter(taken, *front))) {
                PutBack(root, std::move(taken), second);
            }
        }
        break;
    case 8:
        // Links only to a node that outlives the tree.
        (void)NodeOf(root, first).LinkNode(IdNameRef(), outside);
        break;
    case 9:
        (void)NodeOf(root, first).AdoptNode(IdNameRef(a, ""), MakeFrameNode(*items[b % kItems]));
        break;
    default: {
        RecordingPageRenderer renderer;
        (void)CallbackBinding(root, renderer).IsReady();
        break;
    }
    }
}

void ReadTree(coll::BinaryInStream& in, const Items& items) {
    FrameNode outside(items[0].Get());
    FrameNode root;
    if (!root.ReadVersioned(in).IsOk()) {
        return;
    }
    CheckRoundTrip(root);
    (void)root.Equals(root);
    for (int round = 0; round < kEdits && in.Good(); ++round) {
        uint8_t op = 0, a = 0, b = 0;
        in.Get(op).Get(a).Get(b);
        if (!in.Good()) {
            break;
        }
        Edit(root, outside, items, op, a, b);
    }
    (void)StoredOrAbort(root);
}

class NoVisitor : public PageItemVisitor {
public:
    UT_TypedError VisitTextFrame(TextFrameItemInterface&) override { return Ok(); }
    UT_TypedError VisitImageFrame(ImageFrameItemInterface&) override { return Ok(); }
    UT_TypedError VisitShape(ShapeItemInterface&) override { return Ok(); }
    UT_TypedError VisitGroupMember(PageItemInterface&) override { return Ok(); }
    UT_TypedError VisitGroup(GroupItemInterface&) override { return Ok(); }

private:
    static UT_TypedError Ok() { return UT_TypedError::Ok(); }
};

void Exercise(GroupItem& group) {
    RectangleShape bounds;
    group.GetBounds(bounds);
    (void)group.ContainsPoint(RealPoint(10, 10));
    (void)group.GetFirstMember();
    (void)group.GetLastMember();
    NoVisitor visitor;
    (void)group.Accept(visitor);
    std::unique_ptr<FrameNode> node = group.MakeFrameNode();
    RecordingPageRenderer renderer;
    (void)CallbackBinding(*node, renderer).IsReady();
    CloneContext context;
    std::unique_ptr<PageItem> copy = group.NewItemCopy(context);
    if (copy == nullptr) {
        std::abort();
    }
    (void)copy->IsEqual(group);
    copy->GetBounds(bounds);
}

// Read back and written again, a group written here gives the same bytes. (Its first write may
// differ from the input's form: members held inline take the identities of the stream they are
// written to, and references resolve against the items alive, so the groups read back stay.)
void CheckRoundTrip(GroupItem& group) {
    std::array<GroupItem, 2> back;
    std::string written = StoredOrAbort(group);
    for (GroupItem& read : back) {
        coll::MemoryBinaryStream in(written);
        if (!read.ReadVersioned(in).IsOk()) {
            std::abort();
        }
        std::string again = StoredOrAbort(read);
        if (&read == &back[1] && again != written) {
            std::abort();
        }
        written = std::move(again);
    }
}

void ReadGroup(coll::BinaryInStream& in, const Items& items) {
    GroupItem group;
    group.SetFileNameAndId(kBook, kGroupId);
    if (!group.ReadVersioned(in).IsOk()) {
        return;
    }
    Exercise(group);
    CheckRoundTrip(group);
    for (int round = 0; round < kEdits && in.Good(); ++round) {
        uint8_t op = 0, a = 0, b = 0;
        in.Get(op).Get(a).Get(b);
        if (!in.Good()) {
            break;
        }
        ListPageItems& members = *group.GetMemberList();
        PageItem* member = members.GetCount() != 0 ? members.ItemAt(a % members.GetCount())
                                                   : items[a % kItems].Get();
        switch (op % 5) {
        case 0:
            (void)group.Move(RealVector(a, -b));
            break;
        case 1:
            (void)group.Scale(RealPoint(a, b), (a % 4) * 0.5, (b % 4) * 0.5);
            break;
        case 2:
            (void)group.RemoveMember(*member);
            break;
        case 3:
            (void)group.MoveMemberAfter(*member, items[b % kItems].Get());
            break;
        default:
            (void)group.ReadConnection(in);
            break;
        }
    }
    Exercise(group);
    (void)StoredOrAbort(group);
}

Items MakeItems() {
    std::array<std::unique_ptr<PageItem>, kItems> made;
    made[0] = std::make_unique<ShapeItem>(std::make_unique<RectangleShape>(0, 0, 1000, 1000));
    made[1] = std::make_unique<ShapeItem>(std::make_unique<RectangleShape>(500, 0, 1000, 2000));
    // The group's members are in the book too (ids 6 and 7), so that its frame node writes.
    auto group = std::make_unique<GroupItem>();
    for (int32_t id : {6, 7}) {
        auto* member = new ShapeItem(std::make_unique<RectangleShape>(id * 1000, 0, 900, 900));
        member->SetFileNameAndId(kBook, id);
        (void)group->AddMemberAt(*member, -1);
    }
    made[2] = std::move(group);
    made[3] = std::make_unique<BasicFrameItem>();
    Items items;
    for (int32_t i = 0; i < kItems; ++i) {
        PageItem* item = made[static_cast<size_t>(i)].release();
        item->SetFileNameAndId(kBook, i + 1);
        item->SetOwned(true);
        items[static_cast<size_t>(i)].AssignPointer(item);
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterBookKindsOnce();
    if (size == 0) {
        return 0;
    }
    {
        const Items items = MakeItems();
        coll::MemoryBinaryStream in(
            std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        if (data[0] % 2 == 0) {
            ReadTree(in, items);
        } else {
            ReadGroup(in, items);
        }
    }
    ObjectRegistry::ResetAllForTest();
    return 0;
}
