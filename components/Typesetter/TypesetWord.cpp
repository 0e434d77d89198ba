/*
 * Keeps the letter parameters of one typeset word in a pooled array of doubles and tells where in
 * the text the word begins. That place is held in one of three ways: the serial it was read with,
 * a distance from its line's anchor, or a text position of its own, and the accessors test them in
 * that order. The first two are resolved through the line, so the word's line must be set and
 * alive while either is in use. Asking for the position itself turns the first two into the third,
 * while asking for the offset or the text changes nothing. Reading and writing go version header,
 * first position, letters, end parameter.
 */
#include "Typesetter/TypesetWord.h"

#include "Collections/BinaryStream.h"
#include "FileStorage/FileStorageError.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Text/Text.h"
#include "Typesetter/TypesetLine.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// The major and minor version before a part of a word; false when the stream ends inside them.
bool ReadVersionHeader(coll::BinaryInStream& in, int16_t& major) {
    int16_t minor = 0;
    // The minor version is not used, but must be read to bring the stream to the part's data.
    in.Get(major).Get(minor);
    return in.Good();
}

} // namespace

LetterParameters::~LetterParameters() {
    // The pool is given the size of the block, so capacity_ must stay exactly what was allocated;
    // a moved-from list passes null and 0.
    ut_node_pool::Free(values_, capacity_ * sizeof(double));
}

