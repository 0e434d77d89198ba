#include "Typesetter/TypesetLine.h"

#include "Collections/BinaryStream.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Text/Text.h"
#include "Typesetter/BoxItem.h"
#include "Typesetter/StoredBytesBuf.h"
#include "Unit/Length.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>

namespace {

enum class BaselineFlag : int32_t { None = 0, Present = 1 };

// A path outline's stored form: start, direction, bounds (eight doubles) and length.
constexpr size_t kPathValues = 9;
constexpr size_t kPathBytes = kPathValues * sizeof(double);
// The earlier form held only the start and end points; its top, bottom and word-list head follow.
constexpr size_t kEarlierPathBytes = 4 * sizeof(double);

// Stored values agree when they differ by no more than rounding, and bounds by the tolerance
// they are made with (ten times it in a path read from the oldest form, in tens of
// micrometres).
bool Close(double stored, double expected) {
    constexpr double kSlack = 10 * kGeometryTolerance;
    return std::fabs(stored - expected) <=
           kSlack + 1e-6 * (std::fabs(stored) + std::fabs(expected));
}

void DecodeDoubles(const unsigned char* bytes, double* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        values[i] = coll::detail::DecodeLittleEndian<double>(bytes + i * sizeof(double));
    }
}

// What follows a baseline of the earlier form's top and bottom: the word list's head as the
// earlier writer made it (version 0.0, at least one word, the first of version 1.0).
bool IsEarlierWordListHead(const unsigned char* bytes) {
    const auto at16 = [bytes](size_t at) {
        return coll::detail::DecodeLittleEndian<int16_t>(bytes + at);
    };
    return at16(0) == 0 && at16(2) == 0 &&
           coll::detail::DecodeLittleEndian<uint32_t>(bytes + 4) != 0 && at16(8) == 1 &&
           at16(10) == 0;
}

// Whether a path read agrees with itself as TypesetLine::IsPathForm asks of stored values: so
// that every path a line holds is written in a form that reads back as a path.
bool Agrees(const PathOutline& path) {
    const RealSegment& segment = path.Segment();
    const RealRect& bounds = segment.Bounds();
    const double values[kPathValues] = {
        segment.Start().x,      segment.Start().y, segment.Direction().dx,
        segment.Direction().dy, bounds.min.x,      bounds.min.y,
        bounds.max.x,           bounds.max.y,      path.Length()};
    return TypesetLine::IsPathForm(values);
}

// The path a stored form of nine values gives, read by the outline's own reader.
bool ReadPath(const unsigned char* bytes, PathOutline& path) {
    BytesBuf buf(bytes, kPathBytes);
    coll::BinaryInStream in(&buf);
    return ReadOutline(in, path) != 0;
}

// The text a line being read by ReadVersionedInto stands in (lines are read on one thread).
Text* readingInto = nullptr;

// Values taken one after another from bytes in memory; a take past their end fails and leaves
// the cursor where it was.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const unsigned char> bytes)
        : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    template <class T>
    bool Get(T& value) {
        const unsigned char* bytes = Take(sizeof(T));
        if (bytes == nullptr) {
            return false;
        }
        value = coll::detail::DecodeLittleEndian<T>(bytes);
        return true;
    }
    // True when the next two 16-bit values are these (a version header).
    bool Expect(int16_t major, int16_t minor) {
        int16_t a = 0;
        int16_t b = 0;
        return Get(a) && Get(b) && a == major && b == minor;
    }
    const unsigned char* Take(uint64_t size) {
        if (size > static_cast<uint64_t>(end_ - at_)) {
            return nullptr;
        }
        const unsigned char* bytes = at_;
        at_ += size;
        return bytes;
    }
    bool AtEnd() const { return at_ == end_; }

private:
    const unsigned char* at_;
    const unsigned char* end_;
};

void DumpPoint(std::ostream& out, const RealPoint& p) {
    out << '(' << Length(p.x) << ", " << Length(p.y) << ')';
}

