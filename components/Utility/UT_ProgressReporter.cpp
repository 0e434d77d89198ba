/*
 * Turns progress calls into text for one status bar pane, reached through the application
 * services. The last text is kept so that SetPercent can rebuild the whole line, until Clear
 * forgets it.
 */
#include "Utility/UT_ProgressReporter.h"

#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_MessageFormat.h"

#include <array>

UT_ProgressSink::~UT_ProgressSink() = default;

UT_ProgressReporter::UT_ProgressReporter(const void* owner, int pane)
    : owner_(owner), pane_(pane) {}

UT_ProgressReporter::~UT_ProgressReporter() {
    // This may call resting_, so whatever that function captured must outlive the reporter.
    UT_ProgressReporter::Clear();
}

void UT_ProgressReporter::SetText(std::string_view text) {
    text_ = text;
    Show(pane_, text_);
}

void UT_ProgressReporter::SetTextAndPercent(std::string_view text, int percent) {
    // Stored without a Show, since SetPercent draws text and percent together.
    text_ = text;
    SetPercent(percent);
}

void UT_ProgressReporter::SetPercent(int percent) {
    percent_ = percent;
    const std::array<UT_FormatArg, 2> args{UT_FormatArg(text_), UT_FormatArg(percent_)};
    Show(pane_, UT_FormatMessage("%s - %d%%", args));
}

void UT_ProgressReporter::Clear() {
    text_.clear();
    percent_ = 0;
    Show(pane_, resting_ ? resting_() : text_);
}

bool UT_ProgressReporter::Show(int pane, std::string_view text) {
    UT_ApplicationServices* services = UT_GetApplicationServices();
    return services && services->SetStatusPaneText(owner_, pane, text);
}
