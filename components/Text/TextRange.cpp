/*
 * Tests positions against a range and stores its ends as marker serials.
 */
#include "Text/TextRange.h"

TextRange::~TextRange() = default;

bool TextRange::Contains(const TextPosition& p) const {
    // An invalid start, at offset -1, would pass start_ <= p.
    return start_.IsValid() && end_.IsValid() && p.IsValid() && start_ <= p && p <= end_;
}

void WriteTextRange(coll::BinaryOutStream& out, const TextRange& range) {
    WriteTextPosition(out, range.Start());
    WriteTextPosition(out, range.End());
}

void ReadTextRange(coll::BinaryInStream& in, TextRange& range) {
    // A stored NoSerial leaves the range's previous start in place.
    ReadTextPosition(in, range.Start());
    ReadTextPosition(in, range.End());
}
