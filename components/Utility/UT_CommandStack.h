#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class UT_UndoCommand;

// A stack of undoable commands, the oldest at index 0 and the top at the end. The stack owns
// the commands it holds; a command deleted by anyone else leaves it by itself, so the stack
// never keeps a dangling pointer.
class UT_CommandStack {
public:
    UT_CommandStack();
    UT_CommandStack(const UT_CommandStack&) = delete;
    UT_CommandStack& operator=(const UT_CommandStack&) = delete;
    // Deletes the commands still held, from the top down.
    virtual ~UT_CommandStack();

    // Index of the first command, from the bottom, that refers to `object`; -1 when none.
    virtual int IndexOf(const void* object) const;
    virtual void Append(std::unique_ptr<UT_UndoCommand> command);
    virtual int CountOf(const void* object) const;
    // Takes the first command that refers to `object` out of the stack and hands it over.
    virtual std::unique_ptr<UT_UndoCommand> RemoveFirst(const void* object);
    // Takes every command that refers to `object` out of the stack, keeping the order of the
    // rest, deletes them, and returns how many there were.
    virtual int RemoveAll(const void* object);

    int Count() const { return static_cast<int>(commands_.size()); }
    bool IsEmpty() const { return commands_.empty(); }
    size_t Capacity() const { return commands_.capacity(); }
    // Null when the index is outside the stack.
    UT_UndoCommand* At(int index) const;
    // Null when the stack is empty.
    UT_UndoCommand* Top() const;

    // Takes a given command out of the stack; null when the stack does not hold it.
    std::unique_ptr<UT_UndoCommand> Take(UT_UndoCommand* command);
    // Deletes every command, from the top down.
    void DeleteAll();
    // Deletes the `count` oldest commands, the oldest first.
    void DeleteOldest(int count);

private:
    friend class UT_UndoCommand;

    // Appends without taking a smart pointer: a command appends itself while it is still
    // being constructed.
    void Push(UT_UndoCommand* command);
    // Lets go of a command without deleting it.
    void Detach(UT_UndoCommand* command);

    std::vector<UT_UndoCommand*> commands_;
};
