#pragma once

#include "tp/TipState.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A node of the tree the tip manager walks to choose the next tip. Each rule of a node either
// leads into a child node or names a tip; the first rule that applies decides. The node owns
// its children.
class TipRuleSet {
public:
    static constexpr size_t kChildCapacity = 64;

    TipRuleSet();
    TipRuleSet(const TipRuleSet&) = delete;
    TipRuleSet& operator=(const TipRuleSet&) = delete;
    virtual ~TipRuleSet();

    // Prepares the node (and its children) after construction.
    [[nodiscard]] virtual bool Build() { return true; }
    // Forgets what was shown.
    [[nodiscard]] virtual bool Reset() { return true; }
    virtual int32_t RuleCount() const = 0;
    // Called on entering the node during a walk.
    virtual void Prepare(const TipActionTable&, const TipState&) {}
    // Whether rule i applies; then either `child` is the node to walk into, or it is null and
    // `tip` is the tip's number.
    virtual bool CheckRule(int32_t i, const TipActionTable& actions, const TipState& state,
                           TipRuleSet*& child, int32_t& tip) = 0;
    // Called for the rule through which a tip was found.
    virtual void MarkRule(int32_t) {}

    // The tip the node gives now (0 for none), marking the rules that led to it on the way.
    int32_t Walk(const TipActionTable& actions, const TipState& state);

    size_t ChildCount() const { return children_.size(); }
    // The bounds error of the collections for an index at or past the count.
    TipRuleSet& ChildAt(size_t index) const;

protected:
    void AppendChild(std::unique_ptr<TipRuleSet> child);
    void DeleteChildren();

private:
    std::vector<std::unique_ptr<TipRuleSet>> children_;
};

// The root: an image frame in hand leads to the image-frame tips, a text frame to the
// text-frame tips, anything else to the general ones.
class TipRuleSetList final : public TipRuleSet {
public:
    [[nodiscard]] bool Build() override;
    [[nodiscard]] bool Reset() override;
    int32_t RuleCount() const override { return 3; }
    bool CheckRule(int32_t i, const TipActionTable& actions, const TipState& state,
                   TipRuleSet*& child, int32_t& tip) override;
};
