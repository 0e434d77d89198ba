/*
 * Keeps a counted reference to a marker and edits the text at the marker's place. The marker's
 * address and FollowedBit share one word, and SetMark swaps the address while releasing the old
 * reference. Attribute states follow the position object, not the marker, so a moved object hands
 * them over, and they hear of a step once the new mark is in place. Edits change the characters
 * first, then record the shift, and then make a new position from an offset saved beforehand,
 * because the markers move or are cut loose with the characters.
 */
#include "Text/TextPosition.h"

#include "Collections/BinaryStream.h"
#include "Text/Text.h"
#include "Text/TextBlock.h"
#include "Text/TextMarker.h"
#include "Text/TextRange.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

TextPosition::TextPosition(TextMarker* marker) : bits_(reinterpret_cast<uintptr_t>(marker)) {
    if (marker != nullptr) {
        ++marker->refs_;
    }
}

// The copy counts the same marker but starts without FollowedBit: the states stay with the
// original object.
TextPosition::TextPosition(const TextPosition& other) : TextPosition(other.Mark()) {}

// The reference passes over uncounted, FollowedBit with it; the other object is left empty, so its
// destructor releases nothing.
TextPosition::TextPosition(TextPosition&& other) noexcept
    : bits_(std::exchange(other.bits_, uintptr_t{0})) {
    // The states that followed the other object follow this one now.
    if (IsFollowed()) {
        Mark()->text_->RefollowPosition(other, *this);
    }
}

TextPosition::~TextPosition() {
    SetMark(nullptr);
}

// The caller must have counted the new marker already. The old one is released last, so setting
// the same marker again cannot bring its count to zero on the way.
void TextPosition::SetMark(TextMarker* marker) {
    TextMarker* old = Mark();
    // States belong to one text, so they are let go when the mark becomes null or passes to
    // another text. A move within the text keeps them.
    if (IsFollowed() && (marker == nullptr || marker->text_ != old->text_)) {
        old->text_->UnfollowPosition(*this);
    }
    bits_ = reinterpret_cast<uintptr_t>(marker) | (bits_ & FollowedBit);
    ReleaseMarker(old);
}

void TextPosition::ReleaseMarker(TextMarker* marker) {
    // The handle is counted off inside this condition. A marker with no handles left still stays
    // while storedRefs_ promises positions that are yet to be read.
    if (marker == nullptr || --marker->refs_ > 0 || marker->storedRefs_ > 0) {
        return;
    }
    if (marker->text_ != nullptr) {
        marker->text_->ReleaseMarker(marker);
    } else {
        delete marker;
    }
}

void TextPosition::Release() {
    SetMark(nullptr);
}

// Overwrites the mark without releasing the one held before, so this object must hold none; Rebind
// is the variant that lets go of an old marker.
void TextPosition::Share(const TextPosition& other) {
    TextMarker* marker = other.Mark();
    if (marker != nullptr) {
        ++marker->refs_;
    }
    bits_ = reinterpret_cast<uintptr_t>(marker) | (bits_ & FollowedBit);
}

void TextPosition::Rebind(const TextPosition& other) {
    TextMarker* marker = other.Mark();
    if (marker != nullptr) {
        ++marker->refs_;
    }
    SetMark(marker);
}

void TextPosition::Take(TextPosition&& other) {
    // The other is a fresh handle that no state follows.
    TextMarker* marker = other.Mark();
    // The reference changes hands without being counted: cleared, the other handle gives nothing
    // back when it is destroyed.
    other.bits_ = 0;
    SetMark(marker);
}

TextPosition& TextPosition::operator=(const TextPosition& other) {
    if (this == &other) {
        return *this;
    }
    // Measured before the rebind, since the old offset is gone afterwards.
    const std::optional<int32_t> shift = ShiftTo(other);
    Rebind(other);
    TellShift(shift);
    return *this;
}