// A character of a word's dump; control characters get names, the tab and carriage return are
// written as well so the dump shows where they stood.
void DumpCharacter(std::ostream& out, char16_t c) {
    switch (c) {
    case 8:
        out << "<BS>";
        return;
    case 9:
        out << "<TAB>\t";
        return;
    case 10:
        out << "<NL>";
        return;
    case 12:
        out << "<FF>";
        return;
    case 13:
        out << "<CR>\r";
        return;
    default:
        break;
    }
    // UTF-8 of a UTF-16 code unit; a lone surrogate is written as it comes.
    if (c < 0x80) {
        out << static_cast<char>(c);
    } else if (c < 0x800) {
        out << static_cast<char>(0xC0 | (c >> 6)) << static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out << static_cast<char>(0xE0 | (c >> 12)) << static_cast<char>(0x80 | ((c >> 6) & 0x3F))
            << static_cast<char>(0x80 | (c & 0x3F));
    }
}

void DumpWord(std::ostream& out, const TypesetWord& word, const std::string& indent) {
    out << "NChars[" << word.LetterCount() << "] Positions{";
    if (word.StartOffset() < 0) {
        out << "NULL";
    } else {
        out << word.StartOffset();
    }
    out << ", (";
    const auto& values = word.Letters().Values();
    for (size_t i = 0; i < values.size(); ++i) {
        out << (i == 0 ? "" : ", ") << values[i];
    }
    out << ")}\n" << indent << "Letters: ";
    Text* text = word.GetText();
    const int32_t start = word.StartOffset();
    for (size_t i = 0; i < values.size(); ++i) {
        out << (i == 0 ? "" : ", ");
        if (text == nullptr || start < 0) {
            out << '?';
            continue;
        }
        const TextPosition at = text->PositionAt(start + static_cast<int64_t>(i));
        const char16_t* c = at.ConstCharPtr();
        if (c != nullptr && at.IsValid()) {
            DumpCharacter(out, *c);
        } else {
            out << '?';
        }
    }
}

} // namespace

// LineBaseline --------------------------------------------------------------------------------

LineBaseline LineBaseline::From(const BaselinePath& path) {
    return {path.PointAt(0.0), path.PointAt(1.0)};
}

void LineBaseline::Dump(std::ostream& out) const {
    out << (path_.Kind() == ShapeOutline::Path ? "Line(" : "Curve(");
    DumpPoint(out, PointAt(0.0));
    out << ", ";
    DumpPoint(out, PointAt(1.0));
    out << ") ";
}

// TypesetLine ---------------------------------------------------------------------------------

TypesetLine::~TypesetLine() {
    DropWords();
}

void TypesetLine::DropWords() {
    if (storedIn_ != nullptr) {
        for (TypesetWord& word : words_) {
            word.DropStored();
        }
    }
    words_.clear();
}

std::unique_ptr<TypesetLine> TypesetLine::Copy(Text* text) const {
    auto copy = std::make_unique<TypesetLine>();
    copy->baseline_ = baseline_;
    copy->top_ = top_;
    copy->bottom_ = bottom_;
    if (!anchor_.IsEmpty()) {
        copy->anchor_.Rebind(text != nullptr ? text->PositionAt(AnchorOffset()) : anchor_);
    }
    copy->words_.reserve(words_.size());
    for (const TypesetWord& word : words_) {
        if (word.FromAnchor()) {
            TypesetWord& wordCopy = copy->words_.emplace_back();
            wordCopy.fromAnchor_ = word.fromAnchor_;
            word.CopyLettersInto(wordCopy);
        } else {
            copy->words_.push_back(word.Copy(text));
        }
        copy->words_.back().SetLine(copy.get());
    }
    return copy;
}

TypesetWord& TypesetLine::AddWord() {
    TypesetWord& word = words_.emplace_back();
    word.SetLine(this);
    return word;
}

void TypesetLine::RemoveWordAt(size_t index) {
    if (index < words_.size()) {
        words_[index].DropStored();
        words_.erase(words_.begin() + static_cast<ptrdiff_t>(index));
    }
}

int32_t TypesetLine::StartOffset() const {
    return words_.empty() ? -1 : words_.front().StartOffset();
}

