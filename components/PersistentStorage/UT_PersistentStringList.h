#pragma once

#include "PersistentStorage/PersistentList.h"
#include "Utility/UT_StringList.h"

#include <string>

// A string list that is stored as a persistent list: the count (unsigned 32-bit), then each
// string in the stream string form. Reading appends what was stored to the entries already
// there. It keeps the default type name, so as a stream-stored list
// its stream is named "Persist".
//
// It lives with the persistent classes rather than in Utility because it is one of them:
// Utility stands below the storage libraries.
class UT_PersistentStringList : public UT_StringList,
                                public PersistentStreamList<const std::string> {
public:
    UT_PersistentStringList() = default;
    explicit UT_PersistentStringList(const UT_StringList& other) : UT_StringList(other) {}

    UT_TypedError WriteElement(const std::string& element, coll::BinaryOutStream& out,
                               bool inPlace) override;
    // Reads one string and appends it.
    UT_TypedError ReadElement(coll::BinaryInStream& in, const std::string*& element) override;
    void Rewind() override { ResetCursor(); }
    const std::string* Next() override { return UT_StringList::Next(); }
    size_t Count() const override { return UT_StringList::Count(); }
};
