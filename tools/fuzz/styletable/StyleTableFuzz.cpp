// Reads arbitrary bytes as a stored style (first byte 0) or a stored style table of kind 0 to 3
// (first byte 1 to 4; kind 2, which has no creator, is made directly). Whatever reads is then
// searched the way text and the style editors search it: every style's parent chain, its value
// look-ups and its equality with itself and a copy, the table's default style and its names by
// category. What was read must write, read back and write again to the same bytes.

#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"
#include "Style/DefaultStyle.h"
#include "Style/LocalStyleTable.h"
#include "Style/Style.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Utility/UT_StringList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string Stored(Persistent& object) {
    coll::MemoryBinaryStream out;
    if (!object.WriteVersioned(out).IsOk()) {
        std::abort();
    }
    return out.Data();
}

void ExerciseStyle(const Style& style) {
    (void)style.IsEqual(style);
    for (const auto& entry : style.Attributes()) {
        (void)style.FindInChain(entry.first);
    }
    (void)style.FindInChain(0xffffffffu);
    (void)style.HasCategory("paragraph");
}

std::unique_ptr<StyleTable> MakeTable(int32_t kind) {
    if (kind == LinkedStyleTable::kKind) {
        return std::make_unique<LinkedStyleTable>();
    }
    return UT_FactoryTable<StyleTable>::Shared().Create(kind);
}

// The object read must come out of a second round in the same bytes as out of the first.
template <class T, class Make>
void RoundTrip(T& object, Make make) {
    const std::string first = Stored(object);
    coll::MemoryBinaryStream in(first);
    std::unique_ptr<T> again = make();
    if (!again->ReadVersioned(in).IsOk() || Stored(*again) != first) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterStyleKinds();
    if (size == 0) {
        return 0;
    }
    const int32_t mode = data[0] % 5;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    coll::MemoryBinaryStream in(bytes);
    if (mode == 0) {
        Style style;
        if (style.ReadVersioned(in).IsOk()) {
            ExerciseStyle(style);
            RoundTrip(style, [] { return std::make_unique<Style>(); });
        }
    } else {
        const int32_t kind = mode - 1;
        std::unique_ptr<StyleTable> table = MakeTable(kind);
        if (table->ReadVersioned(in).IsOk()) {
            for (StyleTableIterator it(*table); it.Current() != nullptr; it.Next()) {
                ExerciseStyle(*it.Current());
                (void)table->FindStyle(it.Current()->GetParentName());
            }
            (void)table->DefaultStyle();
            UT_StringList names;
            table->CollectNames(names, "Paragraph");
            StyleTable copy(*table);
            (void)copy.IsEqual(*table);
            RoundTrip(*table, [kind] { return MakeTable(kind); });
        }
    }
    ObjectRegistry::ResetAllForTest();
    return 0;
}
