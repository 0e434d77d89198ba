/*
 * Runs a job queue on one thread against a scripted event loop, so that the order of every run,
 * deletion and event is fixed. Tasks write to a log in the fixture when they run and when they are
 * deleted, and the tests compare that log with the expected sequence. A running task calls
 * PumpMessages, which dispatches scripted handlers that may act on the queue in turn; its answer
 * tells the task whether to go on. The pump and the quitting state are shared by all queues, so
 * the fixture sets them up and clears them around each test.
 */
#include "Utility/UT_BackgroundTask.h"
#include "Utility/UT_EventPump.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_ProgressReporter.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An event loop that plays a script: each event either runs a handler or is the request to
// quit with an exit code. A quit posted again goes to the end of the script, as in a real loop.
class ScriptedPump : public UT_EventPump {
public:
    // An event with a quit code is a quit request and its handler is never called; otherwise the
    // handler must be set.
    struct Event {
        std::function<void()> handler;
        std::optional<int> quitCode;
    };

    bool HasPendingEvent() override { return !events.empty(); }
    std::optional<int> DispatchNext() override {
        // The event is taken off the script before its handler runs, so the handler can append
        // further events. The script must not be empty here.
        Event event = std::move(events.front());
        events.pop_front();
        if (event.quitCode)
            return event.quitCode;
        // Counts handlers only; a quit returns before this line.
        ++dispatched;
        event.handler();
        return std::nullopt;
    }
    void PostQuit(int exitCode) override {
        // Kept apart from the script so that a test can check which exit codes were posted.
        posted.push_back(exitCode);
        events.push_back({nullptr, exitCode});
    }

    void Then(std::function<void()> handler) { events.push_back({std::move(handler), {}}); }
    void ThenQuit(int code) { events.push_back({nullptr, code}); }

    std::deque<Event> events;
    std::vector<int> posted;
    int dispatched = 0;
};

// The log and the pump belong to the fixture and outlive the queues, which are local to the test
// bodies. A task deleted along with its queue can therefore still write to the log.
class JobQueue : public ::testing::Test {
protected:
    void SetUp() override {
        // The quitting state outlasts a single queue, so it is reset before and after each test;
        // left set, it would make the next test's queue turn tasks away.
        UT_ResetQuittingForTesting();
        UT_InstallEventPump(&pump);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture and has to be withdrawn before
        // the fixture is destroyed.
        UT_InstallEventPump(nullptr);
        UT_ResetQuittingForTesting();
    }

    // A task that logs its run and its deletion and does what the test asks when run.
    class Task : public UT_BackgroundTask {
    public:
        Task(JobQueue& test, std::string tag, const void* owner, std::function<UT_TypedError()> run,
             UT_ProgressSink* reporter)
            : UT_BackgroundTask(reporter), test_(test), tag_(std::move(tag)), run_(std::move(run)) {
            SetOwner(owner);
        }
        ~Task() override { test_.log.push_back("delete " + tag_); }
        UT_TypedError Run() override {
            test_.log.push_back("run " + tag_);
            // A task made without a function just logs its run and succeeds.
            return run_ ? run_() : UT_TypedError::Ok();
        }

    private:
        JobQueue& test_;
        std::string tag_;
        std::function<UT_TypedError()> run_;
    };

    std::unique_ptr<Task> MakeTask(std::string tag, const void* owner = nullptr,
                                   std::function<UT_TypedError()> run = nullptr,
                                   UT_ProgressSink* reporter = nullptr) {
        return std::make_unique<Task>(*this, std::move(tag), owner, std::move(run), reporter);
    }

