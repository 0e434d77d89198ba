#include "ui/UI_TextFrameBox.h"

#include "ui/UI_ViewDocument.h"

#include "Book/Items/TextFrameItemInterface.h"
#include "Style/StyleAttributeIds.h"

namespace {

constexpr uint32_t kTextFrameStyleCaption = 10098;
int32_t rememberedTextFramePage = 0;

} // namespace

UI_TextFrameBox::UI_TextFrameBox(TextFrameItemInterface& item, UI_ViewDocument& document)
    : UI_FrameBox(item, document) {}

std::unique_ptr<UI_PageItemBox> UI_TextFrameBox::Clone() const {
    return std::make_unique<UI_TextFrameBox>(*this);
}

void UI_TextFrameBox::GetTitle(std::string& title) const {
    title = Item().GetName();
}

WU_Pen UI_TextFrameBox::GetOutlinePen() const {
    return UI_BoxPen(UI_BoxPenKind::TextFrame, GetSecondItemFlag());
}

void UI_TextFrameBox::ShowContextMenu(const UT_IntPoint& screenPoint) {
    ShowMenu(screenPoint, Document().IsAuthoring() ? 202 : 192);
}

void UI_TextFrameBox::EditProperties() {
    RunStyleSheet(UI_StyleSheetKind::TextFrame, kTextFrameStyleCaption, style_attr::SecondColour,
                  style_attr::SecondTint, rememberedTextFramePage);
}

uint32_t UI_TextFrameBox::StyleAspects(int32_t aspect, bool forSheet) const {
    if (aspect != 0) {
        return 0x780;
    }
    return forSheet ? 0x00E : 0x02F;
}
