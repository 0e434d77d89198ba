/*
 * Runs the life of one image edit around a model shared by the pane and a scale panel.
 * ShowScalePanel ties the panel to the model and the pane, CreateImageWindow starts the pane on an
 * unchanged model, and FinishEditing hands a changed image to the edited box and lets the panel
 * go.
 */
#include "ui/UI_ImageEditorPane.h"

#include "ui/UI_ZoomBar.h"

#include "Graphic/Image.h"
#include "Utility/UT_Messages.h"
#include "widgets/UT_TextInputDialog.h"

#include <exception>

namespace {

constexpr uint32_t kChangeUndoName = 8011;
constexpr uint32_t kStepFailedMessage = 15140;

} // namespace

UI_ImageEditTarget::~UI_ImageEditTarget() = default;

// Keeps exceptions of the step from reaching the caller: each is shown as a message, with its text
// when it derives from std::exception, and gives false.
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
    // The panel may serve another editor by now, and that connection must stay.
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
    // Sent last, when a new panel is already attached to the model, and sent for a null panel too.
    model_.Notify(ImageEditModel::kTargetChanged);
}

void UI_ImageEditorPane::CreateImageWindow() {
    model_.SetChanged(false);
    model_.SetTool(0);
    Attach(&model_);
}

void UI_ImageEditorPane::EndEditing() {
    if (editedBox_ != nullptr) {
        editedBox_->EndImageEdit();
    }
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
    model_.SetChanged(false);
    Detach();
    owner_ = nullptr;
    if (panel_ != nullptr) {
        UI_ZoomBar* panel = panel_;
        // The member is cleared before the panel is called, so the pane no longer refers to a
        // panel that is being released.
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
