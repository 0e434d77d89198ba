#pragma once

#include "Book/Items/PagePlacement.h"
#include "PersistentStorage/PersistentRef.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class BundleVisitor;
class FileName;
class FrameNode;
class PageFrame;
struct DefinitionLoadReport;
struct PageRemovalRecord;
class GuideLine;
class ImpositionSettings;
class NamedWorkspace;
class OrderedList;
class Page;
class PageBundle;
class Palette;
class Style;
class StyleTable;
class WorkSpaceItem;
class FunctionDefinitionRecord;
template <class Entry>
class NameTable;

// The book as the user interface reaches it: its pages and sections, its masters, styles,
// guides, definitions, loose items, print layout, palette and free values. Pages are numbered
// from 1; operations that report answer a UT_TypedError, success being the plain status 0.
class BookWorkspaceInterface {
public:
    virtual ~BookWorkspaceInterface() = default;

    // Empties the book and builds the content of a new one.
    virtual void Initialise() = 0;

    virtual uint32_t GetPageCount() const = 0;
    // The page a placement names: a page number, the first page, or the last for an end
    // placement; null for none.
    virtual Page* GetPageAt(PagePlacement placement) const = 0;
    // Null outside 1 to the page count.
    virtual Page* GetPage(int64_t number) const = 0;

    // Sections
    // A new one-page section "EmptyBundle" at the placement; `page` (when given) receives the
    // page now at the placement.
    [[nodiscard]] virtual UT_TypedError CreateEmptyBundle(PagePlacement placement,
                                                          Page** page = nullptr) = 0;
    // The tree of the page frame, with the book's and the section's masters when asked:
    // leading masters first, then the frame, then the trailing masters. The caller owns it.
    virtual std::unique_ptr<FrameNode> BuildPageTree(PageBundle* section, PageFrame* frame,
                                                     bool withMasters) = 0;
    // Takes page n out for undo; null, and nothing changes, when that fails.
    virtual std::unique_ptr<PageRemovalRecord> RemovePageForUndo(int32_t number) = 0;
    // Puts the page back at its number; BookError SectionState when its section has left.
    [[nodiscard]] virtual UT_TypedError RestorePage(PageRemovalRecord& record) = 0;

    // The book takes the section; a page number past the end plus one places it at page 1.
    [[nodiscard]] virtual UT_TypedError InsertBundle(PageBundle& section,
                                                     PagePlacement placement) = 0;
    // BookError SectionState when nothing is published under the name.
    [[nodiscard]] virtual UT_TypedError InsertPublishedCopy(std::string_view name,
                                                            PagePlacement placement) = 0;
    [[nodiscard]] virtual UT_TypedError InsertCopy(const PageBundle& section,
                                                   PagePlacement placement) = 0;
    [[nodiscard]] virtual UT_TypedError PublishCopy(const PageBundle& section) = 0;
    // The first section of the name leaves the book with its pages; the caller takes it
    // (Bundle::DeleteSection deletes it). Null when none has the name.
    virtual PageBundle* DetachSectionByName(std::string_view name) = 0;
    // The section leaves the book with its pages, not deleted (the caller takes it).
    [[nodiscard]] virtual UT_TypedError DetachSection(PageBundle& section) = 0;
    [[nodiscard]] virtual UT_TypedError DeleteSectionByName(std::string_view name) = 0;
    [[nodiscard]] virtual UT_TypedError DeleteSection(PageBundle& section) = 0;
    // The page goes; a section left without pages goes with it.
    [[nodiscard]] virtual UT_TypedError DeletePage(Page& page) = 0;
    // The book keeps the section itself as published, replacing its namesake.
    [[nodiscard]] virtual UT_TypedError Publish(PageBundle& section) = 0;
    [[nodiscard]] virtual UT_TypedError DeletePublishedBundle(std::string_view name) = 0;

    // Masters: a copy of a one-page section replaces the master; null clears it.
    [[nodiscard]] virtual UT_TypedError SetTrailingBundle(const PageBundle* section) = 0;
    [[nodiscard]] virtual UT_TypedError SetLeadingBundle(const PageBundle* section) = 0;
    virtual Page* GetTrailingPage() = 0;
    virtual Page* GetLeadingPage() = 0;

    // Styles (the table is made on first need).
    virtual PersistentRef<StyleTable> GetStyleTableRef() = 0;
    virtual const Style* FindStyle(std::string_view name) const = 0;
    [[nodiscard]] virtual UT_TypedError AddStyle(std::unique_ptr<Style> style) = 0;

    // The page list itself.
    [[nodiscard]] virtual UT_TypedError InsertPage(std::unique_ptr<Page> page,
                                                   PagePlacement placement) = 0;
    virtual std::unique_ptr<Page> TakePage(PagePlacement placement) = 0;

    // Document guides, definitions, loose items.
    [[nodiscard]] virtual UT_TypedError AddGuide(std::unique_ptr<GuideLine> guide) = 0;
    [[nodiscard]] virtual UT_TypedError RemoveGuide(const GuideLine& key) = 0;
    virtual OrderedList& GetGuides() = 0;
    virtual NameTable<FunctionDefinitionRecord>& GetDefinitions() = 0;
    // Fills the function definitions from a definition file; what was refused is reported.
    virtual DefinitionLoadReport LoadDefinitions(const FileName& file) = 0;
    virtual NamedWorkspace& GetWorkspaceItems() = 0;
    [[nodiscard]] virtual UT_TypedError AddWorkspaceItem(WorkSpaceItem* item) = 0;
    [[nodiscard]] virtual UT_TypedError RemoveWorkspaceItem(WorkSpaceItem* item) = 0;

    // Print layout: setting it gives every page a copy.
    [[nodiscard]] virtual UT_TypedError
    SetImpositionSettings(const ImpositionSettings& settings) = 0;
    virtual void GetImpositionSettings(ImpositionSettings& settings) const = 0;
    virtual Palette& GetPalette() = 0;

    // Free values.
    virtual void SetTitle(std::string_view title) = 0;
    virtual void GetTitle(std::string& title) const = 0;
    [[nodiscard]] virtual UT_TypedError SetExtraText(std::string_view text) = 0;
    [[nodiscard]] virtual UT_TypedError GetExtraText(std::string& text) const = 0;
    // The stored current page, or 1 when it is not a page of the book.
    virtual int32_t GetCurrentPage() const = 0;
    // Takes a page of the book only; answers the value held before.
    virtual int32_t SetCurrentPage(int32_t number) = 0;
    virtual std::map<std::string, std::string>& GetExtraProperties() = 0;

    // Named texts, kept with the book's styles. A new value releases the ranges of stories
    // tied to the name (their characters stay); removing the name deletes them with their
    // characters.
    virtual void SetNamedText(std::string_view name, std::string_view value) = 0;
    virtual void RemoveNamedText(std::string_view name) = 0;
    // In name order.
    virtual const std::map<std::string, std::string>& GetNamedTexts() = 0;
    // A place in a walk over the named texts: the name the next step gives; none past the last.
    // Texts set or removed during a walk leave the place valid.
    using NamedTextPosition = std::optional<std::string>;
    virtual NamedTextPosition FirstNamedText() const = 0;
    // Gives the text at the place and moves on; does nothing at none.
    virtual void NextNamedText(NamedTextPosition& position, std::string& name,
                               std::string& value) const = 0;

    // The visitor's operation for a book, with this one; its answer.
    virtual int32_t Accept(BundleVisitor& visitor) = 0;
};