void TypesetLine::PlaceWordAt(TypesetWord& word, const BoxItem& letter) {
    if (anchor_.IsEmpty()) {
        anchor_.Rebind(letter.Position());
        word.SetFirstPosition(anchor_);
        return;
    }
    const int32_t anchor = AnchorOffset();
    const int32_t offset = letter.Offset();
    if (anchor < 0 || offset < anchor) {
        word.SetFirstPosition(letter.Position());
    } else {
        word.SetFirstFromAnchor(offset - anchor);
    }
}

void TypesetLine::StoreWordPlaces() {
    Text* text = anchor_.GetText();
    if (text == nullptr) {
        MakeWordPositions();
        return;
    }
    for (const TypesetWord& word : words_) {
        if (word.FromAnchor()) {
            (void)text->StorePlace(word.StartOffset());
        }
    }
    text->LeaveUnstored(anchor_);
}

void TypesetLine::MakeWordPositions() {
    for (const TypesetWord& word : words_) {
        if (word.FromAnchor()) {
            (void)word.FirstPosition();
        }
    }
    anchor_.Release();
}

void TypesetLine::Inserted(int32_t at, int32_t count) {
    // An anchor at or after the insertion moved with every word after it.
    const int32_t anchor = AnchorOffset();
    if (anchor < 0 || anchor >= at) {
        return;
    }
    for (TypesetWord& word : words_) {
        if (word.FromAnchor() && anchor + word.fromAnchor_ >= at) {
            word.fromAnchor_ += count;
        }
    }
}

bool TypesetLine::DeletionMovesWords(int32_t from, int32_t to) const {
    const int32_t anchor = AnchorOffset();
    if (anchor_.IsEmpty() || to < anchor) {
        return false;
    }
    int32_t last = -1;
    for (const TypesetWord& word : words_) {
        if (word.FromAnchor()) {
            last = std::max(last, word.fromAnchor_);
        }
    }
    return last >= 0 && (anchor < 0 || from <= anchor + last);
}

void TypesetLine::Move(const RealVector& by) {
    if (baseline_) {
        baseline_->Move(by);
    }
}

void TypesetLine::BindToText(Text& text) {
    if (!anchor_.IsEmpty() && anchor_.GetText() != &text) {
        anchor_.Rebind(text.PositionAt(AnchorOffset()));
    }
    for (TypesetWord& word : words_) {
        word.BindToText(text);
    }
    if (storedIn_ != &text) {
        storedIn_ = nullptr;
    }
}

void TypesetLine::Dump(std::ostream& out, const std::string& indent) const {
    out << indent << "Baseline: ";
    if (baseline_) {
        baseline_->Dump(out);
    }
    out << '\n';
    const auto& words = words_;
    for (size_t j = 0; j < words.size(); ++j) {
        out << indent << "Word[" << j + 1 << "] ";
        DumpWord(out, words[j], indent);
        out << '\n';
    }
    out << indent << "Total Words = " << words.size() << '\n';
}

UT_TypedError TypesetLine::Read(coll::BinaryInStream& in) {
    int32_t flag = 0;
    in.Get(flag);
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    unsigned char overread[kEarlierOverread];
    bool earlier = false;
    if (flag == static_cast<int32_t>(BaselineFlag::Present)) {
        if (const UT_TypedError status = ReadBaseline(in, overread, earlier); !status.IsOk()) {
            return status;
        }
    } else if (flag != static_cast<int32_t>(BaselineFlag::None)) {
        return PersistentStorageError(PersistentStorageError::UnknownKind);
    }
    if (earlier) {
        // The words' list head was read with the baseline: the words are read from it and then
        // the stream.
        PrefixThenRestBuf buf(overread, sizeof overread, *in.Buffer());
        coll::BinaryInStream words(&buf);
        const UT_TypedError status = ReadWords(words, readingInto);
        in.SetState(words.State());
        return status;
    }
    if (VersionAtLeast(1, 2)) {
        in.Get(top_).Get(bottom_);
    }
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    return ReadWords(in, readingInto);
}

