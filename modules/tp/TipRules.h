#pragma once

#include "tp/TipRuleSet.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// One rule of a set: its tip, and the actions (up to two, 0 for none) that must all be undone
// for the tip to teach something.
struct TipRule {
    int32_t tip;
    int32_t actions[2];
};

// A set of rules without children: first the tips whose actions are still undone, each once,
// in rule order; then, once none is left, every tip in turn, the one that waited longest first.
class TipRules : public TipRuleSet {
public:
    explicit TipRules(std::span<const TipRule> rules);

    [[nodiscard]] bool Build() override { return Reset(); }
    [[nodiscard]] bool Reset() override;
    int32_t RuleCount() const override { return static_cast<int32_t>(rules_.size()); }
    void Prepare(const TipActionTable& actions, const TipState& state) override;
    // Evaluates the rule at position i of the order; the bounds error of the collections past
    // the order.
    bool CheckRule(int32_t i, const TipActionTable& actions, const TipState& state,
                   TipRuleSet*& child, int32_t& tip) override;
    void MarkRule(int32_t i) override;

    uint32_t ShownMask() const { return shown_; }
    uint32_t FullMask() const { return (1u << rules_.size()) - 1; }
    const std::vector<int32_t>& Order() const { return order_; }
    bool IsExhausted() const { return exhausted_; }

private:
    int32_t RuleAt(int32_t position) const;
    bool Applies(int32_t rule, const TipActionTable& actions) const;

    std::span<const TipRule> rules_;
    uint32_t shown_ = 0;
    std::vector<int32_t> order_;
    bool exhausted_ = false;
};

// The image-frame, text-frame and general sets.
std::unique_ptr<TipRules> MakeTipRulesA();
std::unique_ptr<TipRules> MakeTipRulesB();
std::unique_ptr<TipRules> MakeTipRulesC();
