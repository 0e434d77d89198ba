#pragma once

#include "Book/Frames/FrameNode.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/ImpositionSettings.h"
#include "Book/Items/PropertyMap.h"
#include "Book/Sections/ListedPage.h"
#include "Book/Sections/PageInterface.h"
#include "Book/Sets/SetRef.h"
#include "PersistentStorage/PersistentRef.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <string_view>

class BundleLink;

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
class Page final : public ListedPage, public PageInterface {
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

    SetRef* GetSetRef() const { return setRef_.Get(); }
    FrameNode& GetComposedTree() { return composed_; }
    const ImpositionSettings& Imposition() const { return imposition_; }

    // PageInterface
    BookHost* GetWorkspace() const override { return workspace_; }
    // With masters and a workspace, in drawing order: the book's leading master, the section's
    // leading master, the page's frame, the book's trailing master, the section's trailing
    // master; otherwise the page's frame alone. A master without a frame adds nothing.
    FrameNode& BuildFrameTree(bool withMasters) override;
    // The same tree under a root of the caller's own, which no later build touches. A render
    // that may let events run while it walks (a message box about a missing face) walks one of
    // these: another render of the page meanwhile would otherwise free the links it walks.
    std::unique_ptr<FrameNode> ComposeFrameTree(bool withMasters);
    PageFrame* GetPageFrame() const override;
    FrameHitList* GetHitList() const override;
    ListPageItems* GetItems() const override;
    PageFlow* GetFlows() const override;
    PageBundleInterface* GetSection() const override;
    int32_t GetPageNumber() const override;
    [[nodiscard]] UT_TypedError AddItem(PageItemInterface& item) override;
    [[nodiscard]] UT_TypedError AddFlow(std::unique_ptr<PageFlowEntry> flow) override;
    [[nodiscard]] UT_TypedError AddFrame(PageFrame& frame, int32_t position) override;
    [[nodiscard]] UT_TypedError AddFrameCopy(const PageFrame& frame, int32_t position) override;
    // BookError SectionState for a page of no section or outside a book.
    [[nodiscard]] UT_TypedError InsertSection(PageBundleInterface& section,
                                              BookHost::ArticleList& leftovers,
                                              const ArticleFlow& drop) override;
    [[nodiscard]] UT_TypedError InsertSectionByName(std::string_view name,
                                                    BookHost::ArticleList& leftovers,
                                                    const ArticleFlow& drop) override;
    [[nodiscard]] UT_TypedError AddToArticleFlow(ArticleFlowEntry& flow,
                                                 std::string_view pageFlowName) override;
    [[nodiscard]] UT_TypedError RemoveItem(PageItemInterface& item) override;
    [[nodiscard]] UT_TypedError NextFrame() override;
    void RemoveCurrentFrame() override;
    [[nodiscard]] UT_TypedError BringToFront(PageItemInterface& item) override;
    [[nodiscard]] UT_TypedError SendToBack(PageItemInterface& item) override;
    [[nodiscard]] UT_TypedError AddToSectionList(std::unique_ptr<GuideLine> guide) override;
    [[nodiscard]] UT_TypedError RemoveFromSectionList(const GuideLine& key) override;
    OrderedList* GetSectionList() const override;
    void SetThumbnail(const ThumbnailImage& image) override;
    ThumbnailImage* GetThumbnail() const override;
    [[nodiscard]] UT_TypedError AddToGroup(PageItemInterface& group, PageItemInterface& item,
                                           int32_t position) override;
    [[nodiscard]] UT_TypedError RemoveFromGroup(PageItemInterface& group,
                                                PageItemInterface& item) override;
    [[nodiscard]] UT_TypedError Ungroup(PageItemInterface& group) override;
    [[nodiscard]] UT_TypedError SelectFrameAt(int32_t index) override;
    int32_t IndexOfCurrentFrame() const override;
    int32_t GetFrameCount() const override;
    PropertyMap& GetProperties() override { return properties_; }
    void RebuildFrameTree() override;
    void SetImpositionSettings(const ImpositionSettings& settings) override {
        imposition_ = settings;
    }
    void GetImpositionSettings(ImpositionSettings& settings) const override {
        settings = imposition_;
    }

private:
    PageBundle* Section() const;
    // Links the page's trees under the root, as BuildFrameTree orders them.
    void LinkTrees(FrameNode& root, bool withMasters);
    // Links the frame tree of a master link, when it has one, under the root.
    static void LinkMaster(FrameNode& root, const BundleLink* link);
    // The operation on the item(s), through the frame's interface; BookError NoSuchPageFrame
    // without a frame.
    template <class Operation>
    UT_TypedError OnFrame(Operation operation) const;

    PersistentRef<SetRef> setRef_;
    BasicFrameItem basicFrame_{BasicFrameItem::PageBase{}};
    FrameNode composed_;
    BookHost* workspace_ = nullptr;
    PropertyMap properties_;
    ImpositionSettings imposition_;
};
