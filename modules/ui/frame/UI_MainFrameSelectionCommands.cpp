// The main window's commands that act on the selected frame: its double-click commands from the
// Edit menu, its own import, and Browse All Images, which a selected image frame answers itself.

#include "ui/frame/UI_MainFrame.h"

#include "ui/document/UI_DropAcceptor.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/frame/UI_AutomationBrowseImages.h"
#include "ui/views/UI_PageView.h"

#include "Utility/UT_Messages.h"

#include <QDBusConnection>

namespace {

// The codes of the two Frame Command items, in the order the command state keeps them.
constexpr int32_t kFrameCommandCodes[2] = {-5, -2};

} // namespace

UI_MainFrame::SelectedFrame UI_MainFrame::SelectedFrameBox() const {
    if (document_ == nullptr) {
        return {};
    }
    for (UI_PageView* view : pageViews_) {
        if (auto* box =
                dynamic_cast<UI_FrameBox*>(view != nullptr ? view->GetSelectedBox() : nullptr)) {
            return {view, box};
        }
    }
    return {};
}

void UI_MainFrame::FillSelectionState(UI_FrameCommandState& state) const {
    const SelectedFrame selected = SelectedFrameBox();
    state.hasSelectedFrameBox = selected.box != nullptr;
    if (selected.box == nullptr) {
        return;
    }
    for (size_t i = 0; i < std::size(kFrameCommandCodes); ++i) {
        state.boxCommandEnabled[i] = selected.box->CommandEnabled(kFrameCommandCodes[i]);
        std::string text;
        if (selected.box->CommandMenuText(kFrameCommandCodes[i], text)) {
            state.boxCommandText[i] = text;
        }
    }
}

void UI_MainFrame::RunFrameBoxCommand(int32_t code) {
    for (UI_PageView* view : pageViews_) {
        if (view != nullptr && dynamic_cast<UI_FrameBox*>(view->GetSelectedBox()) != nullptr &&
            view->RunBoxCommand(code) != 0) {
            return;
        }
    }
}

void UI_MainFrame::BrowseImages() {
    const SelectedFrame selected = SelectedFrameBox();
    if (dynamic_cast<UI_ImageFrameBox*>(selected.box) != nullptr) {
        (void)selected.view->RunBoxCommand(0);
        return;
    }
    UI_BrowseImagesWithServer(QDBusConnection::sessionBus());
}

bool UI_MainFrame::ImportWithFramesOwnFilter() {
    // Numbered string: "Import File", the verb of the import's undo name.
    constexpr uint32_t kImportVerb = 8013;
    auto* acceptor = dynamic_cast<UI_DropAcceptor*>(SelectedFrameBox().box);
    return acceptor != nullptr &&
           acceptor->ImportWithDialog(FormatResourceString(kImportVerb).value_or("") + " ");
}
