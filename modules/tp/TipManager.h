#pragma once

#include "tp/TipRuleSet.h"
#include "tp/TipState.h"

#include "Utility/UT_Notifier.h"

#include <cstdint>
#include <memory>

// Chooses the next tip from what the user has done and works on, and tells its listeners (the
// tip panel) the tip's number as the notification's event. Made without a table or tree;
// Initialise builds them.
class TipManager : public UT_Notifier {
public:
    TipManager();
    ~TipManager() override;

    // A fresh action table and rule tree; false, with neither kept, when either cannot be made.
    [[nodiscard]] bool Initialise();
    // Every set forgets what it showed and every action is undone again; false without a tree.
    [[nodiscard]] bool Reset();
    // Marks action n (1 to 16) done; other numbers change nothing.
    void NoteAction(int32_t action);
    // Walks the tree; a tip found is sent to every listener and returned, else 0.
    int32_t CheckTips(const TipState& state);

    bool IsReady() const { return actions_ != nullptr && root_ != nullptr; }
    // Null before Initialise.
    TipRuleSetList* GetRoot() const { return root_.get(); }
    const TipActionTable* GetActions() const { return actions_.get(); }

private:
    std::unique_ptr<TipActionTable> actions_;
    std::unique_ptr<TipRuleSetList> root_;
};
