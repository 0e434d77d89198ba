// The dialogs the main view's browsers start through their client: the text style sheet of
// Modify Style, and the question before a layout moves the page's content.

#include "ui/frame/UI_MainView.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/styles/UI_StyleNames.h"
#include "ui/styles/UI_StyleUndoCommand.h"
#include "ui/styles/UI_TextStyleSheet.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/PageItem.h"
#include "Style/Style.h"
#include "Style/StyleTable.h"
#include "Utility/UT_Messages.h"

#include <QDialog>

#include <memory>

namespace {

// The table that owns the style the name finds first, searching the tables in order; null when
// none holds it.
StyleTable* OwnerOfStyle(std::initializer_list<StyleTable*> tables, const std::string& name,
                         Style*& style) {
    for (StyleTable* table : tables) {
        const Style* found = table != nullptr ? table->FindStyle(name) : nullptr;
        StyleTable* owner = found != nullptr ? found->GetTable() : nullptr;
        if (owner != nullptr && (style = owner->FindOwnStyle(name)) != nullptr) {
            return owner;
        }
    }
    return nullptr;
}

} // namespace

bool UI_MainView::RunStyleSheet(const std::string& styleName) {
    PageItemInterface* selected = document_.GetSelectedItem();
    if (selected == nullptr) {
        return false;
    }
    PageItem* item = selected->GetObject();
    FrameItem* frame = selected->GetFrameItem();
    ArticleFlowEntryInterface* story = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    BookWorkspace* book = document_.GetWorkspace();
    Style* style = nullptr;
    StyleTable* table = OwnerOfStyle({story != nullptr ? story->GetStyleTable().Get() : nullptr,
                                      item != nullptr ? item->GetStyleTable() : nullptr,
                                      book != nullptr ? book->GetStyleTable() : nullptr},
                                     styleName, style);
    if (table == nullptr) {
        return false;
    }
    // Apply Now and OK both put the pages into a copy that takes the style's place.
    const auto apply = [this, table, styleName](UI_StylePropertySheet& sheet) {
        const Style* current = table->FindOwnStyle(styleName);
        if (current == nullptr || !sheet.AnyPageChanged()) {
            return;
        }
        auto edited = std::make_unique<Style>(*current);
        sheet.StorePages(*edited);
        // Edit Undo takes the change back, as for a style changed in the style windows.
        new UI_StyleUndoCommand(FormatResourceString(style_names::kChangeStyleUndo).value_or(""),
                                document_);
        (void)table->Styles().Insert(std::move(edited));
        table->Invalidate();
        document_.SetModifiedFlag();
        document_.UpdateAllViews(nullptr, ui_hint::kPageContent);
    };
    UI_TextStyleSheet sheet(styleName, apply, this);
    sheet.LoadPages(style);
    const int result = runSheet_ ? runSheet_(sheet) : sheet.exec();
    if (result != QDialog::Accepted) {
        return false;
    }
    apply(sheet);
    return true;
}
