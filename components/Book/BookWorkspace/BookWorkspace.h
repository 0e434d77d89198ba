#pragma once

#include "Book/BookWorkspace/BookWorkspaceInterface.h"
#include "Book/Items/ImpositionSettings.h"
#include "Book/Sections/BookHost.h"
#include "Book/Sections/BundleInst.h"
#include "Book/Sections/BundleLink.h"
#include "Book/Sections/BundlePublish.h"
#include "Book/Sections/ListPage.h"
#include "Book/Sections/PageBundle.h"
#include "Book/Tables/FunctionDefinitionReader.h"
#include "Book/Tables/OrderedList.h"
#include "Graphic/Palette.h"
#include "PersistentStorage/PersistentCollection.h"
#include "Style/StyleTable.h"
#include "Workspace/Workspace.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// The root of the book model: everything one book is made of. The document makes one, clears
// it (Initialise) before every new or opened book, and saves and opens it as the storage
// "Book Storage" of the book file.
//
// Stored form ("Persist", version 1.11), in "Data": the title, the style table (held inline),
// the trailing and the leading master link, the loose items, the print layout, the guides, the
// palette, the definitions (each versioned), the extra text, the current page (int32) and the
// extra properties (a string map). Then, as members of the storage: the sections (an id table
// "BundleInstIds" with a child storage "BundleInst<id>" each), the pages (the stream "ListPage")
// and the published sections ("BundlePublishIds", "BundlePublish<id>").
// Older records: below 1.3 the title and the two links, from 1.1 the style table and the loose
// items, from 1.2 the print layout; from 1.3 the order above, the guides from 1.4, palette 1.5,
// definitions 1.6, extra text 1.7, current page 1.8, extra properties 1.9. A 1.10 record has no
// print layout in "Data" (its pages keep their own); a record below 1.10 gives every page a copy
// of the book's.
class Text;

