/*
 * Carries one image edit from start to finish and keeps the model, the image window, the scale
 * panel and the edited box in step. Starting an edit wires the window and the panel to the model;
 * from then on each notification lays the window over the frame again or hides it. Finishing hands
 * a changed image to the box first, then unhooks everything and gives the browser pane back. The
 * window is kept for the next edit, while the owner, the panel and the box are borrowed and let
 * go.
 */
#include "ui/views/UI_ImageEditorPane.h"

#include "ui/document/UI_PageItemBox.h"
#include "ui/views/UI_ImageEditorImageWnd.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_ZoomBar.h"

#include "Graphic/Image.h"
#include "Utility/UT_Messages.h"
#include "widgets/UT_TextInputDialog.h"

#include <exception>

namespace {

constexpr uint32_t kChangeUndoName = 8011;
constexpr uint32_t kStepFailedMessage = 15140;

} // namespace

// Anything thrown that is not a std::exception ends here too, with the same message but no text of
// its own.
bool UI_RunImageEditStep(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        (void)ShowErrorMessage(kStepFailedMessage, std::string(error.what()));
    } catch (...) {
        (void)ShowErrorMessage(kStepFailedMessage, std::string());
    }
    return false;
}

UI_ImageEditorPane::~UI_ImageEditorPane() {
    // The QPointer is null when the view has already deleted the window as its child, and deleting
    // null does nothing.
    delete window_.data();
    // A panel that meanwhile works for another editor is left alone, or that editor would lose it.
    if (panel_ != nullptr && panel_->GetImageEditor() == this) {
        panel_->SetImageEditor(nullptr);
        panel_->Detach();
    }
}

void UI_ImageEditorPane::ShowScalePanel(UI_ZoomBar* panel) {
    panel_ = panel;
    if (panel != nullptr) {
        panel->Attach(&model_);
        panel->SetImageEditor(this);
        panel->show();
        if (panePlace_.show) {
            panePlace_.show(panel);
        }
    }
    // Sent without a panel too, since the model may have other listeners.
    model_.Notify(ImageEditModel::kTargetChanged);
}

void UI_ImageEditorPane::CreateImageWindow() {
    model_.SetChanged(false);
    model_.SetTool(0);
    Attach(&model_);
    auto* view = dynamic_cast<UI_ZoomView*>(owner_);
    if (view == nullptr) {
        return;
    }
    // Made again only when the view of an earlier edit deleted it; otherwise the kept window moves
    // into the new view.
    if (window_ == nullptr) {
        window_ = new UI_ImageEditorImageWnd(*this);
    }
    window_->hide();
    window_->setParent(view->viewport());
    window_->SetZoomMode(view->GetZoomMode());
    (void)window_->SetZoomPercent(view->GetZoomPercent());
    window_->Attach(&model_);
}

UI_ImageEditorImageWnd* UI_ImageEditorPane::ImageWindow() const {
    return window_.data();
}

void UI_ImageEditorPane::OnNotify(UT_Notifier*, int32_t) {
    if (window_ == nullptr || window_->GetModel() == nullptr) {
        return;
    }
    // Tool 0, with which an edit starts, still shows the window; a value such as -1 or 3 hides it.
    if (model_.GetTool() < 0 || model_.GetTool() > 2) {
        window_->hide();
        return;
    }
    PlaceImageWindow();
}

void UI_ImageEditorPane::PlaceImageWindow() {
    // The page view's own mapping, whose logical origin is its client area's lower left
    // corner, so that the window covers the frame where the view draws it.
    auto* view = dynamic_cast<UI_PageView*>(owner_);
    auto* box = dynamic_cast<UI_PageItemBox*>(editedBox_);
    if (view == nullptr || box == nullptr) {
        return;
    }
    const UT_IntRect device = view->DeviceRectOf(*box);
    // The geometry is relative to the view's viewport, the window's parent. Right and bottom lie
    // outside the rectangle: left 10 and right 110 give a width of 100.
    window_->setGeometry(device.left, device.top, device.right - device.left,
                         device.bottom - device.top);
    window_->show();
    window_->viewport()->update();
}

void UI_ImageEditorPane::EndEditing() {
    if (editedBox_ != nullptr) {
        editedBox_->EndImageEdit();
    }
}

void UI_ImageEditorPane::BeginEdit(QWidget* view, UI_ZoomBar* scalePanel, UI_ImageEditTarget& box,
                                   const PlacementGeometry& placement, Image* image) {
    // Cleared first, because ShowScalePanel notifies the listeners before the new box and
    // placement are set, and they must not find the last edit's image.
    SetImage(nullptr);
    SetOwner(view);
    ShowScalePanel(scalePanel);
    CreateImageWindow();
    SetEditedBox(&box);
    SetPlacement(placement);
    NotifyContentChanged();
    SetImage(image);
    NotifyContentChanged();
}

void UI_ImageEditorPane::FinishEdit() {
    FinishEditing();
    // Only now, as FinishEditing still hands the image to the box.
    SetEditedBox(nullptr);
}

void UI_ImageEditorPane::FinishEditing() {
    if (model_.IsChanged() && model_.GetImage() != nullptr) {
        // The box records the change from the image as it was, so the model's image goes back
        // to the working copy before the edited copy is applied.
        const Image edited(*model_.GetImage());
        model_.CommitWorkingImage();
        // A box that fails to take the image says so; the edit still ends below.
        if (editedBox_ != nullptr) {
            (void)UI_RunImageEditStep([&] {
                editedBox_->ApplyEditedImage(edited, UT_LoadStringOrEmpty(kChangeUndoName));
            });
        }
    }
    // Cleared even when the box failed to take the image, so a second call does not hand it over
    // again.
    model_.SetChanged(false);
    if (window_ != nullptr) {
        window_->hide();
        window_->Detach();
        // Without a parent the window outlives the view and can serve the next edit.
        window_->setParent(nullptr);
    }
    Detach();
    owner_ = nullptr;
    if (panel_ != nullptr) {
        UI_ZoomBar* panel = panel_;
        // Cleared before the panel is called, so GetScalePanel already gives null during those
        // calls.
        panel_ = nullptr;
        panel->SetImageEditor(nullptr);
        panel->Detach();
        panel->UpdateControls(true);
        panel->hide();
        if (panePlace_.restore) {
            panePlace_.restore(panel);
        }
    }
}
