// Reads persistent references, lists and id tables from arbitrary bytes. The first byte picks
// the input: 'r' reads references of every form (and a string list) from the rest as one
// stream; 'c' takes the rest as a compound file and loads a book from its "Book Storage", then
// the references in its stream "Refs". Readers must only ever return a status: no crash, no
// read out of bounds, no allocation beyond the input, and nothing left registered or alive.

#include "Collections/MemoryStreamBuf.h"
#include "CompoundFile/CompoundFile.h"
#include "FileStorage/FileStorage.h"
#include "PersistentTesting.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

template <class R>
bool ReadOne(coll::BinaryInStream& in) {
    R ref;
    return ref.ReadVersioned(in).IsOk();
}

void ReadReferences(coll::BinaryInStream& in) {
    for (int round = 0; round < 8 && in.Good(); ++round) {
        (void)ReadOne<VirtualInlineRef<pst::TestItem>>(in);
        (void)ReadOne<InlineRef<pst::TestItem>>(in);
        (void)ReadOne<VirtualRef<pst::TestItem>>(in);
        (void)ReadOne<PersistentRef<pst::TestItem>>(in);
    }
}

void ReadCompoundFile(std::span<const uint8_t> bytes) {
    std::shared_ptr<CfStorage> cf;
    if (CompoundFile::OpenBytes(bytes, cf) != CfResult::Ok) {
        return;
    }
    StructuredStorage root(cf);
    {
        pst::TestBook book;
        (void)book.LoadFromStorage(root, "Book Storage");
    }
    std::unique_ptr<BinaryStorageStream> refs;
    if (root.OpenStream("Refs", refs, StorageModeRead).IsOk()) {
        ReadReferences(*refs);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        UT_StringList roots;
        (void)roots.Append("/nonexistent-fuzz-root");
        SetSearchRoots(roots);
        pst::ItemsOwnedByReferences() = true;
        pst::RegisterTestItemKinds();
        return true;
    }();
    (void)ready;
    if (size == 0) {
        return 0;
    }
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if (data[0] == 'r') {
        coll::MemoryBinaryStream in(
            std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
        ReadReferences(in);
        UT_PersistentStringList list;
        (void)list.ReadVersioned(in);
    } else if (data[0] == 'c') {
        ReadCompoundFile(rest);
    }
    pst::ReleaseOwnedItems();
    if (!pst::LiveItems().empty() || pst::TestItem::ClassRegistry().Size() != 0) {
        std::abort();
    }
    ObjectRegistry::ResetAllForTest();
    return 0;
}
