#include "Utility/UT_CommandStack.h"
#include "Utility/UT_UndoCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every test starts and ends with an empty history; the log records undos and deletions.
class UndoHistory : public ::testing::Test {
protected:
    void SetUp() override { UT_ResetUndoHistoryForTesting(); }
    void TearDown() override { UT_ResetUndoHistoryForTesting(); }

    std::vector<std::string> log;
};

// A command that logs its undo and its deletion, and optionally does more when undone.
class LoggedCommand : public UT_UndoCommand {
public:
    LoggedCommand(std::vector<std::string>& log, std::string tag, std::string_view name,
                  uint16_t group = 0, const void* object = nullptr)
        : UT_UndoCommand(name, group), log_(log), tag_(std::move(tag)), object_(object) {}
    ~LoggedCommand() override { log_.push_back("delete " + tag_); }

    void Undo() override {
        log_.push_back("undo " + tag_);
        if (onUndo)
            onUndo();
    }
    bool RefersTo(const void* object) const override { return object == object_; }

    std::function<void()> onUndo;

private:
    std::vector<std::string>& log_;
    std::string tag_;
    const void* object_;
};

LoggedCommand* Record(std::vector<std::string>& log, const std::string& tag,
                      std::string_view name = "", uint16_t group = 0,
                      const void* object = nullptr) {
    return new LoggedCommand(log, tag, name, group, object);
}

// A command whose Undo records its reversal, which undoes the original again.
class ToggleCommand : public UT_UndoCommand {
public:
    ToggleCommand(std::vector<std::string>& log, std::string tag, std::string_view name)
        : UT_UndoCommand(name), log_(log), tag_(std::move(tag)) {}
    void Undo() override {
        log_.push_back("undo " + tag_);
        new ToggleCommand(log_, tag_ + "'", GetName());
    }

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

std::vector<std::string> Tags(const UT_CommandStack& stack) {
    std::vector<std::string> names;
    for (int i = 0; i < stack.Count(); ++i)
        names.push_back(stack.At(i)->GetName());
    return names;
}

TEST_F(UndoHistory, KeepsTheNewestFiveGroups) {
    // Seven ungrouped commands: the two oldest go, oldest first.
    for (int i = 1; i <= 7; ++i)
        Record(log, "c" + std::to_string(i), "step " + std::to_string(i));
    EXPECT_EQ(GetUndoStack().Count(), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"delete c1", "delete c2"}));
    EXPECT_EQ(GetUndoMenuText(), "step 7");

    // A group of three counts once; an ungrouped command after it starts a new group.
    UT_ResetUndoHistoryForTesting();
    log.clear();
    for (int i = 0; i < 3; ++i)
        Record(log, "g1." + std::to_string(i), "grouped", 1);
    Record(log, "g2", "second", 2);
    Record(log, "u", "third");
    for (int i = 0; i < 2; ++i)
        Record(log, "more" + std::to_string(i), "more");
    EXPECT_EQ(GetUndoStack().Count(), 7);
    EXPECT_TRUE(log.empty());
    // A sixth group pushes the whole oldest group out.
    Record(log, "last", "last");
    EXPECT_EQ(GetUndoStack().Count(), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"delete g1.0", "delete g1.1", "delete g1.2"}));
}

TEST_F(UndoHistory, AGroupShowsTheFirstNameAnyOfItsCommandsCarried) {
    Record(log, "a", "Move", 3);
    Record(log, "b", "", 3);
    Record(log, "c", "Resize", 3);
    EXPECT_EQ(Tags(GetUndoStack()), (std::vector<std::string>{"Move", "Move", "Resize"}));

    // An unnamed first command takes the name of the next one in its group.
    Record(log, "d", "", 4);
    Record(log, "e", "Colour", 4);
    EXPECT_EQ(GetUndoStack().At(3)->GetName(), "Colour");

    // Ungrouped commands count as one group for naming, though not for undoing.
    Record(log, "f", "Delete");
    Record(log, "g", "");
    EXPECT_EQ(GetUndoMenuText(), "Delete");
    // Different groups do not share names.
    Record(log, "h", "", 7);
    EXPECT_EQ(GetUndoMenuText(), "");
}

