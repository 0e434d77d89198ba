/*
 * Keeps one line's sections over a shared baseline and passes them, in the order they were opened,
 * to layout or back to a chain.
 */
#include "Typesetter/SegmentBox.h"

#include "Typesetter/Baseline.h"
#include "Typesetter/TabGroup.h"

#include <cmath>

SegmentBox::SegmentBox(std::unique_ptr<BaselinePath> baseline) : baseline_(std::move(baseline)) {
    OpenRecord();
}

SegmentBox::~SegmentBox() = default;

LineRecord& SegmentBox::OpenRecord() {
    records_.push_back(std::make_unique<LineRecord>(*baseline_));
    return *records_.back();
}

bool SegmentBox::HoldsOnlyGlueWithWidth() {
    // The absolute value lets a negative total count as width; a total within 0.1 of zero does
    // not.
    return Current().AllGlue() && std::abs(Current().Total()) > kLengthTolerance;
}

void SegmentBox::ApplyTab(const TabGroup& tab) {
    tab.Apply(*this);
}

void SegmentBox::ReleaseItemsInto(ItemChain& chain) {
    for (const auto& record : records_) {
        record->ReleaseInto(chain);
    }
}

void SegmentBox::LayOutLines(LineSink& sink) {
    LineLayoutState state;
    for (const auto& record : records_) {
        record->LayOutLine(state, sink);
    }
}
