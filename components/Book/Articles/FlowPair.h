#pragma once

#include "Book/Sets/SetRef.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/PersistentRef.h"
#include "Utility/UT_ReferenceResolver.h"

#include <string>
#include <string_view>

class ArticleFlowEntry;
class PageFlowEntry;

// One link of a story's chain of pages: a page (its set reference) and the name of a page flow.
// The pair means the page flow of that name in whichever frame the page shows now, so a page
// that switches to another alternative routes the story through the flow of the same name there,
// or past the page when that frame has none.
//
// Stored form (version 0.0): the name (at most 1999 bytes are kept), then the set reference
// versioned (file name and id).
class FlowPair : public PersistentObject {
public:
    FlowPair() = default;
    FlowPair(SetRef* page, std::string_view pageFlowName);
    // The same page, or its copy when the copy being made has one; the same name.
    FlowPair(const FlowPair& source, UT_ReferenceResolver& context);
    FlowPair(const FlowPair&) = delete;
    FlowPair& operator=(const FlowPair&) = delete;
    ~FlowPair() override;

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    SetRef* GetSetRef() const { return page_.Get(); }
    const std::string& GetName() const { return name_; }
    // The page flow of the name (exactly) in the frame the page shows; null when the page
    // shows no frame or the frame has no such flow.
    PageFlowEntry* GetPageFlow() const;
    // Whether some frame of the page's set has a page flow of the name with frames in it.
    bool HasFilledFlow() const;
    // Another pair of the very same page and the same name.
    bool IsDuplicateOf(const FlowPair& other) const;
    // The same name, and pages with equal sets.
    bool Equals(const FlowPair& other) const;
    // Every page flow of the name in the frames of the page's set that runs the story lets go
    // of it.
    void ReleaseStory(const ArticleFlowEntry& story) const;
    static void ReleaseStory(const SetRef& page, std::string_view pageFlowName,
                             const ArticleFlowEntry& story);

private:
    PersistentRef<SetRef> page_;
    std::string name_;
};
