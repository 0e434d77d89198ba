#pragma once

// Renders the bands of a page on several threads at once and hands them on in order.

#include <functional>

namespace rendara {

// How a run of bands ended: every band delivered, or the first band that stopped it.
struct BandRunResult {
    int stoppedAt = -1;        // the band that failed or was refused; -1 when all went out
    bool renderFailed = false; // the band's render failed (else its delivery said stop)
};

// Renders bands 0..count-1, band b by worker b % workers, and delivers each on the calling
// thread in band order as soon as it is rendered. A worker renders its next band only after
// its last one was delivered (it has one band of memory). With one worker everything runs on
// the calling thread; otherwise each worker has a thread of its own. `render(worker, band)`
// answers false when the band cannot be rendered, `deliver(worker, band)` when the run must
// stop; either stops every worker after the band it is rendering.
BandRunResult RunBands(int workers, int count, const std::function<bool(int, int)>& render,
                       const std::function<bool(int, int)>& deliver);

constexpr int kMaxBandWorkers = 4;

// The number of workers for a page of `bands` bands: at most the machine's cores and four, one
// where there is a single core or band. SetBandWorkers(n) asks for n (at most the bands) instead;
// 0 returns to the machine's choice.
int BandWorkers(int bands);
void SetBandWorkers(int workers);

} // namespace rendara
