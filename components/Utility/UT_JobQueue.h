#pragma once

#include "Utility/UT_TypedError.h"

#include <deque>
#include <memory>

class UT_BackgroundTask;

// The queue of background tasks of the application, run on the user-interface thread. A task
// pumps events while it runs, so the queue is re-entered from inside its own run: a nested
// RunAll answers busy, a nested Clear or CancelJobsOf deletes only pending tasks and merely
// flags the running one, and a request to quit seen while pumping sets the process-wide
// quitting flag, after which the queue runs and accepts nothing.
class UT_JobQueue {
public:
    UT_JobQueue();
    UT_JobQueue(const UT_JobQueue&) = delete;
    UT_JobQueue& operator=(const UT_JobQueue&) = delete;
    // Deletes every pending task, also while quitting.
    ~UT_JobQueue();

    // Queues the task (the queue owns it from now on); while quitting it is deleted instead.
    void Add(std::unique_ptr<UT_BackgroundTask> task);
    // The number of pending tasks; 0 while quitting.
    int HasPendingJobs() const;
    // Runs pending tasks until none is left and returns the status of the last one run (type 0
    // when none was pending); UT_UtilityError Busy when called from inside a running task,
    // NotRun while quitting.
    UT_TypedError RunAll();
    // Asks the running task to stop and deletes the pending ones (not while quitting: they stay
    // until the queue goes).
    void Clear();
    // Asks the running task to stop when it is the owner's, deletes the owner's pending tasks
    // and returns how many were deleted.
    int CancelJobsOf(const void* owner);
    // Whether a task of the owner runs or waits.
    bool HasJobsOf(const void* owner) const;
    // Asks the running task, if any, to stop; returns whether it is asked to.
    bool CancelCurrent();
    // Dispatches waiting events through the installed event pump, in at most a few looks; true
    // while the running task may go on (neither cancelled nor quitting).
    bool PumpMessages();

    // True while a task runs.
    bool IsBusy() const { return current_ != nullptr; }
    // True while the running task is asked to stop and has yet to return.
    bool IsStopping() const { return current_ != nullptr && cancelled_; }
    const UT_BackgroundTask* GetCurrentTask() const { return current_; }

private:
    UT_TypedError RunNext();

    bool cancelled_ = false;
    UT_BackgroundTask* current_ = nullptr;
    std::deque<std::unique_ptr<UT_BackgroundTask>> pending_;
};

// True once a request to quit was seen while pumping events; it stays set.
bool IsQuitting();

// Tests only: clears the quitting flag.
void UT_ResetQuittingForTesting();
