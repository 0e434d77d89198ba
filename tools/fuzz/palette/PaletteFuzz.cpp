// Reads arbitrary bytes as the stored forms of the graphic library: a palette, a thumbnail
// picture and the attribute payloads. A palette that reads is then edited and must write,
// read back and write again to the same bytes.

#include "Collections/MemoryStreamBuf.h"
#include "Graphic/Palette.h"
#include "Graphic/PaletteIterator.h"
#include "Graphic/SmallGraphicValues.h"
#include "Graphic/ThumbnailImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Stored(Palette& palette) {
    coll::MemoryBinaryStream out;
    (void)palette.WriteVersioned(out);
    return out.Data();
}

void ExercisePalette(std::string_view bytes) {
    Palette palette(8, 10);
    coll::MemoryBinaryStream in(bytes);
    if (!palette.ReadVersioned(in).IsOk()) {
        return;
    }
    int32_t id = 0;
    (void)palette.AddColour("", Palette::NoCell, Palette::NoCell, id, nullptr, 0);
    (void)palette.AddScheme("");
    (void)palette.SetShared(id, 1);
    PaletteIterator entries(palette);
    while (entries.Next()) {
        PaletteColour value;
        (void)palette.GetValue(entries.Id(), value);
        (void)palette.SetValue(entries.Id(), value);
    }
    Palette copy(palette);
    (void)copy.RemoveCurrentScheme();
    (void)copy.RemoveColour(id);

    const std::string first = Stored(palette);
    Palette again(8, 10);
    coll::MemoryBinaryStream back(first);
    if (!again.ReadVersioned(back).IsOk() || Stored(again) != first) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ExercisePalette(bytes);
    {
        coll::MemoryBinaryStream in(bytes);
        ThumbnailImage thumbnail;
        (void)thumbnail.ReadVersioned(in);
        RealArray array;
        (void)array.ReadVersioned(in);
        PaletteColourRef ref;
        (void)ref.ReadVersioned(in);
        MeasurePair pair;
        ReadMeasurePair(in, pair);
        ScaleFactor factor;
        ReadScaleFactor(in, factor);
    }
    return 0;
}
