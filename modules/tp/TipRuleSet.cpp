/*
 * Searches a tree depth first for a tip number, where 0 means none. Walk prepares a node, tries
 * its rules in order and recurses when a rule hands back a child; marks are then made from the
 * leaf back up to the root. The root's three rules pick a child by the frame states, so Build must
 * append the sets in the order CheckRule indexes them.
 */
#include "tp/TipRuleSet.h"

#include "tp/TipRules.h"

#include "Collections/BoundsError.h"

TipRuleSet::TipRuleSet() {
    children_.reserve(kChildCapacity);
}

TipRuleSet::~TipRuleSet() = default;

void TipRuleSet::AppendChild(std::unique_ptr<TipRuleSet> child) {
    children_.push_back(std::move(child));
}

void TipRuleSet::DeleteChildren() {
    children_.clear();
    children_.shrink_to_fit();
    children_.reserve(kChildCapacity);
}

TipRuleSet& TipRuleSet::ChildAt(size_t index) const {
    if (index >= children_.size()) {
        throw coll::BoundsError(index, children_.size());
    }
    return *children_[index];
}

int32_t TipRuleSet::Walk(const TipActionTable& actions, const TipState& state) {
    Prepare(actions, state);
    for (int32_t i = 0; i < RuleCount(); ++i) {
        TipRuleSet* child = nullptr;
        int32_t tip = 0;
        if (!CheckRule(i, actions, state, child, tip)) {
            continue;
        }
        // A child that yields 0 does not end the search; the next rule is tried.
        const int32_t found = child != nullptr ? child->Walk(actions, state) : tip;
        if (found != 0) {
            // MarkRule may reorder the rules, so the loop must not go on after it.
            MarkRule(i);
            return found;
        }
    }
    return 0;
}

bool TipRuleSetList::Build() {
    DeleteChildren();
    // All three are made before any joins, so that a failure leaves no half tree.
    std::unique_ptr<TipRuleSet> sets[] = {MakeTipRulesA(), MakeTipRulesB(), MakeTipRulesC()};
    for (auto& set : sets) {
        AppendChild(std::move(set));
    }
    for (size_t i = 0; i < ChildCount(); ++i) {
        if (!ChildAt(i).Build()) {
            return false;
        }
    }
    return Reset();
}

bool TipRuleSetList::Reset() {
    for (size_t i = 0; i < ChildCount(); ++i) {
        if (!ChildAt(i).Reset()) {
            return false;
        }
    }
    return true;
}

bool TipRuleSetList::CheckRule(int32_t i, const TipActionTable&, const TipState& state,
                               TipRuleSet*& child, int32_t& tip) {
    tip = 0;
    child = nullptr;
    // With both states set, rule 0 is tried first; the unconditional rule 2 also catches a 0 from
    // an earlier child.
    const bool applies = (i == 0 && state.GetImageFrameState() != 0) ||
                         (i == 1 && state.GetTextFrameState() != 0) || i == 2;
    if (applies) {
        child = &ChildAt(static_cast<size_t>(i));
    }
    return applies;
}
