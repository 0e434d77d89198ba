#include "Rendara/BandRunner.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace rendara {

namespace {

std::atomic<int>& AskedWorkers() {
    static std::atomic<int> asked{0};
    return asked;
}

// The cores this process may run on: fewer than the machine has where it is confined to some.
int UsableCores() {
    const int machine = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return machine;
    return std::min(machine, CPU_COUNT(&set));
}

BandRunResult RunOnThisThread(int count, const std::function<bool(int, int)>& render,
                              const std::function<bool(int, int)>& deliver) {
    for (int band = 0; band < count; ++band) {
        if (!render(0, band))
            return {band, true};
        if (!deliver(0, band))
            return {band, false};
    }
    return {};
}

// What the workers and the delivering thread share, under one lock.
class BandBoard {
public:
    BandBoard(int workers, int count) : workers_(workers), state_(count, State::Pending) {}

    // A worker's band loop: waits until its previous band went out, renders, posts.
    void Work(int worker, const std::function<bool(int, int)>& render) {
        for (int band = worker; band < Count(); band += workers_) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || delivered_ > band - workers_; });
                if (stop_)
                    return;
            }
            bool ok = false;
            try {
                ok = render(worker, band);
            } catch (...) {
                // Thrown again on the calling thread, as a render there would have thrown it.
                std::lock_guard lock(mutex_);
                thrown_ = std::current_exception();
            }
            std::lock_guard lock(mutex_);
            state_[band] = ok ? State::Rendered : State::Failed;
            changed_.notify_all();
            if (!ok)
                return;
        }
    }

    // Delivers the bands in order as they come; stops every worker at the first failure.
    BandRunResult Deliver(const std::function<bool(int, int)>& deliver) {
        BandRunResult result;
        for (int band = 0; band < Count(); ++band) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return state_[band] != State::Pending; });
            if (state_[band] == State::Failed) {
                result = {band, true};
                break;
            }
            lock.unlock();
            const bool sent = deliver(band % workers_, band);
            lock.lock();
            if (!sent) {
                result = {band, false};
                break;
            }
            delivered_ = band + 1;
            changed_.notify_all();
        }
        Stop();
        return result;
    }

    // What a worker threw, once every worker has finished.
    std::exception_ptr Thrown() const { return thrown_; }

    void Stop() {
        std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }

private:
    enum class State { Pending, Rendered, Failed };
    int Count() const { return static_cast<int>(state_.size()); }

    const int workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<State> state_;
    int delivered_ = 0;
    bool stop_ = false;
    std::exception_ptr thrown_;
};

} // namespace

BandRunResult RunBands(int workers, int count, const std::function<bool(int, int)>& render,
                       const std::function<bool(int, int)>& deliver) {
    workers = std::clamp(workers, 1, std::max(count, 1));
    if (workers == 1)
        return RunOnThisThread(count, render, deliver);
    BandBoard board(workers, count);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(workers)); // no allocation while threads run
    const auto joinAll = [&] {
        for (std::thread& t : threads)
            t.join();
    };
    try {
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&board, &render, w] { board.Work(w, render); });
    } catch (const std::system_error&) {
        // No thread to be had: the ones started stop before their first band is delivered,
        // and the page is rendered here from the start.
        board.Stop();
        joinAll();
        return RunOnThisThread(count, render, deliver);
    }
    BandRunResult result;
    try {
        result = board.Deliver(deliver);
    } catch (...) {
        board.Stop();
        joinAll();
        throw;
    }
    joinAll();
    if (board.Thrown())
        std::rethrow_exception(board.Thrown());
    return result;
}

int BandWorkers(int bands, int64_t bandBytes) {
    const int asked = AskedWorkers().load();
    if (asked > 0)
        return std::clamp(asked, 1, std::max(bands, 1));
    if (bandBytes < kMinWorkerBandBytes)
        return 1;
    const int cores = UsableCores();
    return std::clamp(std::min({cores, kMaxBandWorkers, bands}), 1, kMaxBandWorkers);
}

void SetBandWorkers(int workers) {
    AskedWorkers().store(std::max(workers, 0));
}

} // namespace rendara
