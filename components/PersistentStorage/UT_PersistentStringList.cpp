/*
 * Writes and reads the single strings of a stored list; reading adds each to the list itself.
 */
#include "PersistentStorage/UT_PersistentStringList.h"

#include "Utility/UT_StreamHelpers.h"

UT_TypedError UT_PersistentStringList::WriteElement(const std::string& element,
                                                    coll::BinaryOutStream& out, bool) {
    WriteString(out, element);
    return UT_TypedError::Ok();
}

UT_TypedError UT_PersistentStringList::ReadElement(coll::BinaryInStream& in,
                                                   const std::string*& element) {
    std::string text;
    ReadString(in, text);
    // A string cut short is not appended; the failure stays in the stream's state, as the result
    // is Ok either way.
    if (in.Good()) {
        (void)Append(text);
    }
    element = nullptr;
    return UT_TypedError::Ok();
}
