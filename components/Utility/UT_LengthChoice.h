#pragma once

#include <compare>
#include <cstdint>

// A placement choice with an optional length. The modes the imposition and placement code use:
// 0 centred, 1 at the start, 2 at the end, 3 at the given length (micrometres). The length is
// kept only in mode 3.
class UT_LengthChoice {
public:
    static constexpr int32_t GivenLength = 3;

    UT_LengthChoice() = default;
    UT_LengthChoice(int32_t mode, double length) { Set(mode, length); }

    // Any mode but 3 drops the length.
    void SetMode(int32_t mode);
    // Sets both; the length is kept only when the mode is 3.
    void Set(int32_t mode, double length);

    int32_t GetMode() const { return mode_; }
    double GetLength() const { return length_; }

    // Restores the stored pair unchanged, as read from a stream.
    void SetStoredFields(int32_t mode, double length) {
        mode_ = mode;
        length_ = length;
    }

    // Mode first, then length.
    friend std::partial_ordering operator<=>(const UT_LengthChoice&,
                                             const UT_LengthChoice&) = default;
    friend bool operator==(const UT_LengthChoice&, const UT_LengthChoice&) = default;

private:
    int32_t mode_ = 1;
    double length_ = 0.0;
};

// The stored form: the mode (32-bit), then the length (64-bit double). `Out` and `In` are binary
// streams with the operations of coll::BinaryOutStream and coll::BinaryInStream. Reading keeps
// the pair as stored, and changes the choice only when both were read.
template <class Out>
void WriteLengthChoice(Out& stream, const UT_LengthChoice& choice) {
    stream.Put(static_cast<int32_t>(choice.GetMode()));
    stream.Put(choice.GetLength());
}

template <class In>
void ReadLengthChoice(In& stream, UT_LengthChoice& choice) {
    int32_t mode = 0;
    double length = 0.0;
    stream.Get(mode);
    stream.Get(length);
    if (!stream.Fail()) {
        choice.SetStoredFields(mode, length);
    }
}

template <class Out>
void WriteLengthChoicePair(Out& stream, const UT_LengthChoice& first,
                           const UT_LengthChoice& second) {
    WriteLengthChoice(stream, first);
    WriteLengthChoice(stream, second);
}

template <class In>
void ReadLengthChoicePair(In& stream, UT_LengthChoice& first, UT_LengthChoice& second) {
    ReadLengthChoice(stream, first);
    ReadLengthChoice(stream, second);
}
