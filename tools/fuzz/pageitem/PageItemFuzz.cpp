// Reads stored page items from arbitrary bytes. The first byte picks the input (its value
// modulo 4):
//   0 a "PageItem" record, then connections of that item from the rest;
//   1 page-item references that may hold their item inline (made by kind through the factory);
//   2 connection records between two registered items, which then follow each other;
//   3 page placements.
// Readers must only ever return a status: no crash, no read out of bounds, no allocation beyond
// the input, and nothing left alive. An item that reads must write, read back and write again
// to the same bytes.

#include "Book/Items/ItemFactory.h"
#include "Book/Items/PageItem.h"
#include "Book/Items/PagePlacement.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/RecordingPageRenderer.h"
#include "Shape/Shape.h"
#include "Style/StyleRegistration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kRounds = 8;

std::string Stored(PageItem& item) {
    coll::MemoryBinaryStream out;
    if (!item.WriteVersioned(out).IsOk()) {
        std::abort();
    }
    return out.Data();
}

void Exercise(PageItem& item) {
    (void)item.GetOwnStyle();
    (void)item.FindStyle("Normal");
    (void)item.IsFirstInContainer();
    RecordingPageRenderer renderer;
    (void)item.Render(renderer);
    if (item.Clone() != nullptr) {
        std::abort(); // a plain item has no copy
    }
}

void ReadItem(coll::BinaryInStream& in) {
    PageItem item;
    if (!item.ReadVersioned(in).IsOk()) {
        return;
    }
    Exercise(item);
    item.SetFileNameAndId(FileName("/fuzz/book.qmk"), 1);
    for (int round = 0; round < kRounds && in.Good(); ++round) {
        (void)item.ReadConnection(in);
    }
    const std::string first = Stored(item);
    coll::MemoryBinaryStream again(first);
    PageItem back;
    if (!back.ReadVersioned(again).IsOk() || Stored(back) != first) {
        std::abort();
    }
}

void ReadReferences(coll::BinaryInStream& in) {
    for (int round = 0; round < kRounds && in.Good(); ++round) {
        PageItemInlineRef ref;
        if (ref.ReadVersioned(in).IsOk() && ref) {
            Exercise(*ref);
        }
    }
}

void ReadConnections(coll::BinaryInStream& in) {
    PageItem a;
    PageItem b;
    a.SetFileNameAndId(FileName("/fuzz/book.qmk"), 1);
    b.SetFileNameAndId(FileName("/fuzz/book.qmk"), 2);
    a.SetVersion(1, 13);
    b.SetVersion(1, 13);
    for (int round = 0; round < kRounds && in.Good(); ++round) {
        (void)a.ReadConnection(in);
        (void)b.ReadConnection(in);
        a.UpdateConnections();
        b.UpdateConnections();
    }
    coll::MemoryBinaryStream out;
    if (!a.WriteConnection(out, false).IsOk() || !b.WriteConnection(out, false).IsOk()) {
        std::abort();
    }
    b.DetachAllConnections();
}

void ReadPlacements(coll::BinaryInStream& in) {
    PagePlacement walk;
    for (int round = 0; round < kRounds * 4 && in.Good(); ++round) {
        PagePlacement placement;
        if (placement.Read(in).IsOk()) {
            (void)placement.GetIndex();
            (void)placement.IsEnd();
            (void)placement.Advance();
            walk.CountPlacement(placement);
        }
    }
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
    coll::MemoryBinaryStream in(
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    switch (data[0] % 4) {
    case 0:
        ReadItem(in);
        break;
    case 1:
        ReadReferences(in);
        break;
    case 2:
        ReadConnections(in);
        break;
    default:
        ReadPlacements(in);
        break;
    }
    ObjectRegistry::ResetAllForTest();
    return 0;
}
