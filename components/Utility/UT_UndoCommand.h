#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class UT_CommandStack;

// What the shared undo history is doing: recording an undo's reversals, a redo's, or ordinary
// editing.
enum class UT_UndoMode { Undoing = 0, Redoing = 1, Normal = 2 };

// The undo stack keeps at most this many of the newest groups.
inline constexpr int UT_UndoGroupLimit = 5;

// One undoable step of the program. Constructing a command records it: it lands on the undo
// stack during ordinary editing and while redoing, on the redo stack while undoing, so the
// commands that an Undo constructs to reverse itself become the redo. Commands are made with
// `new`; the stack that holds one owns it.
class UT_UndoCommand {
public:
    // A group id of 0 takes the current group (see BeginUndoGroup).
    explicit UT_UndoCommand(std::string_view name, uint16_t groupId = 0);
    UT_UndoCommand(const UT_UndoCommand&) = delete;
    UT_UndoCommand& operator=(const UT_UndoCommand&) = delete;

    // Reverses the command; what it reverses is the subclass's business.
    virtual void Undo();
    virtual const std::string& GetName() const;
    // True when the command holds on to `object`, so that the object's owner can remove it
    // before the object goes away.
    virtual bool RefersTo(const void* object) const;
    virtual ~UT_UndoCommand();

    uint16_t GetGroupId() const { return groupId_; }

private:
    friend class UT_CommandStack;
    friend struct UT_UndoCommandAccess;

    uint16_t groupId_;
    std::string name_;
    UT_CommandStack* holder_ = nullptr;
    // Set while the command's Undo runs, so the run learns if the command was deleted meanwhile.
    bool* deletedFlag_ = nullptr;
};

// Undoes the newest group of the undo stack, newest command first.
void UndoLastCommand();
// Redoes the newest group of the redo stack, newest command first.
void RedoLastCommand();
bool CanUndo();
bool CanRedo();
// The name of the top command of the stack; an empty text when the stack is empty.
const std::string& GetUndoMenuText();
const std::string& GetRedoMenuText();
// Commands recorded between these two share one group and are undone as one step.
void BeginUndoGroup();
void EndUndoGroup();
// A group id that differs from that of the top of the stack new commands go to.
uint16_t GetCurrentUndoGroup();
// Deletes every command of both stacks; ordinary editing again.
void ClearUndoHistory();
void ClearRedoStack();

UT_CommandStack& GetUndoStack();
UT_CommandStack& GetRedoStack();
UT_UndoMode GetUndoMode();

// Tests only: empties both stacks and restores the starting mode and group.
void UT_ResetUndoHistoryForTesting();
