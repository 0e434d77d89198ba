/*
 * Supplies the defaults a task inherits, a generic name and an empty description, and forwards
 * progress text to the borrowed sink, doing nothing when there is none.
 */
#include "Utility/UT_BackgroundTask.h"

#include "Utility/UT_ProgressReporter.h"

UT_BackgroundTask::UT_BackgroundTask(UT_ProgressSink* reporter) : reporter_(reporter) {}

UT_BackgroundTask::~UT_BackgroundTask() = default;

std::string UT_BackgroundTask::GetName() const {
    return "Background task";
}

std::string UT_BackgroundTask::GetDescription() const {
    return {};
}

void UT_BackgroundTask::ReportText(std::string_view text) {
    if (reporter_)
        reporter_->SetText(text);
}

void UT_BackgroundTask::ClearReport() {
    if (reporter_)
        reporter_->Clear();
}
