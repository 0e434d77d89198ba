/*
 * Turns a tab stop into a new section of the line's box. The stop's kind decides the section's
 * bounds and how its content sits in them; the paragraph alignment matters only for text that
 * starts at the stop.
 */
#include "Typesetter/TabGroup.h"

#include "Style/TabStopList.h"
#include "Typesetter/SegmentBox.h"

namespace {

// Any unlisted stored value is treated as a stop where text starts.
TabKind KindOf(int32_t value) {
    switch (value) {
    case static_cast<int32_t>(TabKind::CentredOnStop):
        return TabKind::CentredOnStop;
    case static_cast<int32_t>(TabKind::EndsAtStop):
        return TabKind::EndsAtStop;
    default:
        return TabKind::StartsAtStop;
    }
}

} // namespace

TabGroup::TabGroup(const TabStop& stop, ParagraphAlignment alignment)
    : TabGroup(stop.GetPosition(), KindOf(stop.GetValue()), alignment) {}

void TabGroup::Apply(SegmentBox& box) const {
    // Read before OpenRecord, which makes the new, empty section the current one.
    const double textEnd = box.Current().CurrentWidth();
    LineRecord& section = box.OpenRecord();
    const double stop = position_;
    switch (kind_) {
    case TabKind::StartsAtStop:
        section.SetSectionStart(stop);
        switch (alignment_) {
        case ParagraphAlignment::Left:
            section.CloseSection();
            break;
        case ParagraphAlignment::Centred:
            section.CentreSection();
            break;
        case ParagraphAlignment::Right:
            section.RightAlignSection();
            break;
        case ParagraphAlignment::Justified:
            break; // the section's own glue stretches
        }
        box.MarkFinished();
        break;
    case TabKind::CentredOnStop: {
        // As wide on both sides of the stop as the nearer of the text end and the line end.
        const double before = stop - textEnd;
        const double after = section.BaselineLength() - stop;
        // With the text ending at 30, the stop at 50 and a baseline of 200, before is 20 and after
        // 150, so the section runs from 30 to 70.
        const double half = after > before + kLengthTolerance ? before : after;
        section.SetSectionStart(stop - half);
        section.SetSectionEnd(stop + half);
        section.CentreSection();
        break;
    }
    case TabKind::EndsAtStop:
        section.SetSectionStart(textEnd);
        section.SetSectionEnd(stop);
        section.RightAlignSection();
        break;
    }
}
