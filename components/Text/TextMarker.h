#pragma once

#include "Utility/UT_NodePool.h"

#include <cstdint>

class Text;
class TextBlock;

// The counted place behind every TextPosition. A valid marker sits in exactly one block's marker
// vector; an invalid one (index -1) still belongs to its text; an unbound one (read from a stream
// before its text was known) belongs to no text and keeps index 0 and the stored serial.
class TextMarker {
public:
    UT_POOLED_ALLOCATION

    TextMarker() = default;
    TextMarker(const TextMarker&) = delete;
    TextMarker& operator=(const TextMarker&) = delete;
    virtual ~TextMarker();

    bool IsValid() const { return index_ != -1; }
    int32_t Index() const { return index_; }
    uint32_t Serial() const { return serial_; }
    int32_t References() const { return refs_; }
    TextBlock* Block() const { return block_; }
    Text* Owner() const { return text_; }
    // The offset from the start of the text, or -1 when the marker stands in no block.
    int32_t Offset() const;

private:
    friend class Text;
    friend class TextBlock;
    friend class TextPosition;

    // Handles that really hold the marker.
    int32_t refs_ = 0;
    // References a stored text promised for positions that have not been read yet. Kept apart
    // from refs_ so that a wrong count in a file can neither free a marker still in use nor keep
    // a handle pointing at a marker that was recycled.
    uint32_t storedRefs_ = 0;
    TextBlock* block_ = nullptr;
    Text* text_ = nullptr;
    int32_t index_ = -1;
    uint32_t serial_ = 0;
};
