#pragma once

#include "Book/Sections/BookHost.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <string_view>

class ArticleFlow;
class ArticleFlowEntry;
class FrameHitList;
class FrameNode;
class GuideLine;
class ImpositionSettings;
class ListPageItems;
class OrderedList;
class PageBundleInterface;
class PageFlow;
class PageFlowEntry;
class PageFrame;
class PageItemInterface;
class PropertyMap;
class ThumbnailImage;

// A page of the book as the views and the document hold it. Most operations act on the frame
// the page shows (its page set's current frame), on that page set, or on the page's section,
// and answer what they answer; a page that shows no frame answers BookError NoSuchPageFrame and
// null, one of no section BookError SectionState and null.
class PageInterface {
public:
    virtual ~PageInterface() = default;

    virtual BookHost* GetWorkspace() const = 0;
    // The drawing tree of the page, with or without the masters of the book and the section.
    virtual FrameNode& BuildFrameTree(bool withMasters) = 0;
    virtual PageFrame* GetPageFrame() const = 0;
    virtual FrameHitList* GetHitList() const = 0;
    virtual ListPageItems* GetItems() const = 0;
    virtual PageFlow* GetFlows() const = 0;
    virtual PageBundleInterface* GetSection() const = 0;
    // 1-based place in the workspace's page list; 0 outside a book.
    virtual int32_t GetPageNumber() const = 0;
    [[nodiscard]] virtual UT_TypedError AddItem(PageItemInterface& item) = 0;
    [[nodiscard]] virtual UT_TypedError AddFlow(std::unique_ptr<PageFlowEntry> flow) = 0;
    // The frame joins the page set, owned by it, and is shown (1-based position).
    [[nodiscard]] virtual UT_TypedError AddFrame(PageFrame& frame, int32_t position) = 0;
    [[nodiscard]] virtual UT_TypedError AddFrameCopy(const PageFrame& frame, int32_t position) = 0;
    // The section replaces the page's own in the book and takes its articles' content
    // (BookHost::ReplaceSection); the page itself goes with its section.
    [[nodiscard]] virtual UT_TypedError InsertSection(PageBundleInterface& section,
                                                      BookHost::ArticleList& leftovers,
                                                      const ArticleFlow& drop) = 0;
    // The same with a copy of the section published under the name (BookError SectionState
    // when there is none).
    [[nodiscard]] virtual UT_TypedError InsertSectionByName(std::string_view name,
                                                            BookHost::ArticleList& leftovers,
                                                            const ArticleFlow& drop) = 0;
    // The story runs on through the page flow of the name on this page.
    [[nodiscard]] virtual UT_TypedError AddToArticleFlow(ArticleFlowEntry& flow,
                                                         std::string_view pageFlowName) = 0;
    [[nodiscard]] virtual UT_TypedError RemoveItem(PageItemInterface& item) = 0;
    // BookError NoSuchPageFrame with fewer than two frames.
    [[nodiscard]] virtual UT_TypedError NextFrame() = 0;
    virtual void RemoveCurrentFrame() = 0;
    [[nodiscard]] virtual UT_TypedError BringToFront(PageItemInterface& item) = 0;
    [[nodiscard]] virtual UT_TypedError SendToBack(PageItemInterface& item) = 0;
    // The section's guides.
    [[nodiscard]] virtual UT_TypedError AddToSectionList(std::unique_ptr<GuideLine> guide) = 0;
    [[nodiscard]] virtual UT_TypedError RemoveFromSectionList(const GuideLine& key) = 0;
    virtual OrderedList* GetSectionList() const = 0;
    virtual void SetThumbnail(const ThumbnailImage& image) = 0;
    virtual ThumbnailImage* GetThumbnail() const = 0;
    [[nodiscard]] virtual UT_TypedError AddToGroup(PageItemInterface& group,
                                                   PageItemInterface& item, int32_t position) = 0;
    [[nodiscard]] virtual UT_TypedError RemoveFromGroup(PageItemInterface& group,
                                                        PageItemInterface& item) = 0;
    [[nodiscard]] virtual UT_TypedError Ungroup(PageItemInterface& group) = 0;
    // BookError NoSuchPageFrame for an index outside the page set (0-based).
    [[nodiscard]] virtual UT_TypedError SelectFrameAt(int32_t index) = 0;
    // -1 when the frame shown is not in the page set.
    virtual int32_t IndexOfCurrentFrame() const = 0;
    virtual int32_t GetFrameCount() const = 0;
    virtual PropertyMap& GetProperties() = 0;
    virtual void RebuildFrameTree() = 0;
    virtual void SetImpositionSettings(const ImpositionSettings& settings) = 0;
    virtual void GetImpositionSettings(ImpositionSettings& settings) const = 0;
};
