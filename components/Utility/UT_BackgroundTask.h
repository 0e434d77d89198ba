#pragma once

#include "Utility/UT_TypedError.h"

#include <string>
#include <string_view>

class UT_JobQueue;
class UT_ProgressSink;

// A long piece of work (chiefly rendering a page view) run from a UT_JobQueue on the
// user-interface thread. While it runs it calls its queue's PumpMessages now and then, and
// stops early when that answers false.
class UT_BackgroundTask {
public:
    // The reporter is borrowed and may be null.
    explicit UT_BackgroundTask(UT_ProgressSink* reporter = nullptr);
    UT_BackgroundTask(const UT_BackgroundTask&) = delete;
    UT_BackgroundTask& operator=(const UT_BackgroundTask&) = delete;
    virtual ~UT_BackgroundTask();

    virtual UT_TypedError Run() = 0;
    virtual std::string GetName() const;
    virtual std::string GetDescription() const;

    // Passes a text to the reporter, when there is one.
    void ReportText(std::string_view text);
    // Empties the reporter, when there is one.
    void ClearReport();

    // The queue that holds the task; null until it is added to one.
    UT_JobQueue* GetQueue() const { return queue_; }
    // Whoever made the task marks it as theirs, so they can cancel their own tasks later. The
    // queue compares owners and never follows them.
    const void* GetOwner() const { return owner_; }
    void SetOwner(const void* owner) { owner_ = owner; }

private:
    friend class UT_JobQueue;

    UT_JobQueue* queue_ = nullptr;
    UT_ProgressSink* reporter_;
    const void* owner_ = nullptr;
};