TextPosition& TextPosition::operator=(TextPosition&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    const std::optional<int32_t> shift = ShiftTo(other);
    // Read before bits_ is cleared, because the flag goes with the mark.
    const bool otherFollowed = other.IsFollowed();
    TextMarker* marker = other.Mark();
    other.bits_ = 0;
    SetMark(marker);
    // This object's own states hear the step before the other's join them.
    TellShift(shift);
    if (otherFollowed) {
        marker->text_->RefollowPosition(other, *this);
    }
    return *this;
}

std::optional<int32_t> TextPosition::ShiftTo(const TextPosition& other) const {
    // Only the states of a followed position hear the distance.
    if (!IsFollowed() || !IsPlaced() || !other.IsPlaced()) {
        return std::nullopt;
    }
    const int32_t shift = other.Offset() - Offset();
    // -1 also stands for "no offset", so a step back by one is announced as a reset.
    return shift != -1 ? std::optional<int32_t>(shift) : std::nullopt;
}

// Runs after the mark has changed, so the states see the new place. A step from 9 to 12 is told as
// moved by 3, one from 9 to 8 as a reset, and a step of 0 not at all.
void TextPosition::TellShift(std::optional<int32_t> shift) {
    if (!IsPlaced() || !IsFollowed()) {
        return;
    }
    if (!shift.has_value()) {
        GetText()->NotifyReset(*this);
    } else if (*shift != 0) {
        GetText()->NotifyMoved(*this, *shift);
    }
}

bool TextPosition::IsValid() const {
    return Mark() != nullptr && Mark()->IsValid();
}

// Stricter than IsValid: an unbound marker read from a stream has index 0 but no block, so it is
// valid without having a character.
bool TextPosition::IsPlaced() const {
    return Mark() != nullptr && Mark()->block_ != nullptr;
}

void TextPosition::SetText(Text& text) {
    // An unbound marker with a stored serial: the text adopts it as an invalid marker, and the
    // serial, saved beforehand, is then looked up among the text's own markers.
    if (Mark() != nullptr && Mark()->text_ == nullptr && Mark()->index_ != -1) {
        const uint32_t serial = Mark()->serial_;
        Mark()->index_ = -1;
        text.AdoptMarker(Mark());
        if (serial != 0) {
            ResolveSerial(serial);
        }
        return;
    }
    if (IsPlaced() && Mark()->text_ == &text) {
        return;
    }
    // The position held nothing in this text, so it gets a marker from the text's pool that stands
    // on no character yet.
    Take(TextPosition(text.AcquireMarker()));
}

// Turns one promised reference into a real one. The assignment counts the handle before the
// promise is struck off: a marker with refs_ 0 and storedRefs_ 2 ends with 1 and 1.
void TextPosition::ResolveSerial(uint32_t serial) {
    Text* text = GetText();
    if (text == nullptr) {
        return;
    }
    *this = text->FindMarker(serial);
    // The stored count of the marker stood for this position until now.
    if (Mark()->storedRefs_ > 0) {
        --Mark()->storedRefs_;
    }
}

int32_t TextPosition::Offset() const {
    return Mark() != nullptr ? Mark()->Offset() : -1;
}

uint32_t TextPosition::Serial() const {
    return IsValid() ? Mark()->serial_ : NoSerial;
}

// The pointer leads into the block's own array, so an insertion, deletion or split there can put
// another character under it.
char16_t* TextPosition::CharPtr() {
    return IsPlaced() ? &Mark()->block_->chars_[static_cast<size_t>(Mark()->index_)] : nullptr;
}

const char16_t* TextPosition::ConstCharPtr() const {
    return IsPlaced() ? &Mark()->block_->chars_[static_cast<size_t>(Mark()->index_)] : nullptr;
}

TextPosition TextPosition::operator++(int) {
    // Sharing the marker raises its count to at least 2, so Move takes another marker for this
    // object and the old position stays put.
    TextPosition old(*this);
    Move(1);
    return old;
}

