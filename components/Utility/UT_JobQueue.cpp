#include "Utility/UT_JobQueue.h"

#include "Utility/UT_BackgroundTask.h"
#include "Utility/UT_EventPump.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool& QuittingFlag() {
    static bool quitting = false;
    return quitting;
}

UT_TypedError Status(UT_UtilityError::Number number) {
    return UT_UtilityError(number);
}

} // namespace

bool IsQuitting() {
    return QuittingFlag();
}

void UT_ResetQuittingForTesting() {
    QuittingFlag() = false;
}

UT_JobQueue::UT_JobQueue() = default;

UT_JobQueue::~UT_JobQueue() {
    static_cast<void>(CancelCurrent());
    // While quitting Clear leaves the pending tasks alone; they still die with the queue.
    while (!pending_.empty())
        pending_.pop_front();
}

void UT_JobQueue::Add(std::unique_ptr<UT_BackgroundTask> task) {
    if (!task || IsQuitting())
        return;
    task->queue_ = this;
    pending_.push_back(std::move(task));
}

int UT_JobQueue::HasPendingJobs() const {
    return IsQuitting() ? 0 : static_cast<int>(pending_.size());
}

UT_TypedError UT_JobQueue::RunAll() {
    if (IsBusy())
        return Status(UT_UtilityError::Busy);
    if (IsQuitting())
        return Status(UT_UtilityError::NotRun);
    UT_TypedError status(0);
    while (HasPendingJobs())
        status = RunNext();
    return status;
}

UT_TypedError UT_JobQueue::RunNext() {
    if (IsQuitting())
        return Status(UT_UtilityError::NotRun);
    if (IsBusy())
        return Status(UT_UtilityError::Busy);

    std::unique_ptr<UT_BackgroundTask> task = std::move(pending_.front());
    pending_.pop_front();
    cancelled_ = false;
    current_ = task.get();
    // The queue is free again however Run ends.
    struct Finish {
        UT_BackgroundTask*& current;
        ~Finish() { current = nullptr; }
    } finish{current_};
    return task->Run();
}

void UT_JobQueue::Clear() {
    static_cast<void>(CancelCurrent());
    if (IsQuitting())
        return;
    // Moved out first: a task's destructor may look at the queue.
    std::deque<std::unique_ptr<UT_BackgroundTask>> doomed = std::move(pending_);
    pending_.clear();
}

int UT_JobQueue::CancelJobsOf(const void* owner) {
    if (current_ && current_->GetOwner() == owner)
        cancelled_ = true;
    if (IsQuitting())
        return 0;
    // Taken out first and deleted afterwards: a task's destructor may look at the queue.
    std::vector<std::unique_ptr<UT_BackgroundTask>> doomed;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if ((*it)->GetOwner() == owner) {
            doomed.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    return static_cast<int>(doomed.size());
}

bool UT_JobQueue::HasJobsOf(const void* owner) const {
    if (current_ != nullptr && current_->GetOwner() == owner) {
        return true;
    }
    return std::any_of(pending_.begin(), pending_.end(),
                       [owner](const auto& task) { return task->GetOwner() == owner; });
}

bool UT_JobQueue::CancelCurrent() {
    if (current_)
        cancelled_ = true;
    return cancelled_;
}

bool UT_JobQueue::PumpMessages() {
    UT_EventPump* pump = UT_GetEventPump();
    bool goOn = !IsQuitting() && !cancelled_;
    // What a dispatch posts (the repaint of what it changed) is dispatched in the next look; a
    // source that stays ready however often it is dispatched must not hold the task forever.
    constexpr int kMostLooks = 8;
    for (int looks = 0; goOn && pump && looks < kMostLooks && pump->HasPendingEvent(); ++looks) {
        if (const std::optional<int> exitCode = pump->DispatchNext()) {
            QuittingFlag() = true;
            pump->PostQuit(*exitCode);
        }
        goOn = !IsQuitting() && !cancelled_;
    }
    return goOn;
}
