/*
 * Builds the style sheet that suits a page item and runs it against the item's box. Installing
 * keeps the parent, the document getter and the show function in one shared static and registers
 * UI_RunItemStyleSheet as the runner. A run picks the sheet by kind, loads it from the request's
 * style and shows it. Apply Now and an accepted sheet with changes both end in ApplyToBox, which
 * creates the undo command before the box takes the new values.
 */
#include "ui/styles/UI_ItemStyleSheets.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/styles/UI_ColourPropertyPage.h"
#include "ui/styles/UI_ImagePositionPropertyPage.h"
#include "ui/styles/UI_LinePropertyPage.h"
#include "ui/styles/UI_StyleNames.h"
#include "ui/styles/UI_StyleUndoCommand.h"
#include "ui/styles/UI_TextDirectionPropertyPage.h"

#include "Style/DefaultStyle.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Utility/UT_Messages.h"

#include <QPointer>

namespace {

struct SheetRunner {
    // A QPointer becomes null when its widget is destroyed, so a sheet opened after that has no
    // parent instead of a dangling one.
    QPointer<QWidget> parent;
    std::function<UI_BookDoc*()> document;
    std::function<int(UI_ItemStyleSheet&)> run;
};

SheetRunner& Runner() {
    static SheetRunner runner;
    return runner;
}

// The sheet's changed pages go into the item's style; the box lays its text out again when the
// new style turns it (a colour or line change only needs the redraw the box asks for).
void ApplyToBox(UI_PageItemBox& box, UI_StylePropertySheet& sheet) {
    UI_BookDoc* document = Runner().document ? Runner().document() : nullptr;
    // The undo finds the item again by its identity, so it stays sound when the item goes.
    if (document != nullptr && document->GetSelectedItem() == &box.Item()) {
        // Must come before ApplyStyleSheet, while the item still has its old style. An item that
        // is not the document's selection is changed without an undo entry.
        new UI_StyleUndoCommand(FormatResourceString(style_names::kChangeStyleUndo).value_or(""),
                                *document);
    }
    box.ApplyStyleSheet([&sheet](Style& style) { sheet.StorePages(style); });
}

} // namespace

// Copies just the values the default style has; where it has none, the style given keeps its own.
void UI_ItemStyleSheet::SetDefaults(Style& style) {
    const Style& defaults = GetDefaultStyle();
    double width = 0.0;
    if (defaults.GetMeasure(style_attr::RenderLength, width)) {
        style.SetMeasure(style_attr::RenderLength, width);
    }
    RealArray pattern;
    if (defaults.GetGraphicValue(style_attr::RenderLengths, pattern)) {
        style.SetGraphicValue(style_attr::RenderLengths, pattern);
    }
}

// The sheet keeps a pointer to the direction page so that IsDirectionChanged can ask it later; the
// other pages are reached only through the base class.
UI_TextFrameStylePropertySheet::UI_TextFrameStylePropertySheet(uint32_t captionId,
                                                               ApplyTarget target, QWidget* parent,
                                                               int firstPage)
    : UI_ItemStyleSheet(captionId, std::move(target), parent, firstPage),
      direction_(new UI_TextDirectionPropertyPage) {
    (void)AddStylePage(new UI_FillColourPropertyPage);
    (void)AddStylePage(new UI_StrokeColourPropertyPage);
    (void)AddStylePage(new UI_LinePropertyPage);
    (void)AddStylePage(direction_);
}

bool UI_TextFrameStylePropertySheet::IsDirectionChanged() const {
    return direction_->IsChanged();
}

