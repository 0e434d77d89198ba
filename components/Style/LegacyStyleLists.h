#pragma once

#include "Collections/BucketTable.h"
#include "PersistentStorage/Persistent.h"
#include "Style/AttributeKind.h"
#include "Style/ColourPair.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class AttributeSet;

// The oldest stored styles (version 1.0 and earlier) kept their attributes in seven lists, one
// per payload type, in place of an attribute set. They are only ever read, and turned into
// attribute values of the matching kinds at once; writing them serves the tests that build such
// styles.
//
// One list (version 0.0): the entry count (int32), then per entry the id (uint32) and the bare
// payload. Entries live in a 50-bucket table keyed by the id; reading adds to what the list
// holds, a repeated id replacing its payload.
template <class Payload, AttributeKind K>
class TypedValueList : public PersistentObject {
public:
    static constexpr size_t kBucketCount = 50;
    static constexpr AttributeKind Kind = K;

    TypedValueList() : entries_(kBucketCount) {}

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    void Put(uint32_t id, const Payload& payload) { entries_.Insert(id, payload); }
    size_t Count() const { return entries_.Count(); }
    // Puts a value of the list's kind for every entry, in table order, into the set.
    void MoveInto(AttributeSet& set) const;

private:
    struct IdHash {
        uint32_t operator()(uint32_t id) const { return id; }
    };
    coll::BucketTable<uint32_t, Payload, IdHash> entries_;
};

using LegacyShortList = TypedValueList<int16_t, AttributeKind::Short>;
using LegacyUShortList = TypedValueList<uint16_t, AttributeKind::UShort>;
using LegacyLongList = TypedValueList<int32_t, AttributeKind::Long>;
using LegacyRGBList = TypedValueList<uint32_t, AttributeKind::RGB>;
using LegacyStringList = TypedValueList<std::string, AttributeKind::String>;
using LegacyColourPairList = TypedValueList<ColourPair, AttributeKind::ColourPair>;
using LegacyMeasureList = TypedValueList<double, AttributeKind::Measure>;

// The seven lists in their stored order.
struct LegacyStyleLists {
    LegacyShortList shorts;
    LegacyUShortList ushorts;
    LegacyLongList longs;
    LegacyRGBList colours;
    LegacyStringList strings;
    LegacyColourPairList colourPairs;
    LegacyMeasureList measures;

    // The lists in their stored order.
    std::array<Persistent*, 7> InOrder() {
        return {&shorts, &ushorts, &longs, &colours, &strings, &colourPairs, &measures};
    }
    // Each list with its version words, in the stored order.
    UT_TypedError Read(coll::BinaryInStream& in);
    UT_TypedError Write(coll::BinaryOutStream& out);
    // Every entry becomes a value in the set, list after list, so an id found in two lists keeps
    // the value of the later one.
    void MoveInto(AttributeSet& set) const;
};