void TextPosition::Move(int32_t n) {
    if (!IsPlaced()) {
        return;
    }
    TextMarker* marker = Mark();
    Text& text = *marker->text_;
    TextBlock& block = *marker->block_;
    // Computed in 64 bits, so a large n cannot overflow. In a block of 50 starting at 200, index
    // 45 moved by 3 stays in the block at 48; moved by 10 it leaves the block and offset 255 is
    // looked up in the whole text.
    const int64_t index = int64_t{marker->index_} + n;
    if (marker->refs_ == 1 && marker->storedRefs_ == 0 && !text.pool_.empty()) {
        // Nobody else holds the marker: it moves itself, as a fresh marker would stand there.
        if (index >= 0 && index < block.length_) {
            text.MoveMarker(*marker, &block, static_cast<int32_t>(index));
        } else {
            text.MoveMarker(*marker, int64_t{marker->Offset()} + n);
        }
    } else if (index >= 0 && index < block.length_) {
        Take(block.MakePosition(static_cast<int32_t>(index)));
    } else {
        Take(text.PositionAt(int64_t{Offset()} + n));
    }
    if (IsFollowed()) {
        text.NotifyMoved(*this, n);
    }
}

// For a caller that already has a position at the destination: taking its block and index spares
// the offset lookup. n must be the true distance, since it is passed to the states unchecked.
void TextPosition::MoveAlong(const TextPosition& other, int32_t n) {
    const TextMarker* target = other.Mark();
    if (!IsPlaced() || target == nullptr || target->block_ == nullptr ||
        target->text_ != Mark()->text_) {
        Move(n);
        return;
    }
    TextMarker* marker = Mark();
    Text& text = *marker->text_;
    if (marker->refs_ == 1 && marker->storedRefs_ == 0 && !text.pool_.empty()) {
        text.MoveMarker(*marker, target->block_, target->index_);
    } else {
        Take(target->block_->MakePosition(target->index_));
    }
    if (IsFollowed()) {
        text.NotifyMoved(*this, n);
    }
}

// Compares places, not markers: two markers on one character are equal, while a position without a
// place equals only itself.
bool TextPosition::operator==(const TextPosition& other) const {
    if (this == &other) {
        return true;
    }
    return IsPlaced() && other.IsPlaced() && Mark()->block_ == other.Mark()->block_ &&
           Mark()->index_ == other.Mark()->index_;
}

TextPosition operator+(const TextPosition& position, int32_t n) {
    TextPosition moved(position);
    moved.Move(n);
    return moved;
}

TextPosition operator-(const TextPosition& position, int32_t n) {
    TextPosition moved(position);
    moved.Move(-n);
    return moved;
}

TextPosition TextPosition::InsertString(const char16_t* str) {
    // Building a string_view from a null pointer is undefined, so null is treated as nothing to
    // insert.
    if (str == nullptr) {
        return *this;
    }
    return InsertString(std::u16string_view(str));
}

TextPosition TextPosition::InsertString(std::u16string_view str) {
    if (str.empty() || !IsPlaced()) {
        return *this;
    }
    Text& text = *Mark()->text_;
    // Saved before the edit: inserting 3 characters at offset 5 carries this position to 8, and
    // the returned one stands at 5.
    const int32_t at = Offset();
    const uint64_t before = text.Changes();
    // Markers at or after the insertion index, this one's among them, end up after the new text.
    Mark()->block_->InsertString(str.data(), static_cast<uint32_t>(str.size()),
                                 static_cast<uint32_t>(Mark()->index_));
    // Comes before NotifyInserted, so that whoever is told already finds this insertion in
    // LastShift().
    text.RecordShift(before, at, static_cast<int64_t>(str.size()));
    TextPosition first = text.PositionAt(at);
    text.NotifyInserted(first, static_cast<int32_t>(str.size()));
    return first;
}

