// Reads arbitrary bytes as each of the small values a book stores beside its items: an
// id-and-name reference, a function definition, imposition settings, a font description and a
// guide with its kind. Whatever reads must write, read back and write the same bytes again
// (the font's two lengths, scaled on the way, only within rounding); the settings also cut
// their page out of whatever sheet and layout they hold.

#include "Book/Items/FontDescription.h"
#include "Book/Items/FunctionDefinitionRecord.h"
#include "Book/Items/GuideLine.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Items/ImpositionSettings.h"
#include "Collections/MemoryStreamBuf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string Written(Persistent& value) {
    coll::MemoryBinaryStream out;
    Check(value.WriteVersioned(out).IsOk());
    return out.Data();
}

// Read, then written and read again into a fresh value: both writes give the same bytes.
template <class T>
void RoundTrip(std::string_view bytes, T& value) {
    coll::MemoryBinaryStream in(bytes);
    if (!value.ReadVersioned(in).IsOk()) {
        return;
    }
    const std::string first = Written(value);
    T again;
    coll::MemoryBinaryStream back(first);
    Check(again.ReadVersioned(back).IsOk());
    Check(Written(again) == first);
}

void ReadSettings(std::string_view bytes) {
    ImpositionSettings settings;
    RoundTrip(bytes, settings);
    UT_PaperSize page;
    settings.GetPageSize(page);
}

void ReadFont(std::string_view bytes) {
    coll::MemoryBinaryStream in(bytes);
    FontDescription font;
    if (!font.Read(in).IsOk()) {
        return;
    }
    coll::MemoryBinaryStream out;
    Check(font.Write(out).IsOk());
    Check(out.Data().size() == FontDescription::kStoredBytes);
    FontDescription again;
    coll::MemoryBinaryStream back(out.Data());
    Check(again.Read(back).IsOk());
    coll::MemoryBinaryStream out2;
    Check(again.Write(out2).IsOk());
    // Past the two scaled doubles every byte is carried unchanged.
    Check(out2.Data().substr(16) == out.Data().substr(16));
}

void ReadGuide(std::string_view bytes) {
    coll::MemoryBinaryStream in(bytes);
    std::unique_ptr<GuideLine> guide;
    if (!ReadGuideWithKind(in, guide).IsOk()) {
        return;
    }
    coll::MemoryBinaryStream out;
    Check(WriteGuideWithKind(out, *guide).IsOk());
    coll::MemoryBinaryStream back(out.Data());
    std::unique_ptr<GuideLine> again;
    Check(ReadGuideWithKind(back, again).IsOk());
    Check(again->GetKind() == guide->GetKind());
    coll::MemoryBinaryStream out2;
    Check(WriteGuideWithKind(out2, *again).IsOk());
    Check(out2.Data() == out.Data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IdNameRef reference;
    RoundTrip(bytes, reference);
    FunctionDefinitionRecord record;
    RoundTrip(bytes, record);
    ReadSettings(bytes);
    ReadFont(bytes);
    ReadGuide(bytes);
    return 0;
}
