// Reads stored frame trees from arbitrary bytes, then edits them with operations the rest of
// the input picks. The tree may refer to the four items the book is given (ids 1 to 4 of
// "/fuzz/book.qmk"); any other reference cannot be loaded from a bare stream and fails.
// Readers must only ever return a status: no crash, no stack exhaustion, no read out of bounds,
// and nothing left alive. A tree that reads must write, read back and write again to the same
// bytes, and so must its copy; every edit leaves a tree that writes.

#include "Book/Frames/CallbackBinding.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/PageItem.h"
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

using Entry = FrameNodeListEntryBase;
using Items = std::array<std::unique_ptr<PageItem>, kItems>;

std::string Stored(Persistent& object) {
    coll::MemoryBinaryStream out;
    if (!object.WriteVersioned(out).IsOk()) {
        std::abort();
    }
    return out.Data();
}

void CheckRoundTrip(FrameNode& tree) {
    const std::string first = Stored(tree);
    coll::MemoryBinaryStream in(first);
    FrameNode back;
    if (!back.ReadVersioned(in).IsOk() || Stored(back) != first) {
        std::abort();
    }
    CloneContext context;
    FrameNode copy(tree, context);
    if (Stored(copy) != first) {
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
    switch (op % 10) {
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
        NodeOf(root, first).AppendNode(IdNameRef(b, "x"), items[b % kItems].get());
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
    default: {
        RecordingPageRenderer renderer;
        (void)CallbackBinding(root, renderer).IsReady();
        break;
    }
    }
}

void ReadTree(coll::BinaryInStream& in, const Items& items) {
    FrameNode outside(items[0].get());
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
    (void)Stored(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterPageItemKinds();
        return true;
    }();
    (void)ready;
    if (size == 0) {
        return 0;
    }
    Items items;
    for (int32_t i = 0; i < kItems; ++i) {
        items[static_cast<size_t>(i)] = std::make_unique<PageItem>();
        items[static_cast<size_t>(i)]->SetFileNameAndId(FileName("/fuzz/book.qmk"), i + 1);
    }
    coll::MemoryBinaryStream in(
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    ReadTree(in, items);
    ObjectRegistry::ResetAllForTest();
    return 0;
}
