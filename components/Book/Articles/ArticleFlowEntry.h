#pragma once

#include "Book/Articles/ArticleFlowLayout.h"
#include "Book/Articles/FlowChain.h"
#include "Book/Articles/FlowText.h"
#include "Book/Articles/ListFlowPairs.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/PersistentCollection.h"
#include "PersistentStorage/PersistentRef.h"
#include "PersistentStorage/SharedCount.h"
#include "Style/StyleTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FlowSegment;

// What a story tells of a page that left its chain: the name of the page flow and the 0-based
// position of the pair that named the page, the story's name, and its article's (the article
// fills that in).
struct FlowLinkRecord {
    std::string pageFlowName;
    int32_t position = 0;
    std::string articleFlowName;
    std::string articleName;
};

// What a story does with the text of a record older than 1.0, which the story's own record
// carries: keep that text, or take a fresh copy of it (when a book is cleared for reuse).
enum class StoredTextUse { Keep, FreshCopy };

// An article flow: one story of an article. A named content (text or image, in its FlowText),
// the chain of page flows it runs through, a style table of its own that falls back on the
// book's, and the switches of its layout. How the content runs through the frames is the
// layout's (ArticleFlowLayout.cpp); the story keeps what the layout works on.
//
// Stored form (version 1.4): the name, the style-table reference versioned, the pair list
// versioned, the FlowText versioned, autoAddPages, takeOverContent and framewise (int32 each),
// the tag. Older forms: before 1.4 no framewise and tag, before 1.2 no takeOverContent, before
// 1.1 no autoAddPages; before 1.0 a flag (int32) and the text versioned follow the FlowText.
// Reading stops at the first part that fails and reports it.
class ArticleFlowEntry : public ArticleFlowEntryInterface,
                         public PersistentComposite,
                         public Registration<ArticleFlowEntry>,
                         public SharedCount,
                         public FlowChain {
public:
    ArticleFlowEntry();
    // A story of that name with a new table of its own falling back on `parentTable`.
    explicit ArticleFlowEntry(std::string_view name, StyleTable* parentTable = nullptr);
    // Registers as the copy of the source: a deep copy of the content and the pairs; a table the
    // source holds is copied, one it shares is shared.
    ArticleFlowEntry(const ArticleFlowEntry& source, UT_ReferenceResolver& context);
    ArticleFlowEntry(const ArticleFlowEntry&) = delete;
    ArticleFlowEntry& operator=(const ArticleFlowEntry&) = delete;
    ~ArticleFlowEntry() override;

    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 4;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    UT_TypedError ReadChildren(Storage&) override { return UT_TypedError::Ok(); }
    UT_TypedError WriteChildren(Storage&, bool) override { return UT_TypedError::Ok(); }
    // How a record older than 1.0 gives its text; set by whoever reads the story.
    void SetStoredTextUse(StoredTextUse use) { storedTextUse_ = use; }

    // Content.
    UT_TypedError SetText(std::unique_ptr<Text> text) override;
    UT_TypedError SetText(Text& text) override;
    UT_TypedError SetImage(std::unique_ptr<Image> image) override;
    UT_TypedError SetImageFile(const FileName& file) override;
    Text* GetText() const override { return flowText_.GetText(); }
    std::unique_ptr<Text> DetachText() override;
    void GetImageFileName(FileName& name) const override { flowText_.GetImageFileName(name); }
    void TakeImageFileName(FileName& name) override;
    Image* GetImage() const override { return flowText_.GetImage(); }
    std::unique_ptr<Image> TakeImage() override;
    bool HasContent() const override { return HasText() || HasImage(); }
    bool HasText() const override { return GetText() != nullptr; }
    bool HasImage() const override { return GetImage() != nullptr; }
    const FlowText& Content() const { return flowText_; }
    FlowText& Content() { return flowText_; }
    // When the other story has content and both want it: its text, then its image, move into
    // this one; the image stays when the text could not be set.
    [[nodiscard]] UT_TypedError TakeOverContentFrom(ArticleFlowEntry& other);

    // Pairs.
    UT_TypedError AddFlowPair(SetRef& page, std::string_view pageFlowName,
                              int32_t position) override;
    bool IsPlaced() const override { return pairs_.AnyHasFilledFlow(); }
    bool RunsThroughTextFrames() const override { return pairs_.AnyFlowStartsWithTextFrame(); }
    bool RunsThroughImageFrames() const override { return pairs_.AnyFlowStartsWithImageFrame(); }
    // A pair of the new page with the page-flow name of the first pair of the old page, right
    // after it; nothing when no pair names the old page.
    [[nodiscard]] UT_TypedError InsertPairAfterPage(const SetRef& oldPage, SetRef& newPage);
    // Removes the first pair of the page and tells what it was; success with no record when no
    // pair names the page.
    [[nodiscard]] UT_TypedError RemovePairOfPage(const SetRef& page,
                                                 std::unique_ptr<FlowLinkRecord>& record);
    const ListFlowPairs& Pairs() const { return pairs_; }
    ListFlowPairs& Pairs() { return pairs_; }

    // Layout.
    UT_TypedError Relayout() override;
    void SetLayoutPending(int32_t pending) override { layoutPending_ = pending; }
    int32_t GetLayoutPending() const override { return layoutPending_; }
    int32_t FrameNumberOf(const FrameItem& frame) const override;
    FlowSegment* CurrentSegment() const { return layout_.CurrentSegment(); }
    // What the last layout came to: text left over, pages added.
    const FlowLayoutReport& LastLayout() const { return layout_.LastReport(); }
    // The frames of the chain as the engines and the text browser walk them.
    FlowFrameSource& FrameSource() const { return Layout(); }
    // A walk over the whole chain of frames, from before the first, also when the story lays out
    // frame by frame.
    std::unique_ptr<ArticleFlowFrameIterator> NewChainIterator() const;
    // Every page flow of the chain names this story as the one running through it.
    void AdoptPageFlows() { Layout().AdoptPageFlows(this); }

    // FlowChain: the pairs' page flows, and a page added through the section of the last pair's
    // page (when that section adds pages).
    size_t PairCount() const override { return pairs_.Count(); }
    PageFlowEntry* ResolvePair(size_t index) const override;
    PageFlowEntry* AddPageAfterLastPair() override;

    // Switches.
    int32_t SetAutoAddPages(int32_t on) override { return std::exchange(autoAddPages_, on); }
    int32_t GetAutoAddPages() const override { return autoAddPages_; }
    int32_t SetTakeOverContent(int32_t on) override { return std::exchange(takeOverContent_, on); }
    int32_t GetTakeOverContent() const override { return takeOverContent_; }
    int32_t SetFramewise(int32_t on) override { return std::exchange(framewise_, on); }
    int32_t GetFramewise() const override { return framewise_; }

    // Styles.
    VirtualRef<StyleTable> GetStyleTable() override;
    const Style* FindStyle(std::string_view name) const override;
    UT_TypedError AddStyle(std::unique_ptr<Style> style) override;
    StyleTable* StyleTablePointer() const { return styleTable_.Get(); }
    // The story's table falls back on `parent` (the book's table).
    [[nodiscard]] UT_TypedError LinkStyleTable(StyleTable* parent);
    UT_TypedError RelinkStyleListener(StyleTable* itemTable) override;

    // Names.
    const std::string& NameRef() const override { return name_; }
    UT_TypedError SetName(std::string_view name) override;
    UT_TypedError GetName(std::string& name) const override;
    UT_TypedError SetTag(std::string_view tag) override;
    UT_TypedError GetTag(std::string& tag) const override;

    // Equal names (exact), labels, pairs and switches; content, tag and styles are not compared.
    bool IsEqualTo(const ArticleFlowEntry& other) const;
    // 1000 when both stories are placed and have the same name, else 0.
    int32_t MatchScore(const ArticleFlowEntry& other) const;

private:
    // The layout's operations (ArticleFlowLayout.cpp).
    // The switches go to the layout before it is used.
    ArticleFlowLayout& Layout() const;
    // Clears the text frames, lays the text out through them and clears layoutPending.
    UT_TypedError LayOutText(Text* text);
    UT_TypedError PlaceImage(Image* image);
    void ClearTextFrames();
    void AttachTextToPageFlows();
    void PrepareText(Text& text);

    UT_TypedError ReadOldText(coll::BinaryInStream& in);
    UT_TypedError ReadSwitches(coll::BinaryInStream& in);

    std::string name_;
    FlowText flowText_;
    ListFlowPairs pairs_{this};
    VirtualInlineRef<StyleTable> styleTable_;
    int32_t autoAddPages_ = 0;
    int32_t takeOverContent_ = 0;
    int32_t framewise_ = 0;
    std::string tag_;
    int32_t layoutPending_ = 0;
    mutable ArticleFlowLayout layout_{*this};
    StoredTextUse storedTextUse_ = StoredTextUse::Keep;
};

// The story behind the interface a page flow or a frame hands out: every story is an entry.
inline ArticleFlowEntry* AsArticleFlowEntry(ArticleFlowEntryInterface* story) {
    return static_cast<ArticleFlowEntry*>(story);
}
