/*
 * Edits a style's name and its single category. Loading takes a copy of the style, and Refresh
 * fills the fields from that copy; storing writes the name and replaces the category. Validate is
 * where an empty name is refused, and StoreToStyle does not repeat that test, so validation has to
 * come before storing.
 */
#include "ui/styles/UI_TextStyleInfoPropertyPage.h"

#include "widgets/UT_TextInputDialog.h"

#include <array>
#include <string_view>

namespace {

// The category names by index; index 0 carries none.
constexpr std::array<std::string_view, 4> kCategories = {"", kParagraphCategory, kModifierCategory,
                                                         kImageCategory};

} // namespace

UI_TextStyleInfoPropertyPage::UI_TextStyleInfoPropertyPage(uint32_t captionId)
    : UI_PropertyPage(kTemplate, captionId, UT_LoadStringOrEmpty(21000), ChangeTrigger::Shown) {}

void UI_TextStyleInfoPropertyPage::LoadFromStyle(const Style* style) {
    // The copy must be taken first, because Refresh reads from held_ and not from the style passed
    // in.
    HoldCopyOf(style);
    Refresh();
    SetLoaded(true);
}

void UI_TextStyleInfoPropertyPage::Refresh() {
    if (held_ != nullptr) {
        styleName = held_->GetName();
        // The first match wins: a style in both the modifier and the paragraph category shows as
        // Modifier, and storing then leaves it only that one of the two.
        category = held_->HasCategory(kModifierCategory)    ? Modifier
                   : held_->HasCategory(kParagraphCategory) ? Paragraph
                   : held_->HasCategory(kImageCategory)     ? Image
                                                            : None;
    } else {
        styleName.clear();
    }
    (void)UpdateData(false);
}

bool UI_TextStyleInfoPropertyPage::Validate() {
    // The controls have to be read before the name is tested, or the test would see the name from
    // the last exchange.
    if (!TakeControlValues())
        return false;
    if (styleName.empty()) {
        Fail(kEmptyNameMessage, kNameId);
        return false;
    }
    return true;
}

void UI_TextStyleInfoPropertyPage::StoreToStyle(Style& style) {
    changed_ = false;
    if (!UpdateData(true))
        return;
    style.SetName(styleName);
    // All three are removed before one is added, so changing Paragraph to Image does not leave the
    // style in both. Categories other than these three stay.
    for (std::string_view name : {kModifierCategory, kParagraphCategory, kImageCategory})
        style.RemoveCategory(name);
    // The range test keeps the index inside kCategories; None, and the initial -1, add nothing.
    if (category > None && category <= Image)
        style.AddCategory(kCategories[static_cast<size_t>(category)]);
}

void UI_TextStyleInfoPropertyPage::BuildControls() {
    AddLabel(UT_LoadStringOrEmpty(21001), QRect(10, 14, 80, 20));
    AddEdit(kNameId, QRect(95, 12, 200, 22));
    AddBox(UT_LoadStringOrEmpty(21002), QRect(10, 46, 285, 122));
    // The buttons stand in the order of the Category values, so the pressed index can be used as
    // the category directly: button 1170 is index 2, Modifier.
    AddRadioGroup(kCategoryId,
                  {{1168, UT_LoadStringOrEmpty(21003)},
                   {1169, UT_LoadStringOrEmpty(21004)},
                   {1170, UT_LoadStringOrEmpty(21005)},
                   {1171, UT_LoadStringOrEmpty(21006)}},
                  {QRect(20, 66, 200, 20), QRect(20, 90, 200, 20), QRect(20, 114, 200, 20),
                   QRect(20, 138, 200, 20)});
}

void UI_TextStyleInfoPropertyPage::DoDataExchange(UI_DataExchange& exchange) {
    exchange.Text(kNameId, styleName);
    exchange.RadioIndex(kCategoryId, category);
}
