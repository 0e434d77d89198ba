#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ArticleFlowEntry;
class BookHost;
class Page;
class Text;
class ThumbnailImage;

// Steps, in a circle, through the stories of a book that can take new content: those that run
// through text frames (ArticleTextIterator) or through image frames (ArticleImageIterator), in
// the order their page flows first appear page by page. It answers what the browsers show of the
// current story: its tag, its name, its section's name and the page it is on.
//
// Stories are collected when the iterator is made and kept by pointer without counting: the
// iterator is valid only while the book does not change.
class ArticleFlowEntryIterator {
public:
    enum class Mode { Text = 0, Image = 1 };
    static constexpr const char* kNoDescription = "No description available";

    // Collects from every page; the current story is the start story when it is shown on the
    // start page (1-based), else the start page's first story, else the first one collected.
    ArticleFlowEntryIterator(BookHost& workspace, Mode mode, int32_t startPage,
                             const ArticleFlowEntry* start, bool takeOverOnly);
    virtual ~ArticleFlowEntryIterator() = default;

    // The next story, the first after the last; false when none was collected.
    bool Advance();
    ArticleFlowEntry* GetCurrent() const { return current_; }
    // The story becomes current when it was collected; false (nothing changes) for null, the
    // current story, or one not collected.
    bool MoveTo(const ArticleFlowEntry* flow);
    bool Contains(const ArticleFlowEntry* flow) const;
    // The current story's tag; "No description available" and false without a current story or
    // with an empty tag.
    bool GetDescription(std::string& description) const;
    uint32_t GetCount() const { return static_cast<uint32_t>(stories_.size()); }
    // 1-based; 0 without a current story.
    uint32_t GetPosition() const { return position_; }
    int32_t GetPageIndex() const { return pageIndex_; }
    // The thumbnail of the frame the page at the page index shows; null without pages.
    ThumbnailImage* GetCurrentPageThumbnail() const;
    // The book's title.
    void GetWorkspaceName(std::string& name) const;
    bool GetCurrentName(std::string& name) const;
    // The name of the placed section one of whose articles holds the current story.
    bool GetCurrentSectionName(std::string& name) const;

private:
    Page* PageAt(int32_t number) const;
    bool Qualifies(const ArticleFlowEntry& flow) const;
    bool IsShownOn(const ArticleFlowEntry& flow, int32_t pageNumber) const;
    // The first page showing the story; 1 when none does.
    int32_t PageIndexOf(const ArticleFlowEntry& flow) const;
    void Collect(int32_t startPage, const ArticleFlowEntry* start);
    void MakeCurrent(size_t index);

    BookHost& workspace_;
    std::vector<ArticleFlowEntry*> stories_;
    ArticleFlowEntry* current_ = nullptr;
    int32_t pageIndex_;
    Mode mode_;
    uint32_t position_ = 0;
    bool takeOverOnly_;
};

class ArticleTextIterator final : public ArticleFlowEntryIterator {
public:
    ArticleTextIterator(BookHost& workspace, int32_t startPage, const ArticleFlowEntry* start,
                        bool takeOverOnly)
        : ArticleFlowEntryIterator(workspace, Mode::Text, startPage, start, takeOverOnly) {}

    // The current story's text; null without a current story or when it has no text.
    Text* GetCurrentText() const;
};

class ArticleImageIterator final : public ArticleFlowEntryIterator {
public:
    ArticleImageIterator(BookHost& workspace, int32_t startPage, const ArticleFlowEntry* start,
                         bool takeOverOnly)
        : ArticleFlowEntryIterator(workspace, Mode::Image, startPage, start, takeOverOnly) {}
};
