// Offsets kept beside items through random insertions, removals, moves, text edits and stamp
// changes, checked after every step against the true offsets, read item by item and searched.
// Enough items for several bands of groups, so that pending shifts of groups and of bands mix.

#include "Style/OffsetProbes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

class ProbesModel {
    // The true offset of item i now.
    struct Measure {
        const std::vector<int>* truth;
        int operator()(size_t i) const { return (*truth)[i]; }
    };

public:
    explicit ProbesModel(int count) {
        for (int i = 0; i < count; ++i) {
            Insert(static_cast<size_t>(i), 3 * i, i % 3 == 0);
        }
    }

    // An item at the index, measured now or left to be measured.
    void Insert(size_t i, int offset, bool measured) {
        truth_.insert(truth_.begin() + static_cast<ptrdiff_t>(i), offset);
        OffsetProbes::Probe probe;
        probe.offset = measured ? offset : -7;
        probe.stamp = measured ? stamp_ : 0;
        probes_.Insert(i, probe);
    }

    void Erase(size_t from, size_t to) {
        truth_.erase(truth_.begin() + static_cast<ptrdiff_t>(from),
                     truth_.begin() + static_cast<ptrdiff_t>(to));
        probes_.Erase(from, to);
    }

    void MoveBack(size_t from, size_t to) {
        std::rotate(truth_.begin() + static_cast<ptrdiff_t>(to),
                    truth_.begin() + static_cast<ptrdiff_t>(from),
                    truth_.begin() + static_cast<ptrdiff_t>(from) + 1);
        probes_.MoveBack(from, to);
    }

    // The text changed: offsets from `at` on move by delta. Items on deleted characters make
    // the probes give up (their owner measures everything again); they go to the edit's point.
    void Edit(int at, int delta) {
        bool onDeleted = false;
        for (int& offset : truth_) {
            if (delta < 0 && offset >= at && offset < at - delta) {
                offset = -1; // measured on no character
                onDeleted = true;
            } else if (offset >= at) {
                offset += delta;
            }
        }
        const bool followed = probes_.Shift(at, delta, stamp_, Measure{&truth_});
        EXPECT_EQ(followed, !onDeleted) << "edit at " << at << " by " << delta;
        std::replace(truth_.begin(), truth_.end(), -1, at);
        if (!followed) {
            NewStamp();
        }
    }

    void Set(size_t i, int offset) {
        truth_[i] = offset;
        probes_.Set(i, offset, stamp_);
    }

    void NewStamp() { ++stamp_; }

    size_t Size() const { return truth_.size(); }
    int Offset(size_t i) const { return truth_[i]; }

    ::testing::AssertionResult Agrees(int probeAt) const {
        if (probes_.Size() != truth_.size()) {
            return ::testing::AssertionFailure() << "size " << probes_.Size();
        }
        for (size_t i = 0; i < truth_.size(); i += 1 + truth_.size() / 97) {
            const int offset = probes_.At(i, stamp_, Measure{&truth_}).offset;
            if (offset != truth_[i]) {
                return ::testing::AssertionFailure()
                       << "item " << i << " at " << offset << ", not " << truth_[i];
            }
        }
        // The offset, then offsets near it and it again, so that a search starts from the
        // answer of the last one, also across the changes between steps.
        for (const int delta : {0, 1, -1, 2, 70, -70, 300, 0}) {
            const int at = probeAt + delta;
            const auto expected = static_cast<size_t>(
                std::upper_bound(truth_.begin(), truth_.end(), at) - truth_.begin());
            const size_t found = probes_.CountAtOrBefore(at, stamp_, Measure{&truth_});
            if (found != expected) {
                return ::testing::AssertionFailure()
                       << found << " items at or before " << at << ", not " << expected;
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    std::vector<int> truth_;
    OffsetProbes probes_;
    uint32_t stamp_ = 1;
};

TEST(OffsetProbesTest, FollowInsertionsRemovalsMovesAndEdits) {
    std::mt19937 random(5);
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // Over 4096 items: two bands and more.
    ProbesModel model(9000);
    for (int step = 0; step < 4000; ++step) {
        const size_t size = model.Size();
        const size_t i = below(size);
        const int last = model.Offset(size - 1);
        switch (below(8)) {
        case 0: {
            // Between its neighbours, so the items stay in offset order.
            const int low = i > 0 ? model.Offset(i - 1) : 0;
            model.Insert(
                i, low + static_cast<int>(below(static_cast<size_t>(model.Offset(i) - low) + 1)),
                below(2) == 0);
            break;
        }
        case 1:
            model.Insert(size, last + static_cast<int>(below(5)), below(2) == 0);
            break;
        case 2:
            if (size > 100) {
                model.Erase(i, std::min(size, i + 1 + below(150)));
            }
            break;
        case 3: {
            // Back onto the first of the items at its offset.
            size_t to = i;
            while (to > 0 && model.Offset(to - 1) == model.Offset(i)) {
                --to;
            }
            model.MoveBack(i, to);
            break;
        }
        case 4:
            model.Edit(static_cast<int>(below(static_cast<size_t>(last) + 2)),
                       1 + static_cast<int>(below(40)));
            break;
        case 5:
            model.Edit(static_cast<int>(below(static_cast<size_t>(last) + 1)),
                       -1 - static_cast<int>(below(3)));
            break;
        case 6:
            if (below(10) == 0) {
                model.NewStamp();
            }
            break;
        default: {
            const int low = i > 0 ? model.Offset(i - 1) : 0;
            const int high = i + 1 < size ? model.Offset(i + 1) : low + 10;
            model.Set(i, low + static_cast<int>(below(static_cast<size_t>(high - low) + 1)));
            break;
        }
        }
        ASSERT_TRUE(model.Agrees(static_cast<int>(below(static_cast<size_t>(last) + 10)) - 2))
            << "step " << step;
    }
}

} // namespace

// An edit before every item leaves its shift pending for the whole band; a group started in
// that band afterwards must not take it.
TEST(OffsetProbesTest, AGroupStartedAfterAnEditBeforeEveryItemKeepsItsOffsets) {
    OffsetProbes probes;
    std::vector<int> truth;
    const auto measure = [&truth](size_t i) { return truth[i]; };
    const auto add = [&](int offset) {
        truth.push_back(offset);
        OffsetProbes::Probe probe;
        probe.offset = offset;
        probe.stamp = 1;
        probes.Insert(probes.Size(), probe);
    };
    for (size_t i = 0; i < OffsetProbes::kGroup; ++i) {
        add(10 + static_cast<int>(i));
    }
    for (int& offset : truth) {
        offset += 5;
    }
    ASSERT_TRUE(probes.Shift(0, 5, 1, measure));
    add(500);
    EXPECT_EQ(probes.At(0, 1, measure).offset, 15);
    EXPECT_EQ(probes.At(OffsetProbes::kGroup, 1, measure).offset, 500);
    EXPECT_EQ(probes.CountAtOrBefore(499, 1, measure), OffsetProbes::kGroup);
}
