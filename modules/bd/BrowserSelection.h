#pragma once

#include "br/BrowserItemList.h"

#include "Utility/UT_Notifier.h"

#include <cstdint>
#include <string>

// A list of named choices with one current choice: the tabs of a browser frame, which the
// browser's item list follows. While a name is shown (the item list's second view), the
// selection offers that one name as its only choice and refuses every other.
//
// Events: 0 the choices changed, 1 the current choice changed.
class BrowserSelection : public BrowserTabSource, public UT_Listener {
public:
    enum Event : int32_t { ChoicesChanged = 0, CurrentChanged = 1 };

    explicit BrowserSelection(int32_t current = 0) : current_(current) {}

    // Whether the tab control wraps its tabs into rows.
    virtual bool IsMultiLine() { return true; }
    virtual int32_t GetCurrent();
    virtual int32_t GetTabCount();
    virtual bool GetTabName(int32_t index, std::string& out);
    // Refused while a name is shown; else stores the index, tells its listeners and answers
    // OnSelected.
    virtual bool Select(int32_t index);
    // The first choice of that name, regardless of case; -1 when there is none.
    virtual int32_t FindByName(const std::string& name);
    virtual int32_t GetEntryCount() { return 0; }
    virtual bool GetEntryName(int32_t index, std::string& out);
    virtual bool OnSelected(int32_t index);

    void ShowName(const std::string& name) override;
    void ClearName() override;
    int32_t GetCurrentIndex() override { return GetCurrent(); }
    bool IsNameShown() const { return nameShown_; }

    void OnNotify(UT_Notifier*, int32_t) override {}

protected:
    int32_t CurrentIndex() const { return current_; }

private:
    int32_t current_;
    bool nameShown_ = false;
    std::string name_;
};