class BookWorkspace final : public BookWorkspaceInterface,
                            public BookHost,
                            public PersistentComposite,
                            public ArticleFlowDirectory {
public:
    static constexpr std::string_view kStorageName = "Book Storage";
    static constexpr std::string_view kWorkspaceItemsName = "Bk_WorkSpace";
    static constexpr std::string_view kEmptyBundleName = "EmptyBundle";
    static constexpr int32_t kPaletteRows = 8;
    static constexpr int32_t kPaletteColumns = 10;

    // The members of an empty book; the palette, with a colour scheme so that colours added keep
    // their values, becomes the current one. Initialise and reading keep it with a scheme.
    explicit BookWorkspace(std::string_view title = {});
    BookWorkspace(const BookWorkspace&) = delete;
    BookWorkspace& operator=(const BookWorkspace&) = delete;
    ~BookWorkspace() override;

    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 11;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    UT_TypedError ReadChildren(Storage& storage) override;
    UT_TypedError WriteChildren(Storage& storage, bool inPlace) override;
    // Lets go of its own storage and of those its sections, published sections and masters kept
    // from the last read or save, and so of the book's file.
    void ReleaseStorage() override;

    // "Normal" and "Image" into the style table.
    [[nodiscard]] UT_TypedError BuildDefaultStyles();
    // The style table, made first when there is none.
    StyleTable& EnsuredStyleTable();
    // The page's 1-based number; 1 when it is not in the book.
    int32_t GetPageNumber(const Page& page) const override;

    // A section asks to be replaced (BookHost). A replacement the book holds already, placed,
    // published or as a link's master, is refused (BookError SectionState), unless it is the
    // old section itself, which changes nothing.
    [[nodiscard]] UT_TypedError ReplaceSection(PageBundle& replacement, PageBundle& old,
                                               ArticleList& leftovers,
                                               const ArticleFlow& drop) override;
    [[nodiscard]] UT_TypedError ReplaceSectionWithCopy(const PageBundle& source, PageBundle& old,
                                                       ArticleList& leftovers,
                                                       const ArticleFlow& drop);
    [[nodiscard]] UT_TypedError ReplaceSectionWithPublished(std::string_view name, PageBundle& old,
                                                            ArticleList& leftovers,
                                                            const ArticleFlow& drop) override;

    // BookWorkspaceInterface
    void Initialise() override;
    uint32_t GetPageCount() const override { return pages_.GetCount(); }
    Page* GetPageAt(PagePlacement placement) const override;
    Page* GetPage(int64_t number) const override;
    [[nodiscard]] UT_TypedError CreateEmptyBundle(PagePlacement placement,
                                                  Page** page = nullptr) override;
    std::unique_ptr<FrameNode> BuildPageTree(PageBundle* section, PageFrame* frame,
                                             bool withMasters) override;
    std::unique_ptr<PageRemovalRecord> RemovePageForUndo(int32_t number) override;
    [[nodiscard]] UT_TypedError RestorePage(PageRemovalRecord& record) override;
    [[nodiscard]] UT_TypedError InsertBundle(PageBundle& section, PagePlacement placement) override;
    [[nodiscard]] UT_TypedError InsertPublishedCopy(std::string_view name,
                                                    PagePlacement placement) override;
    [[nodiscard]] UT_TypedError InsertCopy(const PageBundle& section,
                                           PagePlacement placement) override;
    [[nodiscard]] UT_TypedError PublishCopy(const PageBundle& section) override;
    PageBundle* DetachSectionByName(std::string_view name) override;
    [[nodiscard]] UT_TypedError DetachSection(PageBundle& section) override;
    [[nodiscard]] UT_TypedError DeleteSectionByName(std::string_view name) override;
    [[nodiscard]] UT_TypedError DeleteSection(PageBundle& section) override;
    [[nodiscard]] UT_TypedError DeletePage(Page& page) override;
    [[nodiscard]] UT_TypedError Publish(PageBundle& section) override;
    [[nodiscard]] UT_TypedError DeletePublishedBundle(std::string_view name) override;
    [[nodiscard]] UT_TypedError SetTrailingBundle(const PageBundle* section) override;
    [[nodiscard]] UT_TypedError SetLeadingBundle(const PageBundle* section) override;
    Page* GetTrailingPage() override { return trailingLink_.GetPage(); }
    Page* GetLeadingPage() override { return leadingLink_.GetPage(); }
    PersistentRef<StyleTable> GetStyleTableRef() override;
    const Style* FindStyle(std::string_view name) const override;
    [[nodiscard]] UT_TypedError AddStyle(std::unique_ptr<Style> style) override;
    [[nodiscard]] UT_TypedError InsertPage(std::unique_ptr<Page> page,
                                           PagePlacement placement) override;
    std::unique_ptr<Page> TakePage(PagePlacement placement) override;
    [[nodiscard]] UT_TypedError AddGuide(std::unique_ptr<GuideLine> guide) override;
    [[nodiscard]] UT_TypedError RemoveGuide(const GuideLine& key) override;
    OrderedList& GetGuides() override { return guides_; }
    FunctionDefinitionTable& GetDefinitions() override { return definitions_; }
    DefinitionLoadReport LoadDefinitions(const FileName& file) override;
    NamedWorkspace& GetWorkspaceItems() override { return workspaceItems_; }
    [[nodiscard]] UT_TypedError AddWorkspaceItem(WorkSpaceItem* item) override;
    [[nodiscard]] UT_TypedError RemoveWorkspaceItem(WorkSpaceItem* item) override;
    [[nodiscard]] UT_TypedError SetImpositionSettings(const ImpositionSettings& settings) override;
    void GetImpositionSettings(ImpositionSettings& settings) const override {
        settings = impositionSettings_;
    }
    Palette& GetPalette() override { return palette_; }
    void SetTitle(std::string_view title) override { title_ = title; }
    void GetTitle(std::string& title) const override { title = title_; }
    [[nodiscard]] UT_TypedError SetExtraText(std::string_view text) override;
    [[nodiscard]] UT_TypedError GetExtraText(std::string& text) const override;
    int32_t GetCurrentPage() const override;
    int32_t SetCurrentPage(int32_t number) override;
    std::map<std::string, std::string>& GetExtraProperties() override { return extraProperties_; }
    void SetNamedText(std::string_view name, std::string_view value) override;
    void RemoveNamedText(std::string_view name) override;
    const std::map<std::string, std::string>& GetNamedTexts() override;
    NamedTextPosition FirstNamedText() const override;
    void NextNamedText(NamedTextPosition& position, std::string& name,
                       std::string& value) const override;
    int32_t Accept(BundleVisitor& visitor) override;

    // BookHost
    ListPage* GetPageList() override { return &pages_; }
    BundleLink* GetLeadingLink() override { return &leadingLink_; }
    BundleLink* GetTrailingLink() override { return &trailingLink_; }
    StyleTable* GetStyleTable() override { return &EnsuredStyleTable(); }
    BundleInst* GetSections() override { return &sections_; }
    [[nodiscard]] UT_TypedError RemoveSection(PageBundle& section) override;
    [[nodiscard]] UT_TypedError InsertSection(PageBundle& section,
                                              PagePlacement placement) override;
    [[nodiscard]] UT_TypedError MovePage(PagePlacement from, PagePlacement to) override;

    BundlePublish& GetPublishedBundles() { return publishedBundles_; }

    // ArticleFlowDirectory: the sections placed in the book, in order (not the published ones
    // nor the masters), so the user interface finds a story again by its names.
    size_t GetSectionCount() const override { return sections_.GetCount(); }
    ArticleFlowDirectory::Section* GetSection(size_t index) const override {
        return sections_.At(index);
    }

private:
    UT_TypedError ReadLegacy(coll::BinaryInStream& in);
    void DropIfRefused(PageBundle& section);
    // Runs the step on the text of every story of the book; articles whose step answered true
    // are laid out again.
    void VisitStoryTexts(const std::function<bool(Text&)>& step);
    void GiveBackPairs(PageBundle& section, SetRef& ref,
                       std::vector<std::unique_ptr<FlowLinkRecord>>& pairs);
    // Every page, in book order, gets a copy of the print layout.
    void SpreadImpositionSettings();

    std::string title_;
    BundleInst sections_;
    BundlePublish publishedBundles_;
    ListPage pages_;
    BundleLink trailingLink_;
    BundleLink leadingLink_;
    VirtualInlineRef<StyleTable> styleTable_;
    NamedWorkspace workspaceItems_;
    ImpositionSettings impositionSettings_;
    OrderedList guides_;
    Palette palette_;
    FunctionDefinitionTable definitions_;
    std::string extraText_;
    int32_t currentPage_ = 1;
    std::map<std::string, std::string> extraProperties_;
};

// The workspace of a new book: the members of an empty one and the default styles.
std::unique_ptr<BookWorkspace> CreateBookWorkspace(std::string_view title = {});