TEST_F(UndoHistory, UndoRunsAGroupNewestFirstAndTheMenuTextsFollow) {
    EXPECT_EQ(GetUndoMenuText(), "");
    EXPECT_EQ(GetRedoMenuText(), "");
    EXPECT_FALSE(CanUndo());

    Record(log, "old", "Typing");
    BeginUndoGroup();
    for (const char* tag : {"a", "b", "c"}) {
        LoggedCommand* command = Record(log, tag, "Paste");
        command->onUndo = [this, tag] { Record(log, std::string(tag) + "'", "Cut"); };
    }
    EndUndoGroup();
    EXPECT_EQ(GetUndoMenuText(), "Paste");

    UndoLastCommand();
    EXPECT_EQ(log, (std::vector<std::string>{"undo c", "delete c", "undo b", "delete b", "undo a",
                                             "delete a"}));
    EXPECT_EQ(GetUndoMode(), UT_UndoMode::Normal);
    EXPECT_EQ(GetUndoMenuText(), "Typing");
    EXPECT_TRUE(CanRedo());
    EXPECT_EQ(GetRedoMenuText(), "Cut");
    // The reversals were recorded ungrouped, each its own step on the redo stack.
    EXPECT_EQ(GetRedoStack().Count(), 3);
}

TEST_F(UndoHistory, ReversalsOfOneUndoFormOneRedoGroup) {
    // The redo stack already holds a group; the reversals of the next undo must not join it.
    auto reversingTwice = [this](const std::string& tag, uint16_t group) {
        LoggedCommand* command = Record(log, tag, tag, group);
        command->onUndo = [this, tag] {
            BeginUndoGroup();
            Record(log, tag + "'1", "");
            Record(log, tag + "'2", "");
            EndUndoGroup();
        };
    };
    reversingTwice("x", 0);
    reversingTwice("y", 0);
    UndoLastCommand();
    UndoLastCommand();

    const UT_CommandStack& redo = GetRedoStack();
    ASSERT_EQ(redo.Count(), 4);
    EXPECT_EQ(redo.At(0)->GetGroupId(), redo.At(1)->GetGroupId());
    EXPECT_EQ(redo.At(2)->GetGroupId(), redo.At(3)->GetGroupId());
    EXPECT_NE(redo.At(1)->GetGroupId(), redo.At(2)->GetGroupId());
    EXPECT_NE(redo.At(3)->GetGroupId(), 0);

    // Redo runs the newest pair as one step and records their reversals on the undo stack.
    log.clear();
    RedoLastCommand();
    EXPECT_EQ(log, (std::vector<std::string>{"undo x'2", "delete x'2", "undo x'1", "delete x'1"}));
    EXPECT_EQ(GetRedoStack().Count(), 2);
    EXPECT_EQ(GetUndoStack().Count(), 0); // LoggedCommand records no reversal of itself
}

TEST_F(UndoHistory, AGroupBegunAroundEachUndoKeepsTheStepsApartOnTheRedoStack) {
    // Two ungrouped steps, each undone by the caller inside a group of its own: the reversals
    // must stay two steps, although both groups were begun while the undo stack's top was
    // ungrouped.
    for (const char* tag : {"a", "b"}) {
        LoggedCommand* command = Record(log, tag, tag);
        command->onUndo = [this, tag] { Record(log, std::string(tag) + "'", ""); };
    }
    for (int i = 0; i < 2; ++i) {
        BeginUndoGroup();
        UndoLastCommand();
        EndUndoGroup();
    }
    const UT_CommandStack& redo = GetRedoStack();
    ASSERT_EQ(redo.Count(), 2);
    EXPECT_NE(redo.At(0)->GetGroupId(), redo.At(1)->GetGroupId());
    log.clear();
    RedoLastCommand();
    EXPECT_EQ(log, (std::vector<std::string>{"undo a'", "delete a'"}));
}

TEST_F(UndoHistory, UndoAndRedoTradeCommandsAndANewCommandEmptiesRedo) {
    new ToggleCommand(log, "t", "Bold");
    UndoLastCommand();
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(GetRedoMenuText(), "Bold");
    RedoLastCommand();
    EXPECT_FALSE(CanRedo());
    EXPECT_EQ(GetUndoMenuText(), "Bold");
    UndoLastCommand();
    EXPECT_EQ(log, (std::vector<std::string>{"undo t", "undo t'", "undo t''"}));

    ASSERT_TRUE(CanRedo());
    Record(log, "new", "Italic");
    EXPECT_FALSE(CanRedo());
}

TEST_F(UndoHistory, GroupIdsAlternateAndNeverWrapToNoGroup) {
    struct GroupCase {
        int topGroup; // -1: empty stack
        uint16_t expected;
    };
    const GroupCase cases[] = {{-1, 1}, {0, 1}, {1, 2}, {2, 1}, {7, 8}, {8, 7}, {65535, 65534}};
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.topGroup);
        UT_ResetUndoHistoryForTesting();
        if (c.topGroup >= 0)
            Record(log, "top", "top", static_cast<uint16_t>(c.topGroup));
        EXPECT_EQ(GetCurrentUndoGroup(), c.expected);
    }
}

