/*
 * Holds the percent, text and abort flag of a progress dialog and has the derived window redraw
 * through UpdateControls after each change of percent or text. Work calls PollCancel between steps
 * to learn of an abort. Nothing here clears the flag, so once set it stays set for the life of the
 * object.
 */
#include "Utility/UT_ProgressDialog.h"

#include "Utility/UT_ApplicationServices.h"

#include <algorithm>

UT_ProgressDialog::UT_ProgressDialog(bool pumpMessages, uint32_t captionId)
    : pumpMessages_(pumpMessages), captionId_(captionId) {}

UT_ProgressDialog::~UT_ProgressDialog() = default;

void UT_ProgressDialog::SetPercent(int percent) {
    percent_ = std::clamp(percent, 0, kMaxPercent);
    percentText_ = std::to_string(percent_) + "%";
    UpdateControls();
}

void UT_ProgressDialog::SetText(std::string_view text) {
    text_ = text;
    UpdateControls();
}

bool UT_ProgressDialog::PollCancel() {
    // Without pumping, the answer changes only if OnCancel or SetAborted is called from elsewhere.
    if (pumpMessages_)
        PumpMessages();
    return aborted_;
}

void UT_ProgressDialog::OnCancel() {
    aborted_ = true;
}

std::optional<std::string> UT_ProgressDialog::LoadCaption() const {
    UT_ApplicationServices* services = UT_GetApplicationServices();
    if (captionId_ == 0 || !services)
        return std::nullopt;
    return services->LoadString(captionId_);
}

UT_ProgressDialog::EventRoute UT_ProgressDialog::Route(EventKind kind, bool forDialog) {
    switch (kind) {
    case EventKind::Paint:
        return {true, false, false};
    case EventKind::Quit:
        return {false, true, true};
    case EventKind::EscapeKey:
    case EventKind::EnterKey:
        return {forDialog, true, false};
    case EventKind::Other:
        break;
    }
    return {forDialog, false, false};
}
