#include "ui/UI_ImageFrameBox.h"

#include "ui/UI_ViewDocument.h"

#include "Book/Items/ImageFrameItemInterface.h"
#include "Style/StyleAttributeIds.h"

namespace {

constexpr uint32_t kImageFrameStyleCaption = 10097;
int32_t rememberedImageFramePage = 0;

} // namespace

UI_ImageFrameBox::UI_ImageFrameBox(ImageFrameItemInterface& item, UI_ViewDocument& document)
    : UI_FrameBox(item, document) {}

std::unique_ptr<UI_PageItemBox> UI_ImageFrameBox::Clone() const {
    return std::make_unique<UI_ImageFrameBox>(*this);
}

void UI_ImageFrameBox::GetTitle(std::string& title) const {
    title = Item().GetName();
}

WU_Pen UI_ImageFrameBox::GetOutlinePen() const {
    return UI_BoxPen(UI_BoxPenKind::ImageFrame, GetSecondItemFlag());
}

void UI_ImageFrameBox::ShowContextMenu(const UT_IntPoint& screenPoint) {
    ShowMenu(screenPoint, Document().IsAuthoring() ? 201 : 193);
}

void UI_ImageFrameBox::EditProperties() {
    RunStyleSheet(UI_StyleSheetKind::ImageFrame, kImageFrameStyleCaption, style_attr::SecondColour,
                  style_attr::SecondTint, rememberedImageFramePage);
}

uint32_t UI_ImageFrameBox::StyleAspects(int32_t aspect, bool forSheet) const {
    if (aspect == 0) {
        return 0x014;
    }
    return forSheet ? 0x040 : 0x3C0;
}
