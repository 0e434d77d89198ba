#pragma once

#include "Utility/UT_TypedError.h"

// The failures of the book model. No value of it is OK: book operations that succeed return
// the plain UT_TypedError of type 0. Only the low 16 bits of a code are kept.
class BookError : public UT_LibraryError<UT_ErrorDomain::Book> {
public:
    enum Code : uint32_t {
        NoSuchName = 1,      // no entry of that name to remove
        NoSegmentInFlow = 2, // the frame has no segment in this flow
        NoSuchPageFrame = 3, // no such page frame in the frame set
        NoSuchPageFlow = 4,  // no page flow of that name
        NotTextFrame = 5,    // the item is not a text frame
        NotImageFrame = 6,   // the item is not an image frame
        SectionState = 7,    // the section or workspace member is missing or in the wrong state
        WrongBundleLink = 8, // the bundle link is not of the expected kind
        NotInList = 9,       // the item is not in the item list or frame tree
        NoSuchEntry = 10,    // no entry at that index or of that key
        NoSuchArticle = 11,  // the article is not in the collection
        NoMatch = 13,        // no element matches
        NoGroup = 14,        // a group or shared container is needed and there is none
        TargetNotGroup = 15, // the target of a group operation is not a group
        NoFrame = 16,        // a flow segment's frame reference leads to no framed item
        Overset = 17,        // a story's layout ended with text left over
        UnknownVersion = 18, // a stored record of a version no book was written in
    };
    constexpr explicit BookError(uint32_t code) : UT_LibraryError(code & 0xFFFF) {}
};
