#pragma once

// Renders the bands of a page on several threads at once and hands them on in order.

#include <cstdint>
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
// stop; either stops every worker after the band it is rendering. What a render throws on a
// worker is thrown here once every worker has stopped.
BandRunResult RunBands(int workers, int count, const std::function<bool(int, int)>& render,
                       const std::function<bool(int, int)>& deliver);

constexpr int kMaxBandWorkers = 4;
// Bands smaller than this are drawn on the calling thread, where starting the workers would cost
// more than they save. Since glyphs no longer go through cairo's lock of the whole process
// (GlyphMasks), a page view's A4 page in bands of 256 rows (0.9 MiB) is drawn faster on four
// workers than on one.
constexpr int64_t kMinWorkerBandBytes = int64_t{512} << 10;

// The number of workers for a page of `bands` bands of `bandBytes` each: one where the bands are
// small, else at most the cores the process may use, four, and the bands. SetBandWorkers(n) asks
// for n (at most the bands) whatever the bands' size; 0 returns to the choice above.
int BandWorkers(int bands, int64_t bandBytes);
void SetBandWorkers(int workers);

} // namespace rendara
