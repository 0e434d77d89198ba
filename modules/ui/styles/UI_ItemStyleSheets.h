#pragma once

#include "ui/document/UI_PageItemBox.h"
#include "ui/styles/UI_StylePropertySheet.h"

#include <QDialog>

#include <functional>
#include <memory>

class UI_BookDoc;
class UI_ColourPropertyPage;
class UI_ImagePositionPropertyPage;
class UI_LinePropertyPage;
class UI_TextDirectionPropertyPage;

// The base of the four sheets an item box opens on its item's style. A new style of any of
// them starts with the default style's line width and line pattern.
class UI_ItemStyleSheet : public UI_StylePropertySheet {
public:
    using UI_StylePropertySheet::UI_StylePropertySheet;

    void SetDefaults(Style& style) override;
};

// Fill colour, stroke colour, line, text direction.
class UI_TextFrameStylePropertySheet final : public UI_ItemStyleSheet {
public:
    UI_TextFrameStylePropertySheet(uint32_t captionId, ApplyTarget target, QWidget* parent,
                                   int firstPage);
    // Whether the text direction page reports a change: the frame's text must be laid out again.
    bool IsDirectionChanged() const;

private:
    UI_TextDirectionPropertyPage* direction_;
};

// Image position, fill colour, stroke colour, line.
class UI_ImageFrameStylePropertySheet final : public UI_ItemStyleSheet {
public:
    UI_ImageFrameStylePropertySheet(uint32_t captionId, ApplyTarget target, QWidget* parent,
                                    int firstPage);
};

// Fill colour, stroke colour, line: every shape but a line.
class UI_ShapeStylePropertySheet final : public UI_ItemStyleSheet {
public:
    UI_ShapeStylePropertySheet(uint32_t captionId, ApplyTarget target, QWidget* parent,
                               int firstPage);
};

// Stroke colour, line.
class UI_LineStylePropertySheet final : public UI_ItemStyleSheet {
public:
    UI_LineStylePropertySheet(uint32_t captionId, ApplyTarget target, QWidget* parent,
                              int firstPage);
};

// The sheet of a kind, with its pages.
std::unique_ptr<UI_ItemStyleSheet> UI_MakeItemStyleSheet(UI_StyleSheetKind kind, uint32_t captionId,
                                                         UI_StylePropertySheet::ApplyTarget target,
                                                         QWidget* parent, int firstPage);

// Runs a box's style sheet: the request's style (given the sheet's defaults when new) loads
// the pages; Apply Now, and OK with a changed page, store the changed pages into the item's
// style through the box, and a text frame whose direction page changed is laid out again; OK
// remembers the active page for the kind. Cancel keeps what Apply Now applied.
void UI_RunItemStyleSheet(UI_PageItemBox& box, UI_StyleSheetRequest& request);

// Makes the boxes' EditProperties open these sheets as children of `parent`. Each apply is
// recorded for Undo in the document `document` answers (none: nothing is recorded). `run` shows
// a sheet and answers QDialog::Accepted or Rejected (tests drive the sheet through it); by
// default the sheet runs modally.
void UI_InstallItemStyleSheets(QWidget* parent, std::function<UI_BookDoc*()> document = nullptr,
                               std::function<int(UI_ItemStyleSheet&)> run = nullptr);