TextPosition TextPosition::Delete(int32_t n) {
    if (n <= 0 || !IsPlaced()) {
        return *this;
    }
    Text& text = *Mark()->text_;
    // Only the characters that exist from here are deleted.
    const int32_t count = std::min<int32_t>(n, static_cast<int32_t>(text.Length()) - Offset());
    // Both ends may widen: deleting 10 to 12 when a named range covers 8 to 11 moves the start
    // back to 8, and 5 characters go.
    if (!text.named_.empty()) {
        // A named range that is cut is deleted whole.
        TextPosition last = text.PositionAt(int64_t{Offset()} + count - 1);
        if (const NamedTextRange* range = text.FindNamedItem(last)) {
            last.Rebind(range->Range().End());
        }
        if (const NamedTextRange* range = text.FindNamedItem(*this)) {
            *this = range->Range().Start();
        }
        return DeleteStretch(text, last.Offset() - Offset() + 1);
    }
    return DeleteStretch(text, count);
}

TextPosition TextPosition::DeleteStretch(Text& text, int32_t count) {
    // Kept as a number because the marker loses its place with its character. If the end of the
    // text was deleted, this offset equals the new length and the result is an invalid position.
    const int32_t at = Offset();
    if (text.lists_.Count() != 0) {
        // A single character's range ends where it starts: no second position is made.
        const TextRange range(*this, count == 1 ? *this : text.PositionAt(int64_t{at} + count - 1));
        // Asked before anything changes, so a refusal leaves text and position as they were.
        if (!text.AllowDelete(range)) {
            return *this;
        }
    }
    text.DeleteChars(at, count);
    // This position's marker stood on a deleted character; it now names what followed.
    *this = text.PositionAt(at);
    if (!text.named_.empty()) {
        text.PurgeNamedItems();
    }
    return *this;
}

TextPosition TextPosition::DeleteTo(const TextPosition& other) {
    if (!IsPlaced() || !other.IsPlaced() || GetText() != other.GetText()) {
        return *this;
    }
    // Forward, the other's character stays: from 3 to 7 deletes 3 to 6. Backward, this one's goes
    // and the other's stays: from 7 to 3 deletes 4 to 7, and this position ends on the character
    // that followed.
    if (*this < other) {
        return Delete(other.Offset() - Offset());
    }
    TextPosition after = *this + 1;
    TextPosition from = other + 1;
    from.Delete(Offset() - other.Offset());
    *this = after;
    return *this;
}

std::ostream& operator<<(std::ostream& out, const TextPosition& position) {
    // The offset is checked too, because an unbound marker counts as valid but has none.
    if (!position.IsValid() || position.Offset() < 0) {
        return out << "NULL";
    }
    return out << position.Offset();
}

// Only the serial is written, NoSerial for an invalid position; the offset is stored with the
// text's markers.
void WriteTextPosition(coll::BinaryOutStream& out, const TextPosition& position) {
    out.Put(position.Serial());
}

void ReadTextPosition(coll::BinaryInStream& in, TextPosition& position) {
    uint32_t serial = 0;
    in.Get(serial);
    // A failed read or a serial for "no position" leaves the position unchanged.
    if (!in.Good() || serial == 0 || serial == TextPosition::NoSerial) {
        return;
    }
    position.TakeStoredSerial(serial);
}

void TextPosition::TakeStoredSerial(uint32_t serial) {
    if (Mark() == nullptr) {
        // A marker of no text, standing for the serial until the position is bound.
        auto* marker = new TextMarker;
        // Index 0 instead of -1 is how SetText recognises a marker waiting for its text.
        marker->index_ = 0;
        Take(TextPosition(marker));
    }
    // With a text the serial is resolved at once, so the text's markers must have been read
    // before; otherwise it waits for SetText.
    if (Mark()->text_ != nullptr) {
        ResolveSerial(serial);
    } else {
        Mark()->serial_ = serial;
    }
}
