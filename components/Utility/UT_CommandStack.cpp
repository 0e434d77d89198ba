/*
 * Keeps owned undo commands as raw pointers in a vector, each command carrying a holder_ link back
 * to its stack. The vector and the links must change together: Push sets the link, and each way
 * out clears it before the command is deleted or handed over. Appending and taking single commands
 * go through Push and Detach, while the bulk deletions unlink commands themselves.
 */
#include "Utility/UT_CommandStack.h"

#include "Utility/UT_UndoCommand.h"

#include <algorithm>

namespace {
constexpr size_t kGrowth = 64;
} // namespace

UT_CommandStack::UT_CommandStack() {
    commands_.reserve(kGrowth);
}

UT_CommandStack::~UT_CommandStack() {
    DeleteAll();
}

int UT_CommandStack::IndexOf(const void* object) const {
    for (size_t i = 0; i < commands_.size(); ++i)
        if (commands_[i]->RefersTo(object))
            return static_cast<int>(i);
    return -1;
}

void UT_CommandStack::Append(std::unique_ptr<UT_UndoCommand> command) {
    if (!command)
        return;
    // The command may already sit in a stack, even this one; detaching it first keeps it from
    // being owned twice and moves it to the top here.
    if (command->holder_)
        command->holder_->Detach(command.get());
    Push(command.release());
}

int UT_CommandStack::CountOf(const void* object) const {
    return static_cast<int>(std::count_if(commands_.begin(), commands_.end(),
                                          [&](UT_UndoCommand* c) { return c->RefersTo(object); }));
}

std::unique_ptr<UT_UndoCommand> UT_CommandStack::RemoveFirst(const void* object) {
    const int index = IndexOf(object);
    return index < 0 ? nullptr : Take(commands_[static_cast<size_t>(index)]);
}

int UT_CommandStack::RemoveAll(const void* object) {
    // Taken out first and deleted afterwards, so a destructor that looks at the stack sees it
    // in a consistent state.
    std::vector<UT_UndoCommand*> taken;
    std::erase_if(commands_, [&](UT_UndoCommand* c) {
        if (!c->RefersTo(object))
            return false;
        taken.push_back(c);
        return true;
    });
    for (UT_UndoCommand* command : taken) {
        command->holder_ = nullptr;
        delete command;
    }
    return static_cast<int>(taken.size());
}

UT_UndoCommand* UT_CommandStack::At(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return commands_[static_cast<size_t>(index)];
}

UT_UndoCommand* UT_CommandStack::Top() const {
    return commands_.empty() ? nullptr : commands_.back();
}

std::unique_ptr<UT_UndoCommand> UT_CommandStack::Take(UT_UndoCommand* command) {
    // The link settles membership without a search; a command held by another stack is refused and
    // stays there.
    if (!command || command->holder_ != this)
        return nullptr;
    Detach(command);
    return std::unique_ptr<UT_UndoCommand>(command);
}

void UT_CommandStack::DeleteAll() {
    // The vector is read afresh on each turn and the command has left it before its deletion, so
    // the loop still holds when a destructor takes out other commands.
    while (!commands_.empty()) {
        UT_UndoCommand* command = commands_.back();
        commands_.pop_back();
        command->holder_ = nullptr;
        delete command;
    }
}

void UT_CommandStack::DeleteOldest(int count) {
    // Clamped at both ends: with 3 commands held, a count of 5 deletes 3 and a count of -1 deletes
    // none.
    const size_t n = std::min(commands_.size(), static_cast<size_t>(std::max(count, 0)));
    std::vector<UT_UndoCommand*> taken(commands_.begin(), commands_.begin() + n);
    commands_.erase(commands_.begin(), commands_.begin() + n);
    for (UT_UndoCommand* command : taken) {
        command->holder_ = nullptr;
        delete command;
    }
}

// Once the 64 places reserved at construction are full, the next push asks for room for 128.
void UT_CommandStack::Push(UT_UndoCommand* command) {
    // Grows by a fixed step rather than doubling: stacks stay short and are many pushes apart.
    if (commands_.size() == commands_.capacity())
        commands_.reserve(commands_.size() + kGrowth);
    commands_.push_back(command);
    command->holder_ = this;
}

void UT_CommandStack::Detach(UT_UndoCommand* command) {
    // Searched from the top: the command in question is nearly always there.
    const auto it = std::find(commands_.rbegin(), commands_.rend(), command);
    // A reverse iterator's base() lies one element past the one it refers to, so stepping on first
    // gives the forward iterator to the command itself.
    if (it != commands_.rend())
        commands_.erase(std::next(it).base());
    command->holder_ = nullptr;
}
