#pragma once

#include "Utility/UT_Notifier.h"

#include <cstdint>
#include <string>

class BrowserItemList;
class BrowserPane;
class BrowserSelection;

// The model behind one of the content pickers (palette, design, image, layout, page set, text).
// It owns no window: a browser frame, or a pane of the main view, reads everything it shows from
// these operations and reports the user's buttons back to them. A browser acts on the open book
// only through its BrowserClient.
class Browser : public UT_Notifier {
public:
    // Called once by the frame that shows the browser, before its window exists: the item list
    // follows the tab source, and its thumbnail view too when TabSourceFollowsList.
    virtual void ConnectParts();
    virtual bool HasApplyButton() { return true; }
    // What the frame shows as tabs; null for none.
    virtual BrowserSelection* GetTabSource() { return nullptr; }
    virtual BrowserItemList* GetItemList() { return nullptr; }
    virtual BrowserPane* GetPane() { return nullptr; }
    // The one-line instruction at the foot of the frame; `out` is left as it is by default.
    virtual bool GetInstructions(std::string&) { return true; }
    // OK and Cancel close the frame when they answer true; Apply never does.
    virtual bool OnOK() { return true; }
    virtual bool OnCancel() { return true; }
    virtual bool OnApply() { return true; }
    // Whether OK and Apply are enabled now (when not, Cancel reads "Close").
    virtual bool CanApply() { return true; }
    // The item list's noun made plural ("Color Schemes"), or "Browser" without one.
    virtual bool GetTitle(std::string& out);
    // Each time the frame becomes active while its controls are enabled; the answer is ignored.
    virtual int32_t OnActivated() { return 0; }
    virtual bool WantsAccelerators() { return true; }
    // 0 for none.
    virtual int32_t GetHelpContext() { return 0; }
    virtual bool TabSourceFollowsList() { return true; }

    // How many entries the item list's thumbnail view holds (0 without either); the main view
    // offers next and previous item when there are more than one.
    int32_t CurrentItemCount();
};
