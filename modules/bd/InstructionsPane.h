#pragma once

#include "bd/BrowserPane.h"

#include <cstdint>
#include <string>

// A pane with a title, an instruction text and, for browsers that work through a sequence of
// entries (the flows of a page, the frames of a layout), a button that moves to the next entry
// and an "n of count" counter. Entries are numbered from 1.
class InstructionsPane : public BrowserPane {
public:
    virtual bool GetInstructions(std::string&) { return false; }
    virtual bool GetTitle(std::string& out);
    virtual bool GetButtonText(std::string& out);
    virtual int32_t GetCount() { return 0; }
    virtual int32_t GetCurrent() { return current_; }
    // Moves to the next entry, back to the first after the last, and tells the listeners.
    virtual void Next();
    // A simple pane shows only its title and instruction text.
    virtual bool IsSimple() { return false; }
    // Whether the button is enabled.
    virtual bool HasSeveral() { return GetCount() > 1; }
    virtual bool CanAdvance() { return true; }

protected:
    void SetCurrentEntry(int32_t entry) { current_ = entry; }

private:
    int32_t current_ = 1;
};
