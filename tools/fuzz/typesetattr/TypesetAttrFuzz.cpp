// Reads arbitrary bytes as a stored typesetting list (after one byte that picks an edit). What
// reads must write, read back and write again to the same bytes. The list is then bound to a
// short text whose characters all carry markers, walked by a cursor forwards and backwards,
// dumped, copied with its text, and edited: a deletion chosen by the first byte and the removal
// of the lines starting in a range.

#include "Collections/MemoryStreamBuf.h"
#include "Style/StyleRegistration.h"
#include "Text/Text.h"
#include "Typesetter/TypesetCursor.h"
#include "Typesetter/TypesettingAttributes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Stored(TypesettingAttributes& list) {
    coll::MemoryBinaryStream out;
    if (!list.WriteVersioned(out).IsOk()) {
        std::abort();
    }
    return out.Data();
}

void Walk(const TypesettingAttributes& list, int32_t length) {
    TypesetCursor cursor(list);
    std::ostringstream sink;
    for (int32_t i = 0; i <= length; ++i) {
        (void)cursor.MoveForward(1);
        (void)cursor.DistanceAlong();
    }
    for (int32_t i = 0; i <= length; i += 3) {
        (void)cursor.MoveBack(3);
        (void)cursor.DistanceAlong();
    }
    cursor.Dump(sink);
    (void)cursor.ToLineEnd();
    (void)cursor.MoveLines(1);
    (void)cursor.ToLastLine();
    (void)cursor.MoveTo(length / 2);
    (void)cursor.DistanceAlong();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterStyleKinds();
    RegisterTypesettingKind();
    if (size == 0) {
        return 0;
    }
    const uint8_t edit = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto list = std::make_unique<TypesettingAttributes>();
    coll::MemoryBinaryStream in(bytes);
    if (list->ReadVersioned(in).IsOk()) {
        const std::string once = Stored(*list);
        TypesettingAttributes again;
        coll::MemoryBinaryStream back(once);
        if (!again.ReadVersioned(back).IsOk() || Stored(again) != once) {
            std::abort();
        }
    }

    Text text(u"abc def\nghi jk\tlmnop qr");
    std::vector<TextPosition> held;
    for (uint32_t i = 0; i < text.Length(); ++i) {
        held.push_back(text.PositionAt(i));
    }
    TypesettingAttributes* walked = list.get();
    const int32_t length = static_cast<int32_t>(text.Length());
    text.AddAttributeList(std::move(list));
    walked->AttachText(text);
    Walk(*walked, length);
    std::ostringstream dump;
    walked->Dump(dump);
    {
        Text copy(text);
        (void)copy.PositionAt(edit % length).Delete(1 + edit / 64);
    }
    TypesetAttributesState state(*walked);
    state.Moved(edit % 7);
    (void)text.PositionAt(edit % length).Delete(1 + (edit / 16) % 5);
    state.Moved(1);
    (void)state.DistanceAlong();
    walked->RemoveLinesIn(TextRange(text.PositionAt(edit % 3), text.PositionAt(edit % 11)));
    Walk(*walked, length);
    walked->Dump(dump);
    return 0;
}
