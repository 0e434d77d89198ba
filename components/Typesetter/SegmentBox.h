#pragma once

#include "Typesetter/ItemList.h"
#include "Typesetter/LineRecord.h"

#include <memory>
#include <vector>

class BaselinePath;
class LineSink;
class TabGroup;

// The items of one line segment, in sections: the first section is made with the box, each tab
// stop opens another. The engine works on the current (last) section; laid out, all sections
// make one line.
class SegmentBox : public ItemList {
public:
    explicit SegmentBox(std::unique_ptr<BaselinePath> baseline);
    ~SegmentBox() override;

    int32_t CharacterCode() const override { return LineRecord::kLineCode; }

    const BaselinePath& Baseline() const { return *baseline_; }
    LineRecord& Current() { return *records_.back(); }
    // A box is made for every line: its row of sections comes from the node pool.
    using RecordRow =
        std::vector<std::unique_ptr<LineRecord>, UT_PoolAllocator<std::unique_ptr<LineRecord>>>;
    const RecordRow& Records() const { return records_; }
    LineRecord& OpenRecord();

    void MarkFinished() { finished_ = true; }
    bool IsFinished() const { return records_.size() == 1 || finished_; }
    // The current section holds only glue, but some width of it.
    bool HoldsOnlyGlueWithWidth();

    void ApplyTab(const TabGroup& tab);
    void LayOutLines(LineSink& sink);
    // Moves the items of every section to the end of the chain; the box is done with them.
    void ReleaseItemsInto(ItemChain& chain);

private:
    std::unique_ptr<BaselinePath> baseline_;
    RecordRow records_;
    bool finished_ = false;
};
