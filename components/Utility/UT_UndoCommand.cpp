#include "Utility/UT_UndoCommand.h"

#include "Utility/UT_CommandStack.h"

#include <memory>

namespace {

struct UndoHistory {
    UT_CommandStack undo;
    UT_CommandStack redo;
    UT_UndoMode mode = UT_UndoMode::Normal;
    uint16_t group = 0;

    // At exit the commands go the same way as when a document is cleared: the undo stack
    // first, each from the top down.
    ~UndoHistory() {
        undo.DeleteAll();
        redo.DeleteAll();
        mode = UT_UndoMode::Normal;
    }
};

UndoHistory& History() {
    static UndoHistory history;
    return history;
}

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// Sets the mode of an undo or redo run and gives ordinary editing back when the run ends,
// also when a command's Undo throws.
//
// A group that the caller began around the run is meant to gather the reversals into one step
// on the opposite stack, but its id was picked for the stack that was undone from and may equal
// the id of the opposite stack's top, which would merge two steps. For the run it is picked
// again for the opposite stack; the caller's id comes back afterwards.
class RunScope {
public:
    explicit RunScope(UT_UndoMode mode) : callerGroup_(History().group) {
        History().mode = mode;
        if (callerGroup_ != 0)
            History().group = GetCurrentUndoGroup();
    }
    ~RunScope() {
        History().mode = UT_UndoMode::Normal;
        History().group = callerGroup_;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    uint16_t callerGroup_;
};

void Trim(UT_CommandStack& stack) {
    int groups = 0;
    for (int i = stack.Count() - 1; i >= 0; --i) {
        const uint16_t id = stack.At(i)->GetGroupId();
        if (i == stack.Count() - 1 || id == 0 || id != stack.At(i + 1)->GetGroupId())
            ++groups;
        if (groups > UT_UndoGroupLimit) {
            stack.DeleteOldest(i + 1);
            return;
        }
    }
}

} // namespace

struct UT_UndoCommandAccess {
    static void SetName(UT_UndoCommand& command, const std::string& name) { command.name_ = name; }

    // Runs the Undo of the top command and then deletes it, unless the Undo deleted it or took
    // it out of the stack itself. The stack is looked at again after the Undo because the Undo
    // may have changed it.
    static void RunTop(UT_CommandStack& stack) {
        UT_UndoCommand* command = stack.Top();
        bool deleted = false;
        struct Watch {
            UT_UndoCommand* command;
            bool& deleted;
            ~Watch() {
                if (!deleted)
                    command->deletedFlag_ = nullptr;
            }
        } watch{command, deleted};
        command->deletedFlag_ = &deleted;

        command->Undo();

        if (!deleted && command->holder_ == &stack)
            stack.Take(command).reset();
    }
};

namespace {

void RunTopGroup(UT_CommandStack& stack, UT_UndoMode mode) {
    if (stack.IsEmpty())
        return;
    const RunScope scope(mode);
    const uint16_t group = stack.Top()->GetGroupId();
    do {
        UT_UndoCommandAccess::RunTop(stack);
    } while (!stack.IsEmpty() && group != 0 && stack.Top()->GetGroupId() == group);
}

} // namespace

UT_UndoCommand::UT_UndoCommand(std::string_view name, uint16_t groupId)
    : groupId_(groupId != 0 ? groupId : History().group), name_(name) {
    UndoHistory& history = History();
    if (history.mode == UT_UndoMode::Normal && !history.undo.IsEmpty()) {
        // A group shows the first name that any of its commands carried.
        UT_UndoCommand& top = *history.undo.Top();
        if (top.groupId_ == groupId_) {
            if (top.name_.empty())
                top.name_ = name_;
            else if (name_.empty())
                name_ = top.name_;
        }
    }
    switch (history.mode) {
    case UT_UndoMode::Undoing:
        history.redo.Push(this);
        break;
    case UT_UndoMode::Redoing:
        history.undo.Push(this);
        break;
    case UT_UndoMode::Normal:
        history.redo.DeleteAll();
        history.undo.Push(this);
        Trim(history.undo);
        break;
    }
}

UT_UndoCommand::~UT_UndoCommand() {
    // Also reached when a subclass's constructor throws after this one recorded the command.
    if (holder_)
        holder_->Detach(this);
    if (deletedFlag_)
        *deletedFlag_ = true;
}

void UT_UndoCommand::Undo() {}

const std::string& UT_UndoCommand::GetName() const {
    return name_;
}

bool UT_UndoCommand::RefersTo(const void*) const {
    return false;
}

void UndoLastCommand() {
    RunTopGroup(History().undo, UT_UndoMode::Undoing);
}

void RedoLastCommand() {
    RunTopGroup(History().redo, UT_UndoMode::Redoing);
}

bool CanUndo() {
    return !History().undo.IsEmpty();
}

bool CanRedo() {
    return !History().redo.IsEmpty();
}

const std::string& GetUndoMenuText() {
    const UT_UndoCommand* top = History().undo.Top();
    return top ? top->GetName() : EmptyText();
}

const std::string& GetRedoMenuText() {
    const UT_UndoCommand* top = History().redo.Top();
    return top ? top->GetName() : EmptyText();
}

void BeginUndoGroup() {
    History().group = GetCurrentUndoGroup();
}

void EndUndoGroup() {
    History().group = 0;
}

uint16_t GetCurrentUndoGroup() {
    const UndoHistory& history = History();
    const UT_CommandStack& stack =
        history.mode == UT_UndoMode::Undoing ? history.redo : history.undo;
    const UT_UndoCommand* top = stack.Top();
    if (!top || top->GetGroupId() == 0)
        return 1;
    const uint16_t id = top->GetGroupId();
    // Consecutive groups on one stack must differ; the largest id would wrap to 0 ("no group").
    if (id % 2 == 1)
        return id == UINT16_MAX ? static_cast<uint16_t>(id - 1) : static_cast<uint16_t>(id + 1);
    return static_cast<uint16_t>(id - 1);
}

void ClearUndoHistory() {
    UndoHistory& history = History();
    history.undo.DeleteAll();
    history.redo.DeleteAll();
    history.mode = UT_UndoMode::Normal;
}

void ClearRedoStack() {
    History().redo.DeleteAll();
}

UT_CommandStack& GetUndoStack() {
    return History().undo;
}

UT_CommandStack& GetRedoStack() {
    return History().redo;
}

UT_UndoMode GetUndoMode() {
    return History().mode;
}

void UT_ResetUndoHistoryForTesting() {
    ClearUndoHistory();
    History().group = 0;
}
