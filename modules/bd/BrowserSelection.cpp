/*
 * Keeps a current index and, over it, an optional shown name that replaces the whole choice list
 * with a single entry. The stored index is untouched while the name is shown, so ClearName brings
 * the earlier choice back.
 */
#include "bd/BrowserSelection.h"

int32_t BrowserSelection::GetCurrent() {
    return nameShown_ ? 0 : current_;
}

int32_t BrowserSelection::GetTabCount() {
    return nameShown_ ? 1 : GetEntryCount();
}

bool BrowserSelection::GetTabName(int32_t index, std::string& out) {
    if (nameShown_) {
        out = name_;
        return true;
    }
    return GetEntryName(index, out);
}

bool BrowserSelection::Select(int32_t index) {
    if (nameShown_) {
        return false;
    }
    current_ = index;
    // Listeners hear of the change before OnSelected runs, and a false answer from it does not
    // restore the old index.
    NotifyListeners(CurrentChanged);
    return OnSelected(index);
}

int32_t BrowserSelection::FindByName(const std::string&) {
    return -1;
}

bool BrowserSelection::GetEntryName(int32_t, std::string&) {
    return false;
}

bool BrowserSelection::OnSelected(int32_t) {
    return true;
}

void BrowserSelection::ShowName(const std::string& name) {
    nameShown_ = true;
    name_ = name;
    NotifyListeners(ChoicesChanged);
}

void BrowserSelection::ClearName() {
    nameShown_ = false;
    NotifyListeners(ChoicesChanged);
}
