#pragma once

#include "PersistentStorage/PersistentRef.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FileName;
class FrameItem;
class Image;
class SetRef;
class Style;
class StyleTable;
class Text;

// What the user interface, the frames and the articles ask of a story (ArticleFlowEntry, with
// the articles). It stands with the items because the frames are built below the stories and
// reach the story they show through it alone.
class ArticleFlowEntryInterface {
public:
    virtual ~ArticleFlowEntryInterface() = default;

    // Content. The story owns what it is given and keeps what it hands out by pointer.
    [[nodiscard]] virtual UT_TypedError SetText(std::unique_ptr<Text> text) = 0;
    // A frame's request: the story takes a copy of the text's contents as its own.
    [[nodiscard]] virtual UT_TypedError SetText(Text& text) = 0;
    [[nodiscard]] virtual UT_TypedError SetImage(std::unique_ptr<Image> image) = 0;
    // The story makes an image of the file, places it into its image frames and keeps it.
    [[nodiscard]] virtual UT_TypedError SetImageFile(const FileName& file) = 0;
    virtual Text* GetText() const = 0;
    virtual std::unique_ptr<Text> DetachText() = 0;
    // The image's preview file name when it has a preview, else its own; empty without image.
    virtual void GetImageFileName(FileName& name) const = 0;
    // As GetImageFileName, of the image taken out of the story (and deleted).
    virtual void TakeImageFileName(FileName& name) = 0;
    virtual Image* GetImage() const = 0;
    virtual std::unique_ptr<Image> TakeImage() = 0;
    virtual bool HasContent() const = 0;
    virtual bool HasText() const = 0;
    virtual bool HasImage() const = 0;

    // The chain of pages: a pair of the page and the page flow's name at the 1-based position
    // (-1 or past the end appends); an equal pair already there is kept instead.
    [[nodiscard]] virtual UT_TypedError AddFlowPair(SetRef& page, std::string_view pageFlowName,
                                                    int32_t position) = 0;
    // True when a page of the chain holds a page flow of its pair's name with a frame in it.
    virtual bool IsPlaced() const = 0;
    // True when the first frame of a page flow of the chain is a text (image) frame.
    virtual bool RunsThroughTextFrames() const = 0;
    virtual bool RunsThroughImageFrames() const = 0;

    // Layout.
    // Lays the content out again through the frames.
    [[nodiscard]] virtual UT_TypedError Relayout() = 0;
    // Nonzero: the next pending layout runs the content through the frames again.
    virtual void SetLayoutPending(int32_t pending) = 0;
    virtual int32_t GetLayoutPending() const = 0;
    // The frame's place in the chain when the story lays out frame by frame; 0 otherwise.
    virtual int32_t FrameNumberOf(const FrameItem& frame) const = 0;

    // Switches; each setter answers the value before.
    virtual int32_t SetAutoAddPages(int32_t on) = 0;
    virtual int32_t GetAutoAddPages() const = 0;
    virtual int32_t SetTakeOverContent(int32_t on) = 0;
    virtual int32_t GetTakeOverContent() const = 0;
    virtual int32_t SetFramewise(int32_t on) = 0;
    virtual int32_t GetFramewise() const = 0;

    // Styles: the story's own table, which falls back on the book's.
    virtual VirtualRef<StyleTable> GetStyleTable() = 0;
    // The style of that name in the story's table; null when it has none.
    virtual const Style* FindStyle(std::string_view name) const = 0;
    // Makes the story's table search `itemTable` (a frame's own table) first; with null, the
    // table the story searched first is only let go.
    [[nodiscard]] virtual UT_TypedError RelinkStyleListener(StyleTable* itemTable) = 0;
    // Replaces a style of the same name.
    [[nodiscard]] virtual UT_TypedError AddStyle(std::unique_ptr<Style> style) = 0;

    // Names. Renaming does not move the story to another key of its article.
    virtual const std::string& NameRef() const = 0;
    [[nodiscard]] virtual UT_TypedError SetName(std::string_view name) = 0;
    [[nodiscard]] virtual UT_TypedError GetName(std::string& name) const = 0;
    [[nodiscard]] virtual UT_TypedError SetTag(std::string_view tag) = 0;
    [[nodiscard]] virtual UT_TypedError GetTag(std::string& tag) const = 0;
};
