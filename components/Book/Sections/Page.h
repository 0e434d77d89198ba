#pragma once

#include "Book/Frames/FrameNode.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/ImpositionSettings.h"
#include "Book/Items/PropertyMap.h"
#include "Book/Sections/ListedPage.h"
#include "Book/Sets/SetRef.h"
#include "PersistentStorage/PersistentRef.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <string_view>

class ArticleFlowEntry;
class BookHost;
class BundleLink;
class GuideLine;
class OrderedList;
class PageBundleInterface;
class PageFlow;
class PageFrame;

// One page of the book: it shows the frame its section's set reference (SetRef) currently
// selects, and adds what belongs to the page itself: its string properties, its print-layout
// settings, and the composed frame tree that puts the masters of the book and of the section
// behind and in front of the page's own frame. The page counts its set reference and records
// itself in it as the page that shows it.
//
// The composed tree is the page's own, rebuilt on request; it links the frame trees it shows
// (the page's frame and the masters') without owning them, so clearing or deleting it leaves
// them intact.
//
// Stored form (version 1.2): the set reference (its identity), the properties, then the
// print-layout settings versioned. Before 1.1 only the reference; before 1.2 no settings.
class Page final : public ListedPage {
public:
    Page();
    explicit Page(SetRef& ref);
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    ~Page() override;

    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 2;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // ListedPage
    void SetWorkspace(BookHost* workspace) override;
    PageBundle* GetBundle() const override;
    bool CompareFrameSets(const ListedPage& other) const override;

    BookHost* GetWorkspace() const { return workspace_; }
    SetRef* GetSetRef() const { return setRef_.Get(); }
    // With masters and a workspace, in drawing order: the book's leading master, the section's
    // leading master, the page's frame, the book's trailing master, the section's trailing
    // master; otherwise the page's frame alone. A master without a frame adds nothing.
    FrameNode& BuildFrameTree(bool withMasters);
    FrameNode& GetComposedTree() { return composed_; }

    // The frame shown; null when none.
    PageFrame* GetPageFrame() const;
    PageBundleInterface* GetSection() const;
    // 1-based place in the workspace's page list; 0 outside a book.
    int32_t GetPageNumber() const;

    // The frame joins the set, owned by it, and is shown (1-based position).
    [[nodiscard]] UT_TypedError AddFrame(PageFrame& frame, int32_t position);
    [[nodiscard]] UT_TypedError AddFrameCopy(const PageFrame& frame, int32_t position);
    [[nodiscard]] UT_TypedError AddToArticleFlow(ArticleFlowEntry& flow,
                                                 std::string_view pageFlowName);
    // BookError NoSuchPageFrame with fewer than two frames.
    [[nodiscard]] UT_TypedError NextFrame();
    void RemoveCurrentFrame();
    // BookError NoSuchPageFrame for an index outside the set.
    [[nodiscard]] UT_TypedError SelectFrameAt(int32_t index);
    int32_t IndexOfCurrentFrame() const;
    int32_t GetFrameCount() const;

    // The section's guides; BookError SectionState for a page of no section.
    [[nodiscard]] UT_TypedError AddToSectionList(std::unique_ptr<GuideLine> guide);
    [[nodiscard]] UT_TypedError RemoveFromSectionList(const GuideLine& key);
    OrderedList* GetSectionList() const;

    PropertyMap& GetProperties() { return properties_; }
    void SetImpositionSettings(const ImpositionSettings& settings) { imposition_ = settings; }
    void GetImpositionSettings(ImpositionSettings& settings) const { settings = imposition_; }
    const ImpositionSettings& Imposition() const { return imposition_; }

private:
    PageBundle* Section() const;
    // Links the frame tree of a master link, when it has one, under the composed root.
    void LinkMaster(const BundleLink* link);

    PersistentRef<SetRef> setRef_;
    BasicFrameItem basicFrame_;
    FrameNode composed_;
    BookHost* workspace_ = nullptr;
    PropertyMap properties_;
    ImpositionSettings imposition_;
};
