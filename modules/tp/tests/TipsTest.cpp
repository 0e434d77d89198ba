#include "tp/TipManager.h"
#include "tp/TipRules.h"

#include "Collections/BoundsError.h"
#include "Utility/UT_Notifier.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

enum class Context { None, ImageFrame, TextFrame, Both };

TipState StateFor(Context context) {
    TipState state;
    state.SetImageFrameState(context == Context::ImageFrame || context == Context::Both ? 1 : 0);
    state.SetTextFrameState(context == Context::TextFrame || context == Context::Both ? 1 : 0);
    return state;
}

std::vector<int32_t> NextTips(TipManager& manager, Context context, int count) {
    const TipState state = StateFor(context);
    std::vector<int32_t> tips;
    for (int i = 0; i < count; ++i) {
        tips.push_back(manager.CheckTips(state));
    }
    return tips;
}

class TipsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(manager.Initialise()); }

    TipManager manager;
};

// Each context teaches its undone actions' tips once, in rule order, then shows them all in
// turn; an image frame takes precedence over a text frame, and neither leads to the general set.
TEST_F(TipsTest, EachContextTeachesOnceThenGoesRoundRobin) {
    struct Case {
        const char* name;
        Context context;
        std::initializer_list<int32_t> actionsDone;
        std::vector<int32_t> tips;
    };
    const Case cases[] = {
        {"fresh", Context::None, {}, {1, 3, 4, 5, 6, 9, 10, 19, 2, 1, 3, 4}},
        {"after help", Context::None, {15}, {1, 4, 5, 6, 9, 10, 19, 2, 3, 1, 4}},
        {"after selecting a text frame", Context::None, {6}, {3, 4, 5, 6, 9, 10, 19, 2, 1}},
        {"image frame", Context::ImageFrame, {}, {7, 11, 13, 15, 17, 7, 11}},
        {"image frame, images shown", Context::ImageFrame, {1, 9}, {11, 15, 17, 7, 13, 11}},
        {"text frame", Context::TextFrame, {}, {8, 12, 14, 16, 18, 8}},
        {"both frames", Context::Both, {}, {7, 11, 13, 15, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager.Initialise());
        for (int32_t action : c.actionsDone) {
            manager.NoteAction(action);
        }
        EXPECT_EQ(NextTips(manager, c.context, static_cast<int>(c.tips.size())), c.tips);
    }
}

// With every action of the general set done, the set is exhausted from the start: every tip in
// turn, in rule order, the longest-waiting first.
TEST_F(TipsTest, WithEveryActionDoneTheSetIsExhaustedAndCycles) {
    for (int32_t action = 1; action <= 16; ++action) {
        manager.NoteAction(action);
    }
    EXPECT_EQ(NextTips(manager, Context::None, 11),
              (std::vector<int32_t>{2, 1, 3, 4, 5, 6, 9, 10, 19, 2, 1}));
}

// The sets keep their own places: an image frame in between does not move the general set on.
TEST_F(TipsTest, SetsKeepTheirOwnPlaces) {
    EXPECT_EQ(NextTips(manager, Context::None, 2), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(NextTips(manager, Context::ImageFrame, 2), (std::vector<int32_t>{7, 11}));
    EXPECT_EQ(NextTips(manager, Context::None, 2), (std::vector<int32_t>{4, 5}));
}

TEST_F(TipsTest, ActionsOutsideTheTableChangeNothingAndResetStartsOver) {
    manager.NoteAction(0);
    manager.NoteAction(17);
    manager.NoteAction(-1);
    for (int32_t action = 1; action <= 16; ++action) {
        EXPECT_FALSE(manager.GetActions()->IsDone(action)) << action;
    }
    EXPECT_EQ(NextTips(manager, Context::None, 3), (std::vector<int32_t>{1, 3, 4}));
    manager.NoteAction(16);
    ASSERT_TRUE(manager.Reset());
    EXPECT_FALSE(manager.GetActions()->IsDone(16));
    EXPECT_EQ(NextTips(manager, Context::None, 3), (std::vector<int32_t>{1, 3, 4}));
}

// The tip chosen goes to every listener as the event; a manager not initialised chooses none
// and cannot be reset.
TEST_F(TipsTest, TheTipGoesToTheListeners) {
    struct Recorder : UT_Listener {
        void OnNotify(UT_Notifier*, int32_t event) override { events.push_back(event); }
        std::vector<int32_t> events;
    } panel;
    ASSERT_TRUE(manager.AddListener(&panel));
    (void)NextTips(manager, Context::TextFrame, 2);
    EXPECT_EQ(panel.events, (std::vector<int32_t>{8, 12}));

    TipManager bare;
    ASSERT_TRUE(bare.AddListener(&panel));
    EXPECT_EQ(bare.CheckTips(TipState()), 0);
    EXPECT_FALSE(bare.Reset());
    EXPECT_EQ(panel.events.size(), 2u);
}

// Indices past the children or the rule order are a caller's mistake and raise the bounds
// error; the walk itself never asks for one.
TEST_F(TipsTest, IndicesPastTheCountsRaiseTheBoundsError) {
    TipRuleSetList& root = *manager.GetRoot();
    ASSERT_EQ(root.ChildCount(), 3u);
    EXPECT_THROW((void)root.ChildAt(3), coll::BoundsError);
    auto& general = static_cast<TipRules&>(root.ChildAt(2));
    TipRuleSet* child = nullptr;
    int32_t tip = 0;
    EXPECT_THROW(general.CheckRule(9, *manager.GetActions(), TipState(), child, tip),
                 coll::BoundsError);
    EXPECT_THROW(general.MarkRule(-1), coll::BoundsError);
}

// Marking moves the rule to the end of the order and records it as shown.
TEST_F(TipsTest, MarkingMovesTheRuleToTheEnd) {
    auto& general = static_cast<TipRules&>(manager.GetRoot()->ChildAt(2));
    general.MarkRule(2);
    EXPECT_EQ(general.Order(), (std::vector<int32_t>{0, 1, 3, 4, 5, 6, 7, 8, 2}));
    EXPECT_EQ(general.ShownMask(), 4u);
    ASSERT_TRUE(manager.Reset());
    EXPECT_EQ(general.Order(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(general.ShownMask(), 0u);
}

} // namespace
