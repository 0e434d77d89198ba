/*
 * Joins an action table and a rule tree into one tip service: noted actions and the caller's state
 * steer a walk, whose result goes to the listeners.
 */
#include "tp/TipManager.h"

#include <new>

TipManager::TipManager() = default;

TipManager::~TipManager() = default;

bool TipManager::Initialise() {
    actions_.reset();
    root_.reset();
    try {
        // Both are built in locals and moved in last, so a failure leaves the members null and
        // IsReady false.
        auto actions = std::make_unique<TipActionTable>();
        auto root = std::make_unique<TipRuleSetList>();
        if (!root->Build()) {
            return false;
        }
        actions_ = std::move(actions);
        root_ = std::move(root);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TipManager::Reset() {
    if (!IsReady() || !root_->Reset()) {
        return false;
    }
    actions_->Clear();
    return true;
}

void TipManager::NoteAction(int32_t action) {
    if (actions_ != nullptr) {
        actions_->NoteAction(action);
    }
}

int32_t TipManager::CheckTips(const TipState& state) {
    if (!IsReady()) {
        return 0;
    }
    const int32_t tip = root_->Walk(*actions_, state);
    if (tip != 0) {
        NotifyListeners(tip);
    }
    return tip;
}