    ScriptedPump pump;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(JobQueue, RunsTasksInOrderAndDeletesEachAfterItsRun) {
    UT_JobQueue queue;
    EXPECT_EQ(queue.RunAll(), UT_TypedError::Ok());

    std::unique_ptr<Task> first = MakeTask("a");
    EXPECT_EQ(first->GetName(), "Background task");
    EXPECT_EQ(first->GetDescription(), "");
    // A task has no queue until it is added; task c below sees the queue from inside its run.
    EXPECT_EQ(first->GetQueue(), nullptr);
    queue.Add(std::move(first));
    // The failure of b neither stops c from running nor shows in the final status.
    queue.Add(MakeTask("b", nullptr, [] { return UT_TypedError(UT_UtilityError::RenderFailed); }));
    queue.Add(MakeTask("c", nullptr, [&] {
        EXPECT_TRUE(queue.IsBusy());
        EXPECT_EQ(queue.GetCurrentTask()->GetQueue(), &queue);
        return UT_TypedError(UT_UtilityError(UT_UtilityError::Success));
    }));
    EXPECT_EQ(queue.HasPendingJobs(), 3);

    // The status is the last task's, whatever the tasks before it returned.
    EXPECT_EQ(queue.RunAll(), UT_UtilityError(UT_UtilityError::Success));
    EXPECT_EQ(log, (Log{"run a", "delete a", "run b", "delete b", "run c", "delete c"}));
    EXPECT_FALSE(queue.IsBusy());
    EXPECT_EQ(queue.HasPendingJobs(), 0);
}

TEST_F(JobQueue, ANestedRunAnswersBusyAndRunsNothing) {
    UT_JobQueue queue;
    queue.Add(MakeTask("outer", nullptr, [&] {
        // A paint during the render queues its own task and tries to run it at once.
        pump.Then([&] {
            queue.Add(MakeTask("from paint"));
            // The outer task is still running at this point, so the call answers Busy at once and
            // the new task stays pending.
            EXPECT_EQ(queue.RunAll(), UT_UtilityError(UT_UtilityError::Busy));
        });
        EXPECT_TRUE(queue.PumpMessages());
        return UT_TypedError::Ok();
    }));
    EXPECT_EQ(queue.RunAll(), UT_TypedError::Ok());
    // The task queued from inside ran after the outer one, in the same run.
    EXPECT_EQ(log, (Log{"run outer", "delete outer", "run from paint", "delete from paint"}));
}

TEST_F(JobQueue, CancellingByOwnerFlagsTheRunningTaskAndDeletesPendingOnes) {
    // Only the addresses of these two serve as owners; their values are never read.
    int viewA = 0;
    int viewB = 0;
    UT_JobQueue queue;
    std::vector<bool> goOn;
    std::vector<int> cancelled;
    // Records four pump answers and three cancel counts. Cancelling viewB deletes b1 and b2 and
    // leaves this task going; cancelling viewA deletes a2 and a3 and flags this task, so the pump
    // answers false from then on.
    queue.Add(MakeTask("a1", &viewA, [&] {
        goOn.push_back(queue.PumpMessages());
        EXPECT_TRUE(queue.HasJobsOf(&viewB));            // waiting
        cancelled.push_back(queue.CancelJobsOf(&viewB)); // not the running task's owner
        EXPECT_FALSE(queue.HasJobsOf(&viewB));
        EXPECT_TRUE(queue.HasJobsOf(&viewA)); // running
        goOn.push_back(queue.PumpMessages());
        cancelled.push_back(queue.CancelJobsOf(&viewA));
        goOn.push_back(queue.PumpMessages());
        cancelled.push_back(queue.CancelJobsOf(&viewA)); // nothing pending any more
        goOn.push_back(queue.PumpMessages());
        return UT_TypedError::Ok();
    }));
    queue.Add(MakeTask("a2", &viewA));
    queue.Add(MakeTask("b1", &viewB));
    queue.Add(MakeTask("a3", &viewA));
    queue.Add(MakeTask("b2", &viewB));

    EXPECT_EQ(queue.RunAll(), UT_TypedError::Ok());
    EXPECT_EQ(goOn, (std::vector<bool>{true, true, false, false}));
    // The count covers deleted pending tasks only. The second call gives 2, for a2 and a3, though
    // it also flags a1.
    EXPECT_EQ(cancelled, (std::vector<int>{2, 2, 0}));
    // The running a1 is deleted last, after its run returns, although it was cancelled before
    // that.
    EXPECT_EQ(log,
              (Log{"run a1", "delete b1", "delete b2", "delete a2", "delete a3", "delete a1"}));

    // The next task starts uncancelled.
    log.clear();
    queue.Add(MakeTask("fresh", &viewA, [&] {
        EXPECT_TRUE(queue.PumpMessages());
        return UT_TypedError::Ok();
    }));
    EXPECT_EQ(queue.RunAll(), UT_TypedError::Ok());
    EXPECT_EQ(log, (Log{"run fresh", "delete fresh"}));
}

TEST_F(JobQueue, ClearDeletesPendingTasksAndOnlyFlagsTheRunningOne) {
    UT_JobQueue queue;
    // With nothing running there is nothing to flag, hence false.
    EXPECT_FALSE(queue.CancelCurrent());
    queue.Add(MakeTask("running", nullptr, [&] {
        queue.Clear();
        EXPECT_FALSE(queue.PumpMessages());
        // Still true though Clear has already flagged this task: the answer tells that a task is
        // running, not that the flag was newly set.
        EXPECT_TRUE(queue.CancelCurrent());
        return UT_TypedError::Ok();
    }));
    queue.Add(MakeTask("pending"));
    EXPECT_EQ(queue.RunAll(), UT_TypedError::Ok());
    EXPECT_EQ(log, (Log{"run running", "delete pending", "delete running"}));
}

TEST_F(JobQueue, AQuitSeenWhilePumpingStopsTheQueueAndIsPostedAgain) {
    // Held by pointer so that the test can destroy the queue at a chosen moment and watch what
    // that deletes.
    auto queue = std::make_unique<UT_JobQueue>();
    bool goOn = true;
    queue->Add(MakeTask("render", nullptr, [&] {
        pump.Then([&] { log.push_back("paint"); });
        pump.ThenQuit(3);
        pump.Then([&] { log.push_back("after quit"); });
        // Dispatches the paint, then meets the quit and stops. The third event stays in the
        // script, so the count of dispatched handlers remains 1.
        goOn = queue->PumpMessages();
        return UT_TypedError::Ok();
    }));
    queue->Add(MakeTask("left pending"));

    EXPECT_EQ(queue->RunAll(), UT_TypedError::Ok());
    EXPECT_FALSE(goOn);
    EXPECT_TRUE(IsQuitting());
    // The quit is posted again with its exit code for the outer loop; nothing after it ran.
    EXPECT_EQ(pump.posted, (std::vector<int>{3}));
    EXPECT_EQ(pump.dispatched, 1);
    EXPECT_EQ(log, (Log{"run render", "paint", "delete render"}));

    // While quitting: nothing is queued or run, and pending tasks stay until the queue goes.
    queue->Add(MakeTask("too late"));
    // The queue takes the task over and deletes it at once instead of keeping it.
    EXPECT_EQ(log.back(), "delete too late");
    // Answers 0 while quitting even though "left pending" is still held; it is deleted only when
    // the queue is destroyed below.
    EXPECT_EQ(queue->HasPendingJobs(), 0);
    EXPECT_EQ(queue->RunAll(), UT_UtilityError(UT_UtilityError::NotRun));
    queue->Clear();
    // "left pending" has a null owner and would match, yet while quitting nothing is cancelled.
    EXPECT_EQ(queue->CancelJobsOf(nullptr), 0);
    EXPECT_FALSE(queue->PumpMessages());
    EXPECT_EQ(pump.dispatched, 1);

    log.clear();
    queue.reset();
    EXPECT_EQ(log, (Log{"delete left pending"}));
}

TEST_F(JobQueue, AnEventThatKeepsComingHoldsTheTaskOnlyForAFewLooks) {
    // Each dispatch posts the next event, as a source that stays ready would.
    std::function<void()> again = [&] { pump.Then(again); };
    pump.Then(again);
    UT_JobQueue queue;
    std::vector<int> dispatched;
    queue.Add(MakeTask("render", nullptr, [&] {
        for (int band = 0; band < 2; ++band) {
            EXPECT_TRUE(queue.PumpMessages());
            dispatched.push_back(pump.dispatched);
        }
        return UT_TypedError::Ok();
    }));
    EXPECT_EQ(queue.RunAll(), UT_TypedError::Ok());
    // Each pump call returns after 8 events although another is always waiting, so two calls make
    // 16. Without such a limit the first call would never return.
    EXPECT_EQ(dispatched, (std::vector<int>{8, 16}));
}

TEST_F(JobQueue, ATaskThatThrowsLeavesTheQueueFree) {
    UT_JobQueue queue;
    queue.Add(
        MakeTask("throws", nullptr, []() -> UT_TypedError { throw std::runtime_error("x"); }));
    queue.Add(MakeTask("next"));
    // The exception passes through to the caller. The throwing task is deleted on the way, and
    // "next" stays pending until the second run.
    EXPECT_THROW(static_cast<void>(queue.RunAll()), std::runtime_error);
    EXPECT_FALSE(queue.IsBusy());
    EXPECT_EQ(queue.RunAll(), UT_TypedError::Ok());
    EXPECT_EQ(log, (Log{"run throws", "delete throws", "run next", "delete next"}));
}

TEST_F(JobQueue, PumpingWithoutAnInstalledPumpOnlyAnswers) {
    UT_InstallEventPump(nullptr);
    UT_JobQueue queue;
    // With no pump there are no events to dispatch, and the answer is to go on.
    EXPECT_TRUE(queue.PumpMessages());
}

// A progress sink that records what it is told.
class RecordingSink : public UT_ProgressSink {
public:
    // Copies the text, since a string_view does not keep the characters alive after the call.
    void SetText(std::string_view text) override { calls.push_back("text " + std::string(text)); }
    void SetTextAndPercent(std::string_view, int) override { calls.push_back("text and percent"); }
    void SetPercent(int) override { calls.push_back("percent"); }
    void Clear() override { calls.push_back("clear"); }
    std::vector<std::string> calls;
};

TEST_F(JobQueue, TasksReportThroughTheirReporter) {
    RecordingSink sink;
    std::unique_ptr<Task> withReporter = MakeTask("reporting", nullptr, nullptr, &sink);
    // Called directly on a task that was never queued; reporting needs only the sink.
    withReporter->ReportText("Rendering page 2");
    withReporter->ClearReport();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"text Rendering page 2", "clear"}));

    std::unique_ptr<Task> silent = MakeTask("silent");
    // Without a sink the reports are dropped, so the count below stays at the 2 calls made before.
    silent->ReportText("nobody listens");
    silent->ClearReport();
    EXPECT_EQ(sink.calls.size(), 2u);
}

} // namespace
