/*
 * Picks tips from fixed tables in two phases, teaching and then cycling. Prepare decides the phase
 * for the coming walk, CheckRule reads it through Applies, and MarkRule records the choice. The
 * mask and Applies use rule numbers, the indices into the table, while CheckRule and MarkRule take
 * positions in order_, which RuleAt translates.
 */
#include "tp/TipRules.h"

#include "Collections/BoundsError.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr TipRule kImageFrameRules[] = {
    {7, {1, 0}}, {11, {7, 0}}, {13, {9, 0}}, {15, {11, 0}}, {17, {13, 0}},
};
constexpr TipRule kTextFrameRules[] = {
    {8, {2, 0}}, {12, {8, 0}}, {14, {10, 0}}, {16, {12, 0}}, {18, {13, 0}},
};
// No program action notes 14, so tip 19 stays among those still to teach; tip 2 names no
// action and is shown once before the round robin.
constexpr TipRule kGeneralRules[] = {
    {1, {5, 6}}, {3, {15, 0}}, {4, {16, 0}},  {5, {1, 0}}, {6, {2, 0}},
    {9, {3, 0}}, {10, {4, 0}}, {19, {14, 0}}, {2, {0, 0}},
};

} // namespace

TipRules::TipRules(std::span<const TipRule> rules) : rules_(rules) {
    (void)TipRules::Reset();
}

bool TipRules::Reset() {
    shown_ = 0;
    order_.resize(rules_.size());
    std::iota(order_.begin(), order_.end(), 0);
    exhausted_ = false;
    return true;
}

int32_t TipRules::RuleAt(int32_t position) const {
    if (position < 0 || static_cast<size_t>(position) >= order_.size()) {
        throw coll::BoundsError(static_cast<size_t>(position), order_.size());
    }
    return order_[static_cast<size_t>(position)];
}

bool TipRules::Applies(int32_t rule, const TipActionTable& actions) const {
    // The mask has one bit per rule, so a set must stay under 32 rules.
    if (exhausted_ || shown_ == FullMask()) {
        return true;
    }
    const TipRule& entry = rules_[static_cast<size_t>(rule)];
    // A 0 filler is never done, so it never rules a tip out; {5, 6} drops out once either action
    // is done.
    const bool undone = std::none_of(std::begin(entry.actions), std::end(entry.actions),
                                     [&](int32_t action) { return actions.IsDone(action); });
    return undone && (shown_ & (1u << rule)) == 0;
}

void TipRules::Prepare(const TipActionTable& actions, const TipState&) {
    // Cleared first because Applies returns true for every rule while it is set.
    exhausted_ = false;
    for (int32_t position = 0; position < RuleCount(); ++position) {
        if (Applies(RuleAt(position), actions)) {
            return;
        }
    }
    exhausted_ = true;
}

bool TipRules::CheckRule(int32_t i, const TipActionTable& actions, const TipState&,
                         TipRuleSet*& child, int32_t& tip) {
    child = nullptr;
    const int32_t rule = RuleAt(i);
    if (!Applies(rule, actions)) {
        tip = 0;
        return false;
    }
    tip = rules_[static_cast<size_t>(rule)].tip;
    return true;
}

void TipRules::MarkRule(int32_t i) {
    // RuleAt throws on a bad position before anything changes. From a fresh order of 0, 1, 2, 3,
    // 4, marking position 1 sets bit 1 (mask 2) and leaves 0, 2, 3, 4, 1.
    const int32_t rule = RuleAt(i);
    shown_ |= 1u << rule;
    order_.erase(order_.begin() + i);
    order_.push_back(rule);
}

std::unique_ptr<TipRules> MakeTipRulesA() {
    return std::make_unique<TipRules>(kImageFrameRules);
}

std::unique_ptr<TipRules> MakeTipRulesB() {
    return std::make_unique<TipRules>(kTextFrameRules);
}

std::unique_ptr<TipRules> MakeTipRulesC() {
    return std::make_unique<TipRules>(kGeneralRules);
}
