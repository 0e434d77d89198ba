/*
 * Runs MarkerSlots side by side with a plain sorted vector of key and marker pairs. Each random
 * step is applied to both, and ExpectSame then compares size, keys and markers slot by slot, so
 * the first step that makes them differ is the one reported. The generator has a fixed seed, so a
 * failing step number comes up again on the next run.
 */
#include "Text/MarkerSlots.h"
#include "Text/TextMarker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<uint64_t, TextMarker*>;

// The size is compared first because the loop indexes the slots by the model's size. A failed
// ASSERT leaves only this function, so the caller needs ASSERT_NO_FATAL_FAILURE to stop as well.
void ExpectSame(const textstore::MarkerSlots& slots, const std::vector<Entry>& model) {
    ASSERT_EQ(slots.Size(), model.size());
    for (size_t m = 0; m < model.size(); ++m) {
        ASSERT_EQ(slots.Keys()[m], model[m].first) << "slot " << m;
        ASSERT_EQ(slots.Markers()[m], model[m].second) << "slot " << m;
        ASSERT_EQ(slots.MarkerSpan()[m], model[m].second) << "slot " << m;
    }
}

// Where the plain model puts a key: after every key not above it.
size_t ModelPlace(const std::vector<Entry>& model, uint64_t key) {
    // With keys 2, 5, 5 a new 5 gets place 3, behind its equals.
    return static_cast<size_t>(
        std::ranges::count_if(model, [key](const Entry& e) { return e.first <= key; }));
}

} // namespace

// Random insertions, removals, new keys and cuts against a sorted vector, across the move of the
// buffer from inside the block to the heap and through its growth; keys repeat (as serials read
// from a file may) so that the marker, not only the key, picks a slot.
TEST(MarkerSlotsTest, KeepsTheOrderOfAPlainSortedList) {
    struct Run {
        const char* name;
        size_t most;
        uint64_t keyRange;
    };
    const Run runs[] = {
        {"few, inside the block", textstore::MarkerSlots::InlineCapacity, 1000},
        {"many, on the heap", 40, 1000},
        {"many with repeated keys", 40, 6},
    };
    std::array<TextMarker, 64> markers;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        std::mt19937 random(99);
        textstore::MarkerSlots slots;
        std::vector<Entry> model;
        size_t nextMarker = 0;
        for (int step = 0; step < 3000; ++step) {
            const uint64_t key = random() % run.keyRange;
            switch (random() % 4) {
            case 0:
                if (model.size() < run.most) {
                    TextMarker* marker = &markers[nextMarker++ % markers.size()];
                    const size_t at = ModelPlace(model, key);
                    model.insert(model.begin() + static_cast<ptrdiff_t>(at), {key, marker});
                    EXPECT_EQ(slots.Insert(key, marker), at);
                }
                break;
            case 1:
                if (!model.empty()) {
                    const size_t at = random() % model.size();
                    EXPECT_EQ(slots.SlotOf(model[at].second, model[at].first), at);
                    model.erase(model.begin() + static_cast<ptrdiff_t>(at));
                    slots.Erase(at, at + 1);
                }
                break;
            case 2:
                if (!model.empty()) {
                    const size_t at = random() % model.size();
                    const Entry moved{key, model[at].second};
                    slots.Rekey(at, key);
                    // The old entry must go before the new place is counted. With keys 1, 4, 9 and
                    // 1 changed to 5, the place among 4, 9 is 1; counted with the old entry still
                    // there it would be 2.
                    model.erase(model.begin() + static_cast<ptrdiff_t>(at));
                    model.insert(model.begin() + static_cast<ptrdiff_t>(ModelPlace(model, key)),
                                 moved);
                }
                break;
            default:
                if (random() % 8 == 0) {
                    const size_t from = model.empty() ? 0 : random() % model.size();
                    // The end may equal `from` or the size, so empty cuts and cuts to the very end
                    // both occur; an empty model gives 0 to 0.
                    const size_t to = from + random() % (model.size() - from + 1);
                    slots.Erase(from, to);
                    model.erase(model.begin() + static_cast<ptrdiff_t>(from),
                                model.begin() + static_cast<ptrdiff_t>(to));
                }
                break;
            }
            ASSERT_NO_FATAL_FAILURE(ExpectSame(slots, model)) << "step " << step;
            // With false, CountBefore counts only the keys strictly below, unlike ModelPlace,
            // which counts equal ones too.
            EXPECT_EQ(slots.CountBefore(key, false),
                      static_cast<size_t>(std::ranges::count_if(
                          model, [key](const Entry& e) { return e.first < key; })));
        }
        // What a block keeps after a split.
        slots.Truncate(model.size() / 2);
        // The model shrinks only after Truncate has used its size: the other way round, 40 entries
        // would leave 20 in the model and 10 in the slots.
        model.resize(model.size() / 2);
        ExpectSame(slots, model);
    }
}
