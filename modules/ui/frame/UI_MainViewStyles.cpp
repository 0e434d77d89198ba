// The dialogs the main view's browsers start through their client: the user style sheet of
// Modify Style, and the question before a layout moves the page's content.

#include "ui/frame/UI_MainView.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/styles/UI_StyleTableWnd.h"
#include "ui/styles/UI_UserStylePropertySheet.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/PageItem.h"
#include "Style/Style.h"
#include "Style/StyleTable.h"

#include <QDialog>

#include <memory>

namespace {

// The table that owns the style the name finds first, searching the tables in order; null when
// none holds it. A table may find the name in a table it searches further; the style is edited
// where it stands.
StyleTable* OwnerOfStyle(std::initializer_list<StyleTable*> tables, const std::string& name) {
    for (StyleTable* table : tables) {
        const Style* found = table != nullptr ? table->FindStyle(name) : nullptr;
        StyleTable* owner = found != nullptr ? found->GetTable() : nullptr;
        if (owner != nullptr && owner->FindOwnStyle(name) != nullptr) {
            return owner;
        }
    }
    return nullptr;
}

} // namespace

bool UI_MainView::RunStyleSheet(const std::string& title, const std::string& styleName,
                                const std::function<void()>& applied) {
    PageItemInterface* selected = document_.GetSelectedItem();
    std::unique_ptr<UI_PageItemBox> box =
        selected != nullptr ? document_.CreateBoxFor(*selected) : nullptr;
    if (box == nullptr) {
        return false;
    }
    PageItem* item = selected->GetObject();
    FrameItem* frame = selected->GetFrameItem();
    ArticleFlowEntryInterface* story = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    BookWorkspace* book = document_.GetWorkspace();
    StyleTable* table = OwnerOfStyle({item != nullptr ? item->GetStyleTable() : nullptr,
                                      story != nullptr ? story->GetStyleTable().Get() : nullptr,
                                      book != nullptr ? book->GetStyleTable() : nullptr},
                                     styleName);
    if (table == nullptr) {
        return false;
    }
    if (styleContext_ == nullptr) {
        styleContext_ = std::make_unique<UI_BookDocStyleContext>([this] { return &document_; });
    }
    // The window is not shown: the sheet stores its edit through it, which records the undo.
    UI_StyleTableWnd window(*table, box.get(), *styleContext_, this);
    UI_UserStylePropertySheet sheet(title + " - " + styleName, *box, styleName, &window, this);
    sheet.SetNotification(applied);
    const int result = runSheet_ ? runSheet_(sheet) : sheet.exec();
    if (result != QDialog::Accepted) {
        return false;
    }
    sheet.ApplyChanges();
    return true;
}
