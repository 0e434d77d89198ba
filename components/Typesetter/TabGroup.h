#pragma once

#include <cstdint>

class SegmentBox;
class TabStop;

// How a tab stop places the text after it: starting at the stop, centred on it, or ending at it.
enum class TabKind : int32_t { StartsAtStop = 0, CentredOnStop = 1, EndsAtStop = 2 };

// Paragraph alignment (the style's alignment attribute).
enum class ParagraphAlignment : int32_t { Left = 0, Centred = 1, Right = 2, Justified = 3 };

// A tab stop met on a line: opens a new section of the segment box after the text so far and
// places it by the stop's kind.
class TabGroup {
public:
    TabGroup(const TabStop& stop, ParagraphAlignment alignment);
    TabGroup(double position, TabKind kind, ParagraphAlignment alignment)
        : position_(position), kind_(kind), alignment_(alignment) {}

    void Apply(SegmentBox& box) const;

private:
    double position_;
    TabKind kind_;
    ParagraphAlignment alignment_;
};