UT_TypedError TypesetLine::ReadBaseline(coll::BinaryInStream& in,
                                        unsigned char (&overread)[kEarlierOverread],
                                        bool& earlier) {
    int16_t kind = 0;
    in.Get(kind);
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    if (!VersionAtLeast(1, 1)) {
        // The oldest lines name the kind, but their baseline is always a path of the oldest form.
        PathOutline path;
        if (path.ReadScaled(in) == 0 || !Agrees(path)) {
            return PersistentStorageError(PersistentStorageError::StreamFailed);
        }
        baseline_.emplace(path);
        return UT_TypedError::Ok();
    }
    RegisterOutlineKinds();
    const std::unique_ptr<ShapeOutline> made = OutlineFactory::Shared().Create(kind);
    auto* path = dynamic_cast<PathOutline*>(made.get());
    if (path == nullptr) {
        return PersistentStorageError(PersistentStorageError::UnknownKind);
    }
    unsigned char bytes[kPathBytes];
    if (!in.ReadBytes(bytes, sizeof bytes)) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    double values[kPathValues];
    DecodeDoubles(bytes, values, kPathValues);
    constexpr size_t kHeadAt = kEarlierPathBytes + 2 * sizeof(double);
    static_assert(kHeadAt + kEarlierOverread == kPathBytes);
    // A path that disagrees with itself is no writer's, and written back it could read as the
    // earlier form: it is refused, unless it is the earlier form.
    if (!IsPathForm(values)) {
        if (!VersionAtLeast(1, 2) || !IsEarlierWordListHead(bytes + kHeadAt)) {
            return PersistentStorageError(PersistentStorageError::StreamFailed);
        }
        const RealSegment segment(RealPoint(values[0], values[1]), RealPoint(values[2], values[3]));
        PathOutline earlierPath;
        if (!earlierPath.SetStored(segment, segment.Length()) || !Agrees(earlierPath)) {
            return PersistentStorageError(PersistentStorageError::StreamFailed);
        }
        baseline_.emplace(earlierPath);
        top_ = values[4];
        bottom_ = values[5];
        std::memcpy(overread, bytes + kHeadAt, kEarlierOverread);
        earlier = true;
        return UT_TypedError::Ok();
    }
    if (!ReadPath(bytes, *path)) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    baseline_.emplace(*path);
    return UT_TypedError::Ok();
}

