// The page view's Edit commands: copying and cutting the selected box or its frame's content,
// and pasting into the selected frame or as a new box of the page.

#include "ui/views/UI_PageView.h"

#include "ui/document/UI_BookDocViews.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_DropAcceptor.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/views/UI_PasteBoxUndoCommand.h"
#include "ui/views/UI_PasteSpecialDialog.h"

#include "Utility/UT_Messages.h"
#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Numbered strings: the undo-name prefixes of a cut and a paste.
constexpr uint32_t kCutUndoName = 8000;
constexpr uint32_t kPasteUndoName = 8003;

std::string ClipboardUndoName(uint32_t id) {
    return FormatResourceString(id).value_or(std::string());
}

const QMimeData* ClipboardData() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->mimeData() : nullptr;
}

} // namespace

UI_DropAcceptor* UI_PageView::DropPartOf(UI_PageItemBox* box) {
    return dynamic_cast<UI_FrameBox*>(box) != nullptr ? dynamic_cast<UI_DropAcceptor*>(box)
                                                      : nullptr;
}

bool UI_PageView::CopySelectedBox() {
    // The clipboard owns its own copy, with its own item: whatever becomes of the page's box,
    // a paste copies from that one. The copy keeps the names of its frame's flow and story.
    (void)selected_->RememberFlow();
    std::unique_ptr<UI_PageItemBox> copy = selected_->Duplicate();
    if (copy == nullptr) {
        return false;
    }
    UI_DataSource::SetClipboard(std::make_unique<UI_DataSource>(copy.release(), true));
    return true;
}

void UI_PageView::CopySelection(Qt::KeyboardModifiers keys) {
    if (selected_ == nullptr) {
        return;
    }
    if (document_.IsAuthoring() && keys.testFlag(Qt::AltModifier)) {
        (void)CopySelectedBox();
        return;
    }
    if (auto* frame = dynamic_cast<UI_FrameBox*>(selected_)) {
        frame->CopyContent();
    }
}

void UI_PageView::CutSelection(Qt::KeyboardModifiers keys) {
    if (selected_ == nullptr) {
        return;
    }
    if (document_.IsAuthoring() && keys.testFlag(Qt::AltModifier)) {
        // A box that could not be copied stays: a cut never loses it.
        if (CopySelectedBox() && boxRemover_) {
            UI_PageItemBox* box = selected_;
            StopBoxEditing();
            SelectBox(nullptr, true);
            boxRemover_(box);
            ClearUndoHistory();
        }
        return;
    }
    if (dynamic_cast<UI_FrameBox*>(selected_) == nullptr) {
        return;
    }
    // An edit in place, in this view or the other, may hold the content the cut takes away: the
    // views end their edits first, as a selection change does, and may make their boxes anew.
    document_.UpdateAllViews(ui_hint::kViewMode, nullptr);
    if (auto* frame = dynamic_cast<UI_FrameBox*>(selected_)) {
        frame->CopyContent();
        (void)frame->ClearContentUndoable(ClipboardUndoName(kCutUndoName));
    }
}

bool UI_PageView::IsImageFrameSelected() const {
    return dynamic_cast<const UI_ImageFrameBox*>(selected_) != nullptr;
}

bool UI_PageView::CanPaste() const {
    const QMimeData* data = ClipboardData();
    if (data == nullptr) {
        return false;
    }
    if (const UI_DropAcceptor* part = DropPartOf(selected_);
        part != nullptr && part->CanAccept(*data)) {
        return true;
    }
    return HasPage() && CanAcceptBox(*data);
}

UI_PageItemBox* UI_PageView::InsertCopyOf(const UI_PageItemBox& box) {
    // A fresh copy every time: the box the data names belongs to its source (the clipboard, a
    // drag), and a page must never take an item twice.
    std::unique_ptr<UI_PageItemBox> copy = box.Duplicate();
    if (copy == nullptr || !boxInserter_) {
        return nullptr;
    }
    UI_PageItemBox* inserted = copy.get();
    if (!boxInserter_(copy)) {
        return nullptr;
    }
    return inserted;
}

void UI_PageView::Paste() {
    PasteAs(Qt::CopyAction);
}

std::vector<WU_PasteFormat> UI_PageView::PasteSpecialFormats(const QMimeData& data) const {
    std::vector<WU_PasteFormat> offered;
    if (const UI_DropAcceptor* part = DropPartOf(selected_)) {
        part->RegisterIds(offered);
    }
    if (HasPage()) {
        offered.push_back(ClipboardFormats().DropEntries().pageItemBox);
    }
    return UI_PasteSpecialDialog::HeldFormats(offered, data);
}

bool UI_PageView::CanPasteSpecial() const {
    const QMimeData* data = ClipboardData();
    return data != nullptr && !PasteSpecialFormats(*data).empty();
}

void UI_PageView::PasteSpecial() {
    const QMimeData* data = ClipboardData();
    if (data == nullptr) {
        return;
    }
    std::vector<WU_PasteFormat> formats = PasteSpecialFormats(*data);
    if (formats.empty()) {
        return;
    }
    UI_PasteSpecialDialog dialog(std::move(formats), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::optional<WU_PasteFormat> chosen = dialog.Chosen();
    // The clipboard may have changed while the dialog was open: the paste reads it anew.
    data = ClipboardData();
    if (!chosen || data == nullptr) {
        return;
    }
    QMimeData only;
    UI_PasteSpecialDialog::CopyFormat(*data, *chosen, only);
    PasteData(only, Qt::MoveAction);
}

void UI_PageView::PasteAs(Qt::DropAction effect) {
    if (const QMimeData* data = ClipboardData()) {
        PasteData(*data, effect);
    }
}

void UI_PageView::PasteData(const QMimeData& clipboard, Qt::DropAction effect) {
    const QMimeData* data = &clipboard;
    if (UI_DropAcceptor* part = DropPartOf(selected_); part != nullptr && part->CanAccept(*data)) {
        (void)part->Accept(*data, effect, ClipboardUndoName(kPasteUndoName));
        return;
    }
    const auto* box = static_cast<const UI_PageItemBox*>(
        GetClipboardObject(*data, ClipboardFormats()[ClipboardFormat::PrivatePageItemBox]));
    if (box == nullptr || !HasPage()) {
        return;
    }
    if (UI_PageItemBox* placed = PlaceCopyOf(*box)) {
        UI_PasteBoxUndoCommand::Record(ClipboardUndoName(kPasteUndoName), *this, *placed);
    }
}

UI_PageItemBox* UI_PageView::PlaceCopyOf(const UI_PageItemBox& box) {
    UI_PageItemBox* inserted = InsertCopyOf(box);
    if (inserted == nullptr) {
        return nullptr;
    }
    // A placed frame runs its story on this page, wherever the copy came from.
    (void)inserted->RestoreFlow();
    SelectBox(inserted, true);
    inserted->Refresh();
    return inserted;
}

void UI_PageView::TakeOffBox(UI_PageItemBox& box) {
    if (!boxRemover_) {
        return;
    }
    if (&box == editedInPlace_) {
        StopBoxEditing();
    }
    if (&box == selected_) {
        SelectBox(nullptr, true);
    }
    boxRemover_(&box);
}