TEST_F(UndoHistory, ModeComesBackWhenAnUndoThrows) {
    Record(log, "kept", "Kept");
    LoggedCommand* failing = Record(log, "failing", "Failing");
    failing->onUndo = [] { throw std::runtime_error("cannot undo"); };

    EXPECT_THROW(UndoLastCommand(), std::runtime_error);
    EXPECT_EQ(GetUndoMode(), UT_UndoMode::Normal);
    // The command that failed stays, so nothing is lost and the user may try again.
    EXPECT_EQ(GetUndoMenuText(), "Failing");
    EXPECT_EQ(GetUndoStack().Count(), 2);
    failing->onUndo = nullptr;
    UndoLastCommand();
    EXPECT_EQ(GetUndoMenuText(), "Kept");
}

TEST_F(UndoHistory, AnUndoThatChangesTheStackLeavesTheOtherCommandsAlone) {
    int target = 0;
    Record(log, "keep", "Keep");
    Record(log, "about target", "Edit", 0, &target);
    LoggedCommand* cleaner = Record(log, "cleaner", "Clean", 0, &target);
    // Undoing removes every command about the target, itself included.
    cleaner->onUndo = [&] { GetUndoStack().RemoveAll(&target); };
    UndoLastCommand();
    EXPECT_EQ(log,
              (std::vector<std::string>{"undo cleaner", "delete about target", "delete cleaner"}));
    EXPECT_EQ(GetUndoMenuText(), "Keep");

    // An undo that takes its own command out keeps it; the run must not delete it under the
    // taker's hands, nor pop the command that is on top now.
    log.clear();
    std::unique_ptr<UT_UndoCommand> taken;
    LoggedCommand* taker = Record(log, "taker", "Take", 0, &target);
    taker->onUndo = [&] { taken = GetUndoStack().RemoveFirst(&target); };
    UndoLastCommand();
    EXPECT_EQ(taken.get(), taker);
    EXPECT_EQ(GetUndoMenuText(), "Keep");
    EXPECT_EQ(log, (std::vector<std::string>{"undo taker"}));
}

TEST_F(UndoHistory, ClearingDeletesTopDownUndoStackFirst) {
    Record(log, "u1", "a");
    Record(log, "u2", "b");
    LoggedCommand* reversed = Record(log, "r", "c");
    reversed->onUndo = [this] {
        Record(log, "r1", "");
        Record(log, "r2", "");
    };
    UndoLastCommand();
    log.clear();
    ClearUndoHistory();
    EXPECT_EQ(log, (std::vector<std::string>{"delete u2", "delete u1", "delete r2", "delete r1"}));
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
}

TEST(CommandStack, FindsRemovesAndGrowsByAFixedStep) {
    std::vector<std::string> log;
    int a = 0;
    int b = 0;
    UT_CommandStack stack;
    EXPECT_EQ(stack.Capacity(), 64u);
    // Commands made here land on the global undo stack first; they are moved to this one.
    for (int i = 0; i < 65; ++i)
        stack.Append(std::unique_ptr<UT_UndoCommand>(
            Record(log, std::to_string(i), std::to_string(i), 0, i % 2 ? &a : &b)));
    UT_ResetUndoHistoryForTesting();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stack.Count(), 65);
    EXPECT_EQ(stack.Capacity(), 128u);

    EXPECT_EQ(stack.IndexOf(&a), 1);
    EXPECT_EQ(stack.CountOf(&a), 32);
    EXPECT_EQ(stack.IndexOf(&log), -1);
    const std::unique_ptr<UT_UndoCommand> first = stack.RemoveFirst(&b);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "0");
    EXPECT_EQ(stack.RemoveAll(&a), 32);
    EXPECT_EQ(log.size(), 32u);
    EXPECT_EQ(stack.Count(), 32);
    EXPECT_EQ(stack.At(0)->GetName(), "2");
    EXPECT_EQ(stack.Top()->GetName(), "64");
    EXPECT_EQ(stack.RemoveFirst(&a), nullptr);

    // A command deleted by its owner leaves the stack that held it.
    delete stack.At(5);
    EXPECT_EQ(stack.Count(), 31);
    EXPECT_EQ(stack.At(5)->GetName(), "14");
}

// A command whose own constructor fails after the base recorded it.
class FailingCommand : public UT_UndoCommand {
public:
    FailingCommand() : UT_UndoCommand("fails") { throw std::runtime_error("no memory"); }
};

TEST_F(UndoHistory, ACommandThatFailsToConstructIsNotLeftOnTheStack) {
    Record(log, "before", "Before");
    EXPECT_THROW(new FailingCommand(), std::runtime_error);
    EXPECT_EQ(GetUndoStack().Count(), 1);
    EXPECT_EQ(GetUndoMenuText(), "Before");
}

} // namespace