bool TypesetLine::IsPathForm(const double (&values)[9]) {
    for (const double value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    const RealPoint start(values[0], values[1]);
    const RealVector direction(values[2], values[3]);
    const RealPoint end = start + direction;
    return Close(values[4], std::min(start.x, end.x)) &&
           Close(values[5], std::min(start.y, end.y)) &&
           Close(values[6], std::max(start.x, end.x)) &&
           Close(values[7], std::max(start.y, end.y)) && Close(values[8], direction.Length());
}

UT_TypedError TypesetLine::ReadVersionedInto(coll::BinaryInStream& in, Text& text) {
    Text* const outer = std::exchange(readingInto, &text);
    const UT_TypedError status = ReadVersioned(in);
    readingInto = outer;
    return status;
}

UT_TypedError TypesetLine::Write(coll::BinaryOutStream& out, bool) {
    out.Put(static_cast<int32_t>(baseline_ ? BaselineFlag::Present : BaselineFlag::None));
    if (baseline_) {
        const PathOutline& path = baseline_->Outline();
        out.Put(static_cast<int16_t>(path.Kind()));
        if (WriteOutline(out, path) == 0) {
            return PersistentStorageError(PersistentStorageError::StreamFailed);
        }
    }
    out.Put(top_).Put(bottom_);
    return WriteWords(out);
}

// The words are stored as a persistent list of version 0.0 would store them: its version, a
// 32-bit count, then each word with its version. A line keeps them in a plain row, as a layout
// makes a line for every few words.
UT_TypedError TypesetLine::ReadWords(coll::BinaryInStream& in, Text* text) {
    int16_t major = 0;
    int16_t minor = 0;
    uint32_t count = 0;
    in.Get(major).Get(minor).Get(count);
    // Each word is read in its place: a word moved as the row grows moves its position too. A
    // damaged count reserves no more than a long line holds.
    constexpr uint32_t kWordsReservedAtMost = 256;
    words_.reserve(words_.size() + std::min(count, kWordsReservedAtMost));
    const bool keepSerials = KeepSerialsOf(text);
    UT_TypedError status = UT_TypedError::Ok();
    for (uint32_t i = 0; i < count && status.IsOk() && in.Good(); ++i) {
        TypesetWord& word = words_.emplace_back();
        word.SetLine(this);
        status = keepSerials ? word.ReadKeepingSerial(in) : word.ReadVersioned(in, text);
        if (!status.IsOk()) {
            word.DropStored();
            words_.pop_back();
        }
    }
    if (status.IsOk() && !in.Good()) {
        status = PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    return status;
}

bool TypesetLine::KeepSerialsOf(Text* text) {
    // Serials are kept only while the text can tell where their records stand.
    const bool keep = text != nullptr && text->KeepsUnreadRecords() &&
                      (storedIn_ == nullptr || storedIn_ == text);
    if (keep) {
        storedIn_ = text;
    }
    return keep;
}

// Every value is checked as the stream readers and the list's skim check it; each word's letters
// are taken whole, as their count says, with no stream between.
bool TypesetLine::ReadStoredForm(std::span<const unsigned char> bytes, Text& text) {
    ByteCursor in(bytes);
    int32_t flag = 0;
    if (!in.Expect(1, 2) || !in.Get(flag)) {
        return false;
    }
    if (flag == static_cast<int32_t>(BaselineFlag::Present)) {
        // Only a path that agrees with itself: a baseline of the earlier form is read with a
        // stream.
        int16_t kind = 0;
        const unsigned char* bytes = nullptr;
        double values[kPathValues];
        PathOutline path;
        if (!in.Get(kind) || kind != ShapeOutline::Path ||
            (bytes = in.Take(kPathBytes)) == nullptr) {
            return false;
        }
        DecodeDoubles(bytes, values, kPathValues);
        if (!IsPathForm(values) || !ReadPath(bytes, path)) {
            return false;
        }
        baseline_.emplace(path);
    } else if (flag != static_cast<int32_t>(BaselineFlag::None)) {
        return false;
    }
    uint32_t count = 0;
    if (!in.Get(top_) || !in.Get(bottom_) || !in.Expect(0, 0) || !in.Get(count) || count == 0) {
        baseline_.reset();
        return false;
    }
    SetVersion(1, 2);
    const bool keepSerials = KeepSerialsOf(&text);
    words_.reserve(std::min<size_t>(count, size_t{256}));
    bool whole = true;
    for (uint32_t i = 0; i < count && whole; ++i) {
        uint32_t serial = 0;
        uint32_t letters = 0;
        const unsigned char* values = nullptr;
        whole = in.Expect(1, 0) && in.Get(serial) && serial != 0 &&
                serial != TextPosition::NoSerial && in.Expect(0, 0) && in.Get(letters) &&
                (values = in.Take(uint64_t{letters} * sizeof(double))) != nullptr;
        double end = 0.0;
        whole = whole && in.Get(end);
        if (!whole) {
            break;
        }
        TypesetWord& word = words_.emplace_back();
        word.SetLine(this);
        if (keepSerials) {
            word.stored_ = serial;
        } else {
            word.first_ = text.TakeStoredReference(serial);
        }
        word.letters_.Assign(values, letters);
        word.end_ = end;
    }
    if (!whole || !in.AtEnd()) {
        DropWords();
        baseline_.reset();
        return false;
    }
    return true;
}

UT_TypedError TypesetLine::WriteWords(coll::BinaryOutStream& out) {
    out.Put(int16_t{0}).Put(int16_t{0}).Put(static_cast<uint32_t>(words_.size()));
    UT_TypedError status = UT_TypedError::Ok();
    for (size_t i = 0; i < words_.size() && status.IsOk(); ++i) {
        status = words_[i].WriteVersioned(out);
    }
    if (status.IsOk() && !out.Good()) {
        status = PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    return status;
}

void TypesetLine::CurrentVersion(int16_t& major, int16_t& minor) const {
    major = 1;
    minor = 2;
}
