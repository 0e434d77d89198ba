#include "bd/InstructionsPane.h"

bool InstructionsPane::GetTitle(std::string& out) {
    out = "Flow";
    return true;
}

bool InstructionsPane::GetButtonText(std::string& out) {
    out = "Edit Next>";
    return true;
}

void InstructionsPane::Next() {
    if (!CanAdvance()) {
        return;
    }
    // Past the last entry, and with no entries at all, the counter starts again at the first.
    current_ = current_ >= GetCount() ? 1 : current_ + 1;
    NotifyListeners(0);
}
