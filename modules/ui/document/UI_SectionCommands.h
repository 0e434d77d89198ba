#pragma once

#include "Utility/UT_UndoCommand.h"

#include <cstdint>
#include <memory>
#include <string>

class SortedItemRefs;
class UI_BookDoc;

// The undo of inserting or deleting a section: on undo it takes one section out of the book
// and puts another back (either may be missing), shows the page it kept, and records the
// reverse with the two exchanged. A section out of the book lives in the holder that took it.
class UI_SectionUndoCommand final : public UT_UndoCommand {
public:
    UI_SectionUndoCommand(UI_BookDoc& doc, std::unique_ptr<SortedItemRefs> putBack,
                          std::unique_ptr<SortedItemRefs> takeOut, int32_t page,
                          std::string_view name, uint16_t groupId = 0);
    ~UI_SectionUndoCommand() override;

    void Undo() override;

private:
    UI_BookDoc& doc_;
    std::unique_ptr<SortedItemRefs> putBack_;
    std::unique_ptr<SortedItemRefs> takeOut_;
    int32_t page_;
};

// An undo name: the verb's string, then the kind's.
std::string UI_UndoName(uint32_t verbId, uint32_t kindId);
