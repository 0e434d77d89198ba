// Draws the letters of a stored typesetting list (read from the bytes after one option byte)
// bound to a short styled text, as a page renderer draws a text frame: once as script text and
// once by direct engine calls, each rendered into a small raster. The option byte sets the
// capitals attribute and picks the range drawn. Stored baselines and letter parameters are
// outside input: whatever they hold, nothing may crash, and when both routes render, they draw
// the same pixels.

#include "Collections/MemoryStreamBuf.h"
#include "Font/FontSpec.h"
#include "Rendara/Rendara.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/TypesettingAttributes.h"
#include "WindowsUtility/WU_Dib.h"
#include "rd/EnginePageRenderer.h"
#include "rd/RasterTarget.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 63;
constexpr int32_t kHeight = 89;

// Renders the range into a fresh bitmap by one route; the renderer's answer.
int32_t Draw(const TextRange& range, int32_t index, bool direct, WU_Dib& bitmap) {
    RasterTarget target;
    target.SetSource(&bitmap);
    target.SetScale(0.3f, 0.3f);
    std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForView(
        &target, nullptr, 0, MeasureUnit(MeasureUnit::Millimetre));
    if (!direct) {
        renderer->UseScriptMemoryDevice();
    }
    renderer->BeginRaster();
    renderer->SetComments(false);
    (void)renderer->ResetObjects();
    renderer->SetClipDepth(0);
    renderer->DrawTextRange(range, index);
    return renderer->FinishAndRender();
}

bool SamePixels(const WU_Dib& a, const WU_Dib& b) {
    for (int32_t y = 0; y < kHeight; ++y) {
        if (std::memcmp(a.RowAddress(y), b.RowAddress(y), static_cast<size_t>(kWidth) * 3) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterStyleKinds();
    RegisterTypesettingKind();
    if (size == 0) {
        return 0;
    }
    const uint8_t options = data[0];
    auto list = std::make_unique<TypesettingAttributes>();
    coll::MemoryBinaryStream in(
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (!list->ReadVersioned(in).IsOk()) {
        return 0;
    }
    StyleTable styles;
    Style* body = styles.Styles().Insert(std::make_unique<Style>("Body", &styles, ""));
    body->SetString(style_attr::FontFace, "Liberation Sans");
    body->SetMeasure(style_attr::FontSize, PointSize(8 + (options & 7)));
    body->SetLong(style_attr::SizedFontField, (options >> 3) & 1);
    Text text(u"abc def\nghi jk\tlmnop qr");
    auto& runs =
        dynamic_cast<StyleAttributeList&>(*text.GetAttributeList(StyleAttributeList::kKindId));
    runs.SetTable(&styles);
    runs.AddReference(text.PositionAt(0), "Body");
    TypesettingAttributes* lines = list.get();
    const int32_t index = lines->StoredValue();
    text.AddAttributeList(std::move(list));
    lines->AttachText(text);

    const int32_t first = (options >> 4) & 7;
    const TextRange range(text.PositionAt(first),
                          (options & 0x80) != 0 ? TextPosition() : text.PositionAt(17));
    WU_Dib scripted(kWidth, kHeight, 24);
    WU_Dib direct(kWidth, kHeight, 24);
    const int32_t byScript = Draw(range, index, false, scripted);
    const int32_t byCalls = Draw(range, index, true, direct);
    if (byScript == 1 && byCalls == 1 && !SamePixels(scripted, direct)) {
        std::abort();
    }
    return 0;
}
