/*
 * Reads, writes and compares small value records: colour references, colour pairs, scale factors
 * and arrays of lengths. Each reader takes the fields in exactly the order its writer puts them,
 * so the two must change together. The fixed-size records are read straight into their fields,
 * while the array is replaced only after a complete read.
 */
#include "Graphic/SmallGraphicValues.h"

#include "Collections/BinaryStream.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Unit/Length.h"

#include <cmath>

UT_TypedError PaletteColourRef::Read(coll::BinaryInStream& in) {
    in.Get(firstId);
    in.Get(secondId);
    in.Get(blendMode);
    return UT_TypedError::Ok();
}

UT_TypedError PaletteColourRef::Write(coll::BinaryOutStream& out, bool) {
    out.Put(firstId);
    out.Put(secondId);
    out.Put(blendMode);
    return UT_TypedError::Ok();
}

bool MeasurePair::Equal(const MeasurePair& a, const MeasurePair& b) {
    if (a.first != b.first) {
        return false;
    }
    // With equal first colours, a in mode 0 matches b whatever b's second colour is. Swap the two
    // and a b in mode 1 with two different colours makes the second colours count.
    return a.blendMode == 0 || a.first == a.second || a.second == b.second;
}

void WriteMeasurePair(coll::BinaryOutStream& stream, const MeasurePair& value) {
    WriteColour(stream, value.first);
    WriteColour(stream, value.second);
    stream.Put(value.blendMode);
}

void ReadMeasurePair(coll::BinaryInStream& stream, MeasurePair& value) {
    ReadColour(stream, value.first);
    ReadColour(stream, value.second);
    stream.Get(value.blendMode);
}

float ScaleFactor::Value() const {
    // Factors 1.0 and 0.5 give 0.75 for kind 1 or 2, and 1.0 for other kinds.
    return kind == 1 || kind == 2 ? (first + second) * 0.5f : first;
}

bool ScaleFactor::Equal(const ScaleFactor& a, const ScaleFactor& b) {
    if (a.first != b.first) {
        return false;
    }
    return !(a.kind == 1 || a.kind == 2) || a.second == b.second;
}

void WriteScaleFactor(coll::BinaryOutStream& stream, const ScaleFactor& value) {
    stream.Put(value.first);
    stream.Put(value.second);
    stream.Put(value.kind);
}

void ReadScaleFactor(coll::BinaryInStream& stream, ScaleFactor& value) {
    stream.Get(value.first);
    stream.Get(value.second);
    stream.Get(value.kind);
}

UT_TypedError RealArray::Read(coll::BinaryInStream& in) {
    int32_t count = 0;
    in.Get(count);
    if (!in.Good()) {
        return UT_TypedError::Ok();
    }
    // A negative count would simply skip the loop and pass for an empty array, so the stream is
    // failed explicitly.
    if (count < 0) {
        in.SetState(coll::BinaryStreamState::FailBit);
        return UT_TypedError::Ok();
    }
    // Grown as values arrive, so a count larger than the stream allocates nothing ahead.
    std::vector<double> values;
    for (int32_t i = 0; i < count && in.Good(); ++i) {
        double value = 0.0;
        ReadLength(in, value);
        values.push_back(value);
    }
    // A stream that failed midway leaves `values_` as it was, without a partial array.
    if (in.Good()) {
        values_ = std::move(values);
    }
    return UT_TypedError::Ok();
}

UT_TypedError RealArray::Write(coll::BinaryOutStream& out, bool) {
    out.Put(Count());
    for (double value : values_) {
        WriteLength(out, value);
    }
    return UT_TypedError::Ok();
}

bool RealArray::Equal(const RealArray& other) const {
    if (values_.size() != other.values_.size()) {
        return false;
    }
    for (size_t i = 0; i < values_.size(); ++i) {
        // Written as a negated `<=` so that a NaN difference counts as unequal; a plain `>` would
        // let it through.
        if (!(std::fabs(values_[i] - other.values_[i]) <= kGeometryTolerance)) {
            return false;
        }
    }
    return true;
}
