/*
 * Gives image frames their box: the base does the work from the constant kind values handed to it
 * at construction, and only copying and the title are added here.
 */
#include "ui/UI_ImageFrameBox.h"

#include "Book/Items/ImageFrameItemInterface.h"

namespace {

constexpr UI_FrameBoxKind kImageFrame{UI_BoxPenKind::ImageFrame,
                                      201,
                                      193,
                                      UI_StyleSheetKind::ImageFrame,
                                      10097,
                                      0x014,
                                      0x014,
                                      0x040,
                                      0x3C0,
                                      5,
                                      7,
                                      9,
                                      11};

} // namespace

UI_ImageFrameBox::UI_ImageFrameBox(ImageFrameItemInterface& item, UI_ViewDocument& document)
    : UI_FrameBox(item, document, kImageFrame) {}

// Copies the whole box, so the clone also carries the flow name remembered in the base.
std::unique_ptr<UI_PageItemBox> UI_ImageFrameBox::Clone() const {
    return std::make_unique<UI_ImageFrameBox>(*this);
}

void UI_ImageFrameBox::GetTitle(std::string& title) const {
    title = Item().GetName();
}
