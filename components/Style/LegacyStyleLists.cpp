/*
 * Reads and writes attribute lists held by payload type, and turns their entries into values of an
 * attribute set. One template does the work for all payloads, with the small payload overloads
 * choosing the format of each. LegacyStyleLists runs the lists one after another; Read and Write
 * must keep the same sequence, since nothing here looks for a list out of its place.
 */
#include "Style/LegacyStyleLists.h"

#include "Collections/BinaryStream.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Style/AttributeSet.h"
#include "Style/AttributeValue.h"
#include "Unit/Length.h"
#include "Utility/UT_StreamHelpers.h"

#include <memory>

namespace {

// On an equal match an ordinary overload beats this template, so strings, colour pairs and doubles
// take their own readers. The overloads must stay above TypedValueList::Read, or its call would
// not find them.
template <class T>
void ReadPayload(coll::BinaryInStream& in, T& value) {
    in.Get(value);
}
void ReadPayload(coll::BinaryInStream& in, std::string& value) {
    ReadString(in, value);
}
void ReadPayload(coll::BinaryInStream& in, ColourPair& value) {
    ReadColourPair(in, value);
}
void ReadPayload(coll::BinaryInStream& in, double& value) {
    ReadLength(in, value);
}

// The same choice as for reading; each overload must mirror its reader.
template <class T>
void WritePayload(coll::BinaryOutStream& out, const T& value) {
    out.Put(value);
}
void WritePayload(coll::BinaryOutStream& out, const std::string& value) {
    WriteString(out, value);
}
void WritePayload(coll::BinaryOutStream& out, const ColourPair& value) {
    WriteColourPair(out, value);
}
void WritePayload(coll::BinaryOutStream& out, const double& value) {
    WriteLength(out, value);
}

UT_TypedError StreamStatus(const coll::BinaryStreamState& stream) {
    return stream.Good() ? UT_TypedError::Ok()
                         : PersistentStorageError(PersistentStorageError::StreamFailed);
}

} // namespace

template <class Payload, AttributeKind K>
UT_TypedError TypedValueList<Payload, K>::Read(coll::BinaryInStream& in) {
    // A count of zero or less reads no entry and still succeeds when the stream is good.
    int32_t count = 0;
    in.Get(count);
    // One entry at a time: a vast count runs only until the stream ends.
    for (int32_t i = 0; i < count && in.Good(); ++i) {
        uint32_t id = 0;
        Payload payload{};
        in.Get(id);
        ReadPayload(in, payload);
        // An entry cut off by the end of the stream is dropped, while those before it stay in the
        // list.
        if (in.Good()) {
            entries_.Insert(id, std::move(payload));
        }
    }
    return StreamStatus(in);
}

template <class Payload, AttributeKind K>
UT_TypedError TypedValueList<Payload, K>::Write(coll::BinaryOutStream& out, bool) {
    out.Put(static_cast<int32_t>(entries_.Count()));
    for (const auto& [id, payload] : entries_) {
        out.Put(id);
        WritePayload(out, payload);
    }
    return UT_TypedError::Ok();
}

template <class Payload, AttributeKind K>
void TypedValueList<Payload, K>::MoveInto(AttributeSet& set) const {
    for (const auto& [id, payload] : entries_) {
        // The list is const here, so the payload cannot be moved out and the list keeps its
        // entries.
        set.Put(id, std::make_unique<TypedAttributeValue<K>>(payload));
    }
}

// The member definitions are visible only in this source file, so a new pairing of payload and
// kind needs its own line here to link.
template class TypedValueList<int16_t, AttributeKind::Short>;
template class TypedValueList<uint16_t, AttributeKind::UShort>;
template class TypedValueList<int32_t, AttributeKind::Long>;
template class TypedValueList<uint32_t, AttributeKind::RGB>;
template class TypedValueList<std::string, AttributeKind::String>;
template class TypedValueList<ColourPair, AttributeKind::ColourPair>;
template class TypedValueList<double, AttributeKind::Measure>;

UT_TypedError LegacyStyleLists::Read(coll::BinaryInStream& in) {
    for (Persistent* list : std::initializer_list<Persistent*>{&shorts, &ushorts, &longs, &colours,
                                                               &strings, &colourPairs, &measures}) {
        // The first failure ends the read; the lists already read keep their entries and the later
        // ones are untouched.
        const UT_TypedError status = list->ReadVersioned(in);
        if (!status.IsOk()) {
            return status;
        }
    }
    return UT_TypedError::Ok();
}

UT_TypedError LegacyStyleLists::Write(coll::BinaryOutStream& out) {
    for (Persistent* list : std::initializer_list<Persistent*>{&shorts, &ushorts, &longs, &colours,
                                                               &strings, &colourPairs, &measures}) {
        const UT_TypedError status = list->WriteVersioned(out);
        if (!status.IsOk()) {
            return status;
        }
    }
    return UT_TypedError::Ok();
}

void LegacyStyleLists::MoveInto(AttributeSet& set) const {
    shorts.MoveInto(set);
    ushorts.MoveInto(set);
    longs.MoveInto(set);
    colours.MoveInto(set);
    strings.MoveInto(set);
    colourPairs.MoveInto(set);
    measures.MoveInto(set);
}
