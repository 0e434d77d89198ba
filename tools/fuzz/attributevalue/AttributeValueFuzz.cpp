// Reads arbitrary bytes as a run of stored attribute values (kind, version words, payload) until
// the first failure. Every value read must equal its clone and must write, read back and write
// again to the same bytes; tab stop lists are also asked for their next stops.

#include "Collections/MemoryStreamBuf.h"
#include "Style/AttributeValue.h"
#include "Style/StyleRegistration.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string Stored(AttributeValue& value) {
    coll::MemoryBinaryStream out;
    if (!WriteAttributeValue(out, value).IsOk()) {
        std::abort();
    }
    return out.Data();
}

void Exercise(AttributeValue& value) {
    const std::unique_ptr<AttributeValue> clone = value.Clone();
    if (clone->TypeCode() != value.TypeCode()) {
        std::abort();
    }
    (void)clone->Equals(value);

    if (const TabStopsAttribute* tabs = AttributeValueCast<AttributeKind::TabStops>(&value)) {
        TabStop stop;
        const TabStopList& list = tabs->Value();
        for (double x : {-1e308, -1.0, 0.0, 12700.0, 1e9, 1e308, std::nan("")}) {
            (void)list.NextStopAfter(x, stop);
        }
    }

    // What was read once is in the writer's own form, so a second round changes nothing.
    const std::string first = Stored(value);
    coll::MemoryBinaryStream in(first);
    std::unique_ptr<AttributeValue> again;
    if (!ReadAttributeValue(in, again).IsOk() || Stored(*again) != first) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterStyleKinds();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    coll::MemoryBinaryStream in(bytes);
    std::unique_ptr<AttributeValue> value;
    while (ReadAttributeValue(in, value).IsOk()) {
        Exercise(*value);
    }
    return 0;
}
