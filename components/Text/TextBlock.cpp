#include "Text/TextBlock.h"

#include "Text/Text.h"
#include "Text/TextMarker.h"
#include "Text/TextPosition.h"

#include <algorithm>
#include <cassert>
#include <memory>

namespace {

// Markers stand in the vector by index and, on the same character, by serial.
bool MarkerBefore(const TextMarker* a, const TextMarker* b) {
    return a->Index() < b->Index() || (a->Index() == b->Index() && a->Serial() < b->Serial());
}

// First marker whose index is at least i.
std::vector<TextMarker*>::iterator FirstAtOrAfter(std::vector<TextMarker*>& markers, int64_t i) {
    return std::lower_bound(markers.begin(), markers.end(), i,
                            [](const TextMarker* m, int64_t at) { return m->Index() < at; });
}

} // namespace

TextBlock::TextBlock(Text& text) : text_(&text) {}

TextBlock::~TextBlock() = default;

TextBlock* TextBlock::Next() const {
    if (slot_ + 1 < chunk_->blocks.size()) {
        return chunk_->blocks[slot_ + 1].get();
    }
    const auto& chunks = text_->chunks_;
    return chunk_->order + 1 < chunks.size() ? chunks[chunk_->order + 1]->blocks.front().get()
                                             : nullptr;
}

TextBlock* TextBlock::Previous() const {
    if (slot_ > 0) {
        return chunk_->blocks[slot_ - 1].get();
    }
    return chunk_->order > 0 ? text_->chunks_[chunk_->order - 1]->blocks.back().get() : nullptr;
}

int32_t TextBlock::StartOffset() const {
    return text_->BlockStart(*this);
}

TextPosition TextBlock::MakePosition(int32_t i) {
    TextMarker* marker = text_->AcquireMarker();
    if (i >= 0 && static_cast<uint32_t>(i) < length_) {
        marker->block_ = this;
        marker->index_ = i;
        InsertMarker(marker);
    }
    return TextPosition(marker);
}

void TextBlock::InsertMarker(TextMarker* marker) {
    markers_.insert(std::upper_bound(markers_.begin(), markers_.end(), marker, MarkerBefore),
                    marker);
    text_->serialsFresh_ = false;
}

void TextBlock::RemoveMarker(TextMarker* marker) {
    auto it = FirstAtOrAfter(markers_, marker->index_);
    while (it != markers_.end() && *it != marker) {
        ++it;
    }
    assert(it != markers_.end());
    if (it != markers_.end()) {
        markers_.erase(it);
    }
    text_->serialsFresh_ = false;
}

void TextBlock::SetLength(uint32_t length) {
    const int64_t delta = int64_t{length} - int64_t{length_};
    length_ = length;
    chars_[length_] = 0;
    text_->BlockLengthChanged(*this, delta);
}

void TextBlock::InsertString(const char16_t* str, uint32_t len, uint32_t i) {
    TextBlock* block = this;
    i = std::min(i, length_);
    while (block->length_ + len > MaxLength) {
        block->SplitAt(i);
        const uint32_t room = MaxLength - i;
        if (room >= len) {
            break;
        }
        block->InsertChars(str, room, i);
        str += room;
        len -= room;
        block = block->Next();
        i = 0;
    }
    block->InsertChars(str, len, i);
}

void TextBlock::InsertChars(const char16_t* str, uint32_t n, uint32_t i) {
    if (n == 0) {
        return;
    }
    assert(length_ + n <= MaxLength);
    i = std::min(i, length_);
    std::copy_backward(chars_.begin() + i, chars_.begin() + length_, chars_.begin() + length_ + n);
    std::copy(str, str + n, chars_.begin() + i);
    SetLength(length_ + n);
    ShiftMarkers(i, static_cast<int32_t>(n));
}

uint32_t TextBlock::DeleteRange(uint32_t a, uint32_t b) {
    a = std::min(a, length_);
    b = std::min(b, length_);
    if (b < a) {
        std::swap(a, b);
    }
    if (a == b) {
        return 0;
    }
    std::copy(chars_.begin() + b, chars_.begin() + length_, chars_.begin() + a);
    SetLength(length_ - (b - a));
    ShiftMarkers(b, -static_cast<int32_t>(b - a));
    return b - a;
}

void TextBlock::SplitAt(uint32_t i) {
    i = std::min(i, length_);
    auto block = std::make_unique<TextBlock>(*text_);
    const uint32_t moved = length_ - i;
    std::copy(chars_.begin() + i, chars_.begin() + length_, block->chars_.begin());
    block->length_ = moved;
    const auto first = FirstAtOrAfter(markers_, i);
    for (auto it = first; it != markers_.end(); ++it) {
        (*it)->block_ = block.get();
        (*it)->index_ -= static_cast<int32_t>(i);
    }
    block->markers_.assign(first, markers_.end());
    markers_.erase(first, markers_.end());
    SetLength(i);
    text_->LinkAfter(*this, std::move(block));
}

void TextBlock::ShiftMarkers(uint32_t at, int32_t delta) {
    if (delta == 0) {
        return;
    }
    const auto it = FirstAtOrAfter(markers_, at);
    // On a deletion the markers on [at + delta, at) go; find them before anything shifts.
    const auto gone = delta < 0 ? FirstAtOrAfter(markers_, int64_t{at} + delta) : it;
    for (auto shift = it; shift != markers_.end(); ++shift) {
        (*shift)->index_ += delta;
    }
    if (gone == it) {
        return;
    }
    std::vector<TextMarker*> detached(gone, it);
    markers_.erase(gone, it);
    text_->serialsFresh_ = false;
    for (TextMarker* marker : detached) {
        marker->block_ = nullptr;
        marker->index_ = -1;
        if (marker->refs_ == 0) {
            // Nobody holds it (a marker read from a file whose positions never came).
            text_->ReleaseMarker(marker);
        }
    }
}
