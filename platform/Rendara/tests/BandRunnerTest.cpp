// Bands rendered by several workers: delivered in order from the worker that rendered them, never
// overwritten before they went out, and stopped at the first band that fails or is refused.

#include "Rendara/BandRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <new>
#include <numeric>
#include <vector>

namespace {

struct BandLog {
    std::vector<int> delivered;
    std::vector<int> rendered;
    rendara::BandRunResult result;
};

// Renders 20 bands; each worker holds the number of the band it rendered last, which must still
// be there when that band is delivered.
BandLog RunTwenty(int workers, int failAt, int refuseAt) {
    constexpr int kBands = 20;
    BandLog run;
    std::vector<std::atomic<int>> held(4);
    std::mutex mutex;
    run.result = rendara::RunBands(
        workers, kBands,
        [&](int worker, int band) {
            {
                std::lock_guard lock(mutex);
                run.rendered.push_back(band);
            }
            held[worker] = band;
            return band != failAt;
        },
        [&](int worker, int band) {
            EXPECT_EQ(worker, band % workers);
            EXPECT_EQ(held[worker].load(), band) << "the band was overwritten before it went out";
            run.delivered.push_back(band);
            return band != refuseAt;
        });
    return run;
}

TEST(BandRunnerTest, BandsGoOutInOrderUntilOneFailsOrIsRefused) {
    struct Case {
        const char* name;
        int failAt;
        int refuseAt;
        int delivered; // bands 0..delivered-1
        rendara::BandRunResult result;
    } cases[] = {
        {"every band", -1, -1, 20, {-1, false}},
        {"a middle band fails to render", 7, -1, 7, {7, true}},
        {"the first band fails", 0, -1, 0, {0, true}},
        {"the device refuses a middle band", -1, 9, 10, {9, false}},
        {"the last band is refused", -1, 19, 20, {19, false}},
    };
    for (int workers : {1, 2, 3, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers));
            const BandLog run = RunTwenty(workers, c.failAt, c.refuseAt);
            std::vector<int> expected(static_cast<size_t>(c.delivered));
            std::iota(expected.begin(), expected.end(), 0);
            EXPECT_EQ(run.delivered, expected);
            EXPECT_EQ(run.result.stoppedAt, c.result.stoppedAt);
            EXPECT_EQ(run.result.renderFailed, c.result.renderFailed);
            // Workers render ahead by at most one band each past the one that stopped.
            const int last = c.result.stoppedAt < 0 ? 19 : c.result.stoppedAt;
            for (int band : run.rendered)
                EXPECT_LT(band, last + workers);
        }
    }
}

TEST(BandRunnerTest, WhatAWorkerThrowsReachesTheCallerAfterTheBandsBeforeIt) {
    std::vector<int> delivered;
    const auto run = [&] {
        rendara::RunBands(
            3, 10,
            [](int, int band) {
                if (band == 4)
                    throw std::bad_alloc();
                return true;
            },
            [&](int, int band) {
                delivered.push_back(band);
                return true;
            });
    };
    EXPECT_THROW(run(), std::bad_alloc);
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 3}));
    // Thrown by a delivery on the calling thread: the workers still stop and are joined.
    const auto throwingDelivery = [] {
        rendara::RunBands(
            3, 10, [](int, int) { return true; },
            [](int, int band) {
                if (band == 2)
                    throw std::bad_alloc();
                return true;
            });
    };
    EXPECT_THROW(throwingDelivery(), std::bad_alloc);
}

TEST(BandRunnerTest, WorkersFollowTheBandsTheirSizeAndAreAtMostFour) {
    constexpr int64_t kLarge = rendara::kMinWorkerBandBytes;
    rendara::SetBandWorkers(0);
    EXPECT_EQ(rendara::BandWorkers(1, kLarge), 1);
    EXPECT_GE(rendara::BandWorkers(100, kLarge), 1);
    EXPECT_LE(rendara::BandWorkers(100, kLarge), 4);
    EXPECT_EQ(rendara::BandWorkers(100, kLarge - 1), 1) << "small bands stay on one thread";
    rendara::SetBandWorkers(3);
    EXPECT_EQ(rendara::BandWorkers(100, 1024), 3);
    EXPECT_EQ(rendara::BandWorkers(2, 1024), 2);
    rendara::SetBandWorkers(0);
}

} // namespace
