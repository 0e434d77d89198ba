/*
 * Fits the general frame box to text frames by handing UI_FrameBox one constant set of values.
 */
#include "ui/UI_TextFrameBox.h"

#include "Book/Items/TextFrameItemInterface.h"

namespace {

// The values are matched to the members of UI_FrameBoxKind by position, so their order must follow
// that type; two swapped numbers would still compile.
constexpr UI_FrameBoxKind kTextFrame{UI_BoxPenKind::TextFrame,
                                     202,
                                     192,
                                     UI_StyleSheetKind::TextFrame,
                                     10098,
                                     0x00E,
                                     0x02F,
                                     0x780,
                                     0x780,
                                     6,
                                     8,
                                     10,
                                     12};

} // namespace

UI_TextFrameBox::UI_TextFrameBox(TextFrameItemInterface& item, UI_ViewDocument& document)
    : UI_FrameBox(item, document, kTextFrame) {}

// Copies as UI_TextFrameBox, so a clone made through a base pointer keeps its type. The caller
// owns it.
std::unique_ptr<UI_PageItemBox> UI_TextFrameBox::Clone() const {
    return std::make_unique<UI_TextFrameBox>(*this);
}

void UI_TextFrameBox::GetTitle(std::string& title) const {
    title = Item().GetName();
}
