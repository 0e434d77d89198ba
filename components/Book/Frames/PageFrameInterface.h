/*
 * Declares the abstract contract through which callers edit a page's content layer without
 * depending on PageFrame itself. Items, flows and tree entries are handed over by reference, and
 * each editing step reports through a UT_TypedError that must be checked. The item list and the
 * frame tree express one stacking in opposite directions, so a caller that changes just one of
 * them has to bring the other in line.
 */
#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FrameNode;
class FrameNodeListEntryBase;
class ListPageItems;
class PageFlow;
class PageFlowEntry;
class PageItemInterface;
class SetRef;
class ThumbnailImage;

// What a page, the frame sets and the flow pairs ask of a page's content layer: its items and
// their stacking, its page flows, its frame tree, its names and thumbnail, and the set
// reference that shows it. PageFrame says what each operation does.
class PageFrameInterface {
public:
    using Entry = FrameNodeListEntryBase;

    // Virtual, so that deleting an implementation through this interface also runs its own
    // destructor.
    virtual ~PageFrameInterface() = default;

    [[nodiscard]] virtual UT_TypedError AddItem(PageItemInterface& item) = 0;
    [[nodiscard]] virtual UT_TypedError
    AddFrameToFlowByName(PageItemInterface& item, std::string_view flowName, int32_t position) = 0;
    [[nodiscard]] virtual UT_TypedError AddFrameToFlow(PageItemInterface& item, PageFlowEntry& flow,
                                                       int32_t position) = 0;
    // Taken by value: the caller's pointer is empty after the call, even when an error comes back.
    [[nodiscard]] virtual UT_TypedError AddFlow(std::unique_ptr<PageFlowEntry> flow) = 0;
    // Group and item share a type, so swapped arguments still compile; the group comes first.
    [[nodiscard]] virtual UT_TypedError AddToGroup(PageItemInterface& group,
                                                   PageItemInterface& item, int32_t position) = 0;
    [[nodiscard]] virtual UT_TypedError RemoveFromGroup(PageItemInterface& group,
                                                        PageItemInterface& item) = 0;
    [[nodiscard]] virtual UT_TypedError Ungroup(PageItemInterface& group) = 0;
    [[nodiscard]] virtual UT_TypedError RemoveItem(PageItemInterface& item) = 0;
    [[nodiscard]] virtual UT_TypedError BringToFront(PageItemInterface& item) = 0;
    [[nodiscard]] virtual UT_TypedError SendToBack(PageItemInterface& item) = 0;
    [[nodiscard]] virtual UT_TypedError BringForward(PageItemInterface& item) = 0;
    [[nodiscard]] virtual UT_TypedError SendBackward(PageItemInterface& item) = 0;
    [[nodiscard]] virtual UT_TypedError PlaceInFront(PageItemInterface& item,
                                                     PageItemInterface& other) = 0;
    // With A, B, C listed front to back, moving C to index 0 lists it frontmost, yet the tree
    // still draws it first, behind the others.
    [[nodiscard]] virtual UT_TypedError MoveItemToIndex(PageItemInterface& item, int32_t index,
                                                        int32_t& oldIndex) = 0;
    [[nodiscard]] virtual UT_TypedError AttachEntryToItem(const Entry& entry,
                                                          PageItemInterface& item) = 0;
    // After means drawn later: with siblings A, B, C, moving A after B gives B, A, C, and A now
    // covers B.
    [[nodiscard]] virtual UT_TypedError MoveEntryAfter(const Entry& entry, const Entry& other) = 0;
    [[nodiscard]] virtual UT_TypedError MoveEntryToBack(const Entry& entry) = 0;
    // Changes made directly to this list do not reach the frame tree.
    virtual ListPageItems& GetItems() = 0;
    virtual PageFlow& GetFlows() = 0;
    virtual SetRef* GetSetRef() const = 0;
    virtual ThumbnailImage& GetThumbnail() = 0;
    virtual FrameNode& GetFrameTree() = 0;
    virtual PageFlowEntry* FindFlow(std::string_view name) const = 0;
    virtual const std::string& GetName() const = 0;
    virtual void SetName(std::string_view name) = 0;
    virtual void SetSecondName(std::string_view text) = 0;
    virtual const std::string& GetSecondName() const = 0;
    // Counts top-level items, so a group of three adds one.
    virtual uint32_t GetItemCount() const = 0;
    virtual void SetThumbnail(const ThumbnailImage& image) = 0;
    // Reserves nothing: two calls with no flow added between them return the same name.
    virtual std::string MakeUniqueFlowName() const = 0;
    // Drops any order set through the entry moves, since the list alone decides the result.
    virtual void RebuildFrameTree() = 0;
};