LetterParameters::LetterParameters(LetterParameters&& other) noexcept
    : values_(std::exchange(other.values_, nullptr)), count_(std::exchange(other.count_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

// Swapping leaves the old block with the other list, whose destructor frees it, and makes
// self-assignment harmless.
LetterParameters& LetterParameters::operator=(LetterParameters&& other) noexcept {
    std::swap(values_, other.values_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    return *this;
}

void LetterParameters::Reserve(size_t count) {
    if (count <= capacity_) {
        return;
    }
    auto* values = static_cast<double*>(ut_node_pool::Allocate(count * sizeof(double)));
    if (count_ > 0) {
        std::memcpy(values, values_, count_ * sizeof(double));
    }
    // The old block goes back only after its values are copied, and by its old capacity, so
    // capacity_ is updated last.
    ut_node_pool::Free(values_, capacity_ * sizeof(double));
    values_ = values;
    capacity_ = static_cast<uint32_t>(count);
}

void LetterParameters::Append(std::span<const double> parameters) {
    // Makes exactly the room needed, with no spare, so a caller adding many values one after
    // another does well to call Reserve first.
    Reserve(count_ + parameters.size());
    std::memcpy(values_ + count_, parameters.data(), parameters.size() * sizeof(double));
    count_ += static_cast<uint32_t>(parameters.size());
}

void LetterParameters::Assign(const unsigned char* stored, size_t count) {
    // With the count at 0, Reserve does not copy old values that are about to be overwritten.
    count_ = 0;
    Reserve(count);
    for (size_t i = 0; i < count; ++i) {
        values_[i] = coll::detail::DecodeLittleEndian<double>(stored + i * sizeof(double));
    }
    count_ = static_cast<uint32_t>(count);
}

double LetterParameters::At(size_t index) const {
    if (index >= count_) {
        throw std::out_of_range("LetterParameters::At");
    }
    return values_[index];
}

// Compares for exact equality and gives the first of equal values, or -1.
ptrdiff_t LetterParameters::Find(double value) const {
    const std::span<const double> values = Values();
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : it - values.begin();
}

size_t LetterParameters::CountOf(double value) const {
    const std::span<const double> values = Values();
    return static_cast<size_t>(std::count(values.begin(), values.end(), value));
}

void LetterParameters::RemoveAt(size_t index) {
    if (index < count_) {
        // Closes the gap: with 5 values and index 1, the 3 values after it move down one place. An
        // index past the end changes nothing.
        std::memmove(values_ + index, values_ + index + 1, (count_ - index - 1) * sizeof(double));
        --count_;
    }
}

void LetterParameters::RemoveAll(double value) {
    // The kept values close up in their order; only the count shrinks, and the block keeps its
    // capacity.
    count_ = static_cast<uint32_t>(std::remove(values_, values_ + count_, value) - values_);
}

// The values come in pieces, each taken from the stream at once, and the room grows only as
// they arrive, so a damaged count never takes more memory than the stream holds. The values
// wholly there before the stream ends are kept.
UT_TypedError LetterParameters::Read(coll::BinaryInStream& in) {
    count_ = 0;
    uint32_t count = 0;
    in.Get(count);
    constexpr size_t kPiece = 64;
    unsigned char bytes[kPiece * sizeof(double)];
    while (count_ < count && in.Good()) {
        const size_t want = std::min<size_t>(count - count_, kPiece);
        const std::streamsize got = in.Buffer()->sgetn(
            reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(want * sizeof(double)));
        const size_t whole = got > 0 ? static_cast<size_t>(got) / sizeof(double) : 0;
        // Room at least doubles when it runs out: 100 values into an empty list take 64 places for
        // the first piece, then 128 for the remaining 36.
        if (count_ + whole > capacity_) {
            Reserve(std::max(count_ + whole, 2 * size_t{capacity_}));
        }
        for (size_t i = 0; i < whole; ++i) {
            values_[count_++] =
                coll::detail::DecodeLittleEndian<double>(bytes + i * sizeof(double));
        }
        // Reading from the buffer directly does not touch the stream's state, so the early end is
        // recorded here; this also ends the loop.
        if (whole < want) {
            in.SetState(coll::BinaryInStream::EofBit | coll::BinaryInStream::FailBit);
        }
    }
    if (count_ < count || !in.Good()) {
        return FileStorageError(kShortListCode);
    }
    return UT_TypedError::Ok();
}

UT_TypedError LetterParameters::ReadVersioned(coll::BinaryInStream& in) {
    int16_t major = 0;
    if (!ReadVersionHeader(in, major)) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    const UT_TypedError status = Read(in);
    if (status.IsOk() && !in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    return status;
}

UT_TypedError LetterParameters::WriteVersioned(coll::BinaryOutStream& out) {
    out.Put(int16_t{0}).Put(int16_t{0});
    out.Put(count_);
    out.Put(values_, count_);
    if (!out.Good()) {
        return FileStorageError(kShortListCode);
    }
    return UT_TypedError::Ok();
}

// TypesetWord ---------------------------------------------------------------------------------

TypesetWord::TypesetWord(TypesetWord&& other) noexcept
    : first_(std::move(other.first_)), letters_(std::move(other.letters_)), end_(other.end_),
      line_(other.line_), fromAnchor_(other.fromAnchor_), stored_(std::exchange(other.stored_, 0)) {
}

TypesetWord& TypesetWord::operator=(TypesetWord&& other) noexcept {
    // Must come first: the serial is given back through this word's present line, which is
    // replaced below.
    DropStored();
    first_.Rebind(other.first_);
    other.first_.Release();
    letters_ = std::move(other.letters_);
    end_ = other.end_;
    line_ = other.line_;
    fromAnchor_ = other.fromAnchor_;
    stored_ = std::exchange(other.stored_, 0);
    return *this;
}

// The copy gets a position of its own, never a serial or an anchor distance, since it is given no
// line to resolve them. Without another text, FirstPosition also turns this word's own serial or
// distance into a position.
TypesetWord TypesetWord::Copy(Text* text) const {
    TypesetWord copy;
    if (text != nullptr) {
        copy.first_.Rebind(text->PositionAt(StartOffset()));
    } else {
        copy.first_.Rebind(FirstPosition());
    }
    CopyLettersInto(copy);
    return copy;
}

void TypesetWord::CopyLettersInto(TypesetWord& copy) const {
    copy.letters_.Reserve(letters_.Count());
    for (double value : letters_.Values()) {
        copy.letters_.Append(value);
    }
    copy.end_ = end_;
}

const TextPosition& TypesetWord::FirstPosition() const {
    if (stored_ != 0) {
        // The marker the serial's record becomes takes over the reference the word kept.
        first_ = line_->StoredIn()->TakeStoredReference(std::exchange(stored_, 0));
        return first_;
    }
    if (fromAnchor_ >= 0) {
        Text* text = GetText();
        if (text != nullptr) {
            // The offset is worked out while fromAnchor_ still holds the distance; once that is
            // -1, StartOffset answers from first_.
            first_.Rebind(text->PositionAt(StartOffset()));
        }
        fromAnchor_ = -1;
    }
    return first_;
}

int32_t TypesetWord::StartOffset() const {
    if (stored_ != 0) {
        return line_->StoredIn()->UnreadOffset(stored_);
    }
    if (fromAnchor_ >= 0) {
        const int32_t anchor = line_ != nullptr ? line_->AnchorOffset() : -1;
        // An anchor at 120 and a distance of 7 give 127. Without a placed anchor the result is -1,
        // not a sum that would look like a real offset.
        return anchor < 0 ? -1 : anchor + fromAnchor_;
    }
    return first_.IsValid() ? first_.Offset() : -1;
}

Text* TypesetWord::GetText() const {
    if (stored_ != 0) {
        return line_->StoredIn();
    }
    if (fromAnchor_ >= 0) {
        return line_ != nullptr ? line_->Anchor().GetText() : nullptr;
    }
    return first_.GetText();
}

void TypesetWord::DropStored() {
    // Clearing stored_ in the same step keeps the reference from being given back twice.
    if (stored_ != 0) {
        line_->StoredIn()->DropStoredReference(std::exchange(stored_, 0));
    }
}

void TypesetWord::SetFirstPosition(const TextPosition& position) {
    DropStored();
    fromAnchor_ = -1;
    first_.Rebind(position);
}

void TypesetWord::SetFirstFromAnchor(int32_t distance) {
    DropStored();
    // The word's own position is let go, so that it holds only the distance.
    if (!first_.IsEmpty()) {
        first_.Release();
    }
    fromAnchor_ = distance;
}

void TypesetWord::AddLetter(const TextPosition& position, double parameter) {
    // Only the first letter places the word; the positions of later ones are ignored, so letters
    // must be added in text order.
    if (letters_.Empty()) {
        SetFirstPosition(position);
    }
    letters_.Append(parameter);
}

double TypesetWord::ParameterAt(ptrdiff_t index) const {
    // Any index outside the letters gives the word's end, so with letters at 0.1 and 0.2 and an
    // end of 0.3, index 2 gives 0.3, and so does -1.
    if (index < 0 || static_cast<size_t>(index) >= letters_.Count()) {
        return end_;
    }
    return letters_.At(static_cast<size_t>(index));
}

void TypesetWord::BindToText(Text& text) {
    if (stored_ != 0) {
        if (&text != line_->StoredIn()) {
            // The offset is taken before the serial is dropped, because StartOffset needs the
            // serial to find it.
            const int32_t offset = StartOffset();
            DropStored();
            first_.Rebind(text.PositionAt(offset));
        }
        return;
    }
    // Such a word takes its text from the line's anchor and has nothing of its own to bind.
    if (fromAnchor_ >= 0) {
        return;
    }
    // A position in another text is moved to the same offset in this one; otherwise the position
    // is just told its text.
    if (first_.GetText() != nullptr && first_.GetText() != &text) {
        first_.Rebind(text.PositionAt(StartOffset()));
    } else {
        first_.SetText(text);
    }
}

UT_TypedError TypesetWord::ReadVersioned(coll::BinaryInStream& in, Text* text) {
    int16_t major = 0;
    if (!ReadVersionHeader(in, major)) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    if (text == nullptr) {
        ReadTextPosition(in, first_);
    } else {
        uint32_t serial = 0;
        in.Get(serial);
        // A serial of 0 or NoSerial leaves the word without a position, but its letters still
        // follow in the stream and are read.
        if (in.Good() && serial != 0 && serial != TextPosition::NoSerial) {
            first_ = text->TakeStoredReference(serial);
        }
    }
    return ReadLetters(in, major);
}

// Takes no position from the text: the serial is resolved later through line_->StoredIn(), so the
// line must have its text set before the word is asked for its place.
UT_TypedError TypesetWord::ReadKeepingSerial(coll::BinaryInStream& in) {
    int16_t major = 0;
    if (!ReadVersionHeader(in, major)) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    uint32_t serial = 0;
    in.Get(serial);
    if (in.Good() && serial != 0 && serial != TextPosition::NoSerial) {
        stored_ = serial;
    }
    return ReadLetters(in, major);
}

UT_TypedError TypesetWord::ReadLetters(coll::BinaryInStream& in, int16_t major) {
    UT_TypedError status = letters_.ReadVersioned(in);
    if (!status.IsOk()) {
        return status;
    }
    // Words of major version 0 have no stored end, so the last letter's parameter stands in:
    // letters at 0.1 and 0.4 end at 0.4.
    if (major >= 1) {
        in.Get(end_);
    } else {
        end_ = letters_.Empty() ? 0.0 : letters_.Last();
    }
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    return UT_TypedError::Ok();
}

UT_TypedError TypesetWord::WriteVersioned(coll::BinaryOutStream& out) {
    out.Put(kMajor).Put(kMinor);
    // A word counted from its line's anchor is stored at the place its text gave it in its last
    // write (TypesetLine::StoreWordPlaces), with no marker of its own, while the characters stay.
    Text* text = fromAnchor_ >= 0 ? GetText() : nullptr;
    // Stays 0 for a word not counted from an anchor, or one with no text, which sends it on to the
    // other branches.
    const uint32_t place = text != nullptr ? text->StoredPlaceSerial(StartOffset()) : 0;
    if (stored_ != 0) {
        // The serial read, while its record (or the marker it became) still stands in the text.
        out.Put(StartOffset() >= 0 ? stored_ : TextPosition::NoSerial);
    } else if (place != 0) {
        out.Put(place);
    } else {
        // For a word still counted from its anchor, FirstPosition gives it a position of its own
        // here, and its distance is gone afterwards.
        WriteTextPosition(out, FirstPosition());
    }
    UT_TypedError status = letters_.WriteVersioned(out);
    if (!status.IsOk()) {
        return status;
    }
    out.Put(end_);
    if (!out.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    return UT_TypedError::Ok();
}
