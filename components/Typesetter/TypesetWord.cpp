#include "Typesetter/TypesetWord.h"

#include "Collections/BinaryStream.h"
#include "FileStorage/FileStorageError.h"
#include "Text/Text.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

LetterParameters::~LetterParameters() {
    ut_node_pool::Free(values_, capacity_ * sizeof(double));
}

void LetterParameters::Reserve(size_t count) {
    if (count <= capacity_) {
        return;
    }
    auto* values = static_cast<double*>(ut_node_pool::Allocate(count * sizeof(double)));
    if (count_ > 0) {
        std::memcpy(values, values_, count_ * sizeof(double));
    }
    ut_node_pool::Free(values_, capacity_ * sizeof(double));
    values_ = values;
    capacity_ = static_cast<uint32_t>(count);
}

double LetterParameters::At(size_t index) const {
    if (index >= count_) {
        throw std::out_of_range("LetterParameters::At");
    }
    return values_[index];
}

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
        std::memmove(values_ + index, values_ + index + 1, (count_ - index - 1) * sizeof(double));
        --count_;
    }
}

void LetterParameters::RemoveAll(double value) {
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
        if (count_ + whole > capacity_) {
            Reserve(std::max(count_ + whole, 2 * size_t{capacity_}));
        }
        for (size_t i = 0; i < whole; ++i) {
            values_[count_++] =
                coll::detail::DecodeLittleEndian<double>(bytes + i * sizeof(double));
        }
        if (whole < want) {
            in.SetState(coll::BinaryInStream::EofBit | coll::BinaryInStream::FailBit);
        }
    }
    if (count_ < count || !in.Good()) {
        return FileStorageError(kShortListCode);
    }
    return UT_TypedError::Ok();
}

UT_TypedError LetterParameters::Write(coll::BinaryOutStream& out, bool) {
    out.Put(count_);
    out.Put(values_, count_);
    if (!out.Good()) {
        return FileStorageError(kShortListCode);
    }
    return UT_TypedError::Ok();
}

void LetterParameters::CurrentVersion(int16_t& major, int16_t& minor) const {
    major = 0;
    minor = 0;
}

// TypesetWord ---------------------------------------------------------------------------------

std::unique_ptr<TypesetWord> TypesetWord::Copy(Text* text) const {
    auto copy = std::make_unique<TypesetWord>();
    if (text != nullptr) {
        copy->first_.Rebind(text->PositionAt(StartOffset()));
    } else {
        copy->first_.Rebind(first_);
    }
    copy->letters_.Reserve(letters_.Count());
    for (double value : letters_.Values()) {
        copy->letters_.Append(value);
    }
    copy->end_ = end_;
    return copy;
}

int32_t TypesetWord::StartOffset() const {
    return first_.IsValid() ? first_.Offset() : -1;
}

void TypesetWord::AddLetter(const TextPosition& position, double parameter) {
    if (letters_.Empty()) {
        first_.Rebind(position);
    }
    letters_.Append(parameter);
}

double TypesetWord::ParameterAt(ptrdiff_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= letters_.Count()) {
        return end_;
    }
    return letters_.At(static_cast<size_t>(index));
}

void TypesetWord::BindToText(Text& text) {
    if (first_.GetText() != nullptr && first_.GetText() != &text) {
        first_.Rebind(text.PositionAt(StartOffset()));
    } else {
        first_.SetText(text);
    }
}

UT_TypedError TypesetWord::Read(coll::BinaryInStream& in) {
    ReadTextPosition(in, first_);
    UT_TypedError status = letters_.ReadVersioned(in);
    if (!status.IsOk()) {
        return status;
    }
    if (VersionAtLeast(1, 0)) {
        in.Get(end_);
    } else {
        end_ = letters_.Empty() ? 0.0 : letters_.Last();
    }
    return UT_TypedError::Ok();
}

UT_TypedError TypesetWord::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteTextPosition(out, first_);
    UT_TypedError status = letters_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    out.Put(end_);
    return UT_TypedError::Ok();
}

void TypesetWord::CurrentVersion(int16_t& major, int16_t& minor) const {
    major = 1;
    minor = 0;
}
