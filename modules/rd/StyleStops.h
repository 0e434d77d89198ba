#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Text;

// Where the style in force may change within a stretch of a text: the offsets of its style
// references after the stretch's first character, up to its last. Between two of them every
// character has the style of the first, so a walk that only reads the styles (the renderer
// drawing letters) moves its followed position from stop to stop instead of letter by letter,
// and its style states are told once for each stretch rather than at every character.
class StyleStops {
public:
    // The stops of the text's style runs (none without them) in [first, last].
    StyleStops(const Text& text, int32_t first, int32_t last);

    // Where a walk that must see the styles of `offset` stands: the last stop at or before it,
    // or the stretch's first character. Quickest for offsets asked in rising order.
    int32_t StandFor(int32_t offset);
    const std::vector<int32_t>& Offsets() const { return offsets_; }

private:
    int32_t first_;
    std::vector<int32_t> offsets_;
    // The stops up to here are at or before the offset asked last.
    size_t passed_ = 0;
};