// Pages are remembered by index, and an index means a different page in each kind of sheet: 1 is
// the fill colour here, the stroke colour in a text frame's or shape's sheet and the line page in
// a line's sheet. Reordering these calls changes what a remembered index opens.
UI_ImageFrameStylePropertySheet::UI_ImageFrameStylePropertySheet(uint32_t captionId,
                                                                 ApplyTarget target,
                                                                 QWidget* parent, int firstPage)
    : UI_ItemStyleSheet(captionId, std::move(target), parent, firstPage) {
    (void)AddStylePage(new UI_ImagePositionPropertyPage);
    (void)AddStylePage(new UI_FillColourPropertyPage);
    (void)AddStylePage(new UI_StrokeColourPropertyPage);
    (void)AddStylePage(new UI_LinePropertyPage);
}

UI_ShapeStylePropertySheet::UI_ShapeStylePropertySheet(uint32_t captionId, ApplyTarget target,
                                                       QWidget* parent, int firstPage)
    : UI_ItemStyleSheet(captionId, std::move(target), parent, firstPage) {
    (void)AddStylePage(new UI_FillColourPropertyPage);
    (void)AddStylePage(new UI_StrokeColourPropertyPage);
    (void)AddStylePage(new UI_LinePropertyPage);
}

UI_LineStylePropertySheet::UI_LineStylePropertySheet(uint32_t captionId, ApplyTarget target,
                                                     QWidget* parent, int firstPage)
    : UI_ItemStyleSheet(captionId, std::move(target), parent, firstPage) {
    (void)AddStylePage(new UI_StrokeColourPropertyPage);
    (void)AddStylePage(new UI_LinePropertyPage);
}

std::unique_ptr<UI_ItemStyleSheet> UI_MakeItemStyleSheet(UI_StyleSheetKind kind, uint32_t captionId,
                                                         UI_StylePropertySheet::ApplyTarget target,
                                                         QWidget* parent, int firstPage) {
    switch (kind) {
    case UI_StyleSheetKind::TextFrame:
        return std::make_unique<UI_TextFrameStylePropertySheet>(captionId, std::move(target),
                                                                parent, firstPage);
    case UI_StyleSheetKind::ImageFrame:
        return std::make_unique<UI_ImageFrameStylePropertySheet>(captionId, std::move(target),
                                                                 parent, firstPage);
    case UI_StyleSheetKind::Shape:
        return std::make_unique<UI_ShapeStylePropertySheet>(captionId, std::move(target), parent,
                                                            firstPage);
    // Leaves the switch for the return below, so a value outside the enumerators also gets the
    // line sheet and no path ends without one.
    case UI_StyleSheetKind::Line:
        break;
    }
    return std::make_unique<UI_LineStylePropertySheet>(captionId, std::move(target), parent,
                                                       firstPage);
}

void UI_RunItemStyleSheet(UI_PageItemBox& box, UI_StyleSheetRequest& request) {
    std::unique_ptr<UI_ItemStyleSheet> sheet = UI_MakeItemStyleSheet(
        request.kind, request.captionId,
        [&box](UI_StylePropertySheet& applied) { ApplyToBox(box, applied); }, Runner().parent,
        request.rememberedPage);
    if (request.isNew) {
        // The defaults must be in the request's style before LoadPages, because the pages take
        // their values from it.
        sheet->SetDefaults(request.style);
    }
    sheet->LoadPages(&request.style);
    // With no show function installed the sheet runs its own modal loop.
    const int result = Runner().run ? Runner().run(*sheet) : sheet->exec();
    if (result != QDialog::Accepted) {
        // Returning here leaves rememberedPage as it was, so a cancelled sheet does not change
        // which page opens next time.
        return;
    }
    request.rememberedPage = sheet->GetActiveIndex();
    // An OK without changes touches neither the item nor the undo history.
    if (sheet->AnyPageChanged()) {
        ApplyToBox(box, *sheet);
    }
}

void UI_InstallItemStyleSheets(QWidget* parent, std::function<UI_BookDoc*()> document,
                               std::function<int(UI_ItemStyleSheet&)> run) {
    // Replaces all three values together: installing again without a document or a show function
    // clears the earlier ones.
    Runner() = SheetRunner{parent, std::move(document), std::move(run)};
    UI_SetStyleSheetRunner(UI_RunItemStyleSheet);
}
