#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <string_view>

class FileName;
class FrameItem;
class Style;
class StyleTable;
class Text;

// An article flow: the text or image of a story, laid out through the frames of its page
// flows. Only what the frames ask of a flow is declared here.
class ArticleFlowEntry {
public:
    // The style of that name in the flow's style table; null when it has none.
    virtual const Style* FindStyle(std::string_view name) const = 0;
    // Makes the flow's table search `itemTable` (a frame's own table) first; with null, the
    // flow's table is only unlinked from whatever it searched before.
    [[nodiscard]] virtual UT_TypedError RelinkStyleListener(StyleTable* itemTable) = 0;
    // Lays the flow's content out again through its frames.
    [[nodiscard]] virtual UT_TypedError Relayout() = 0;
    // The frame's place in the chain when the flow lays out frame by frame; 0 otherwise.
    virtual int32_t FrameNumberOf(const FrameItem& frame) const = 0;
    // The flow takes the text's contents as its own, lays them out and keeps them.
    [[nodiscard]] virtual UT_TypedError SetText(Text& text) = 0;
    // The flow makes an image of the file, places it into its image frames and keeps it.
    [[nodiscard]] virtual UT_TypedError SetImageFile(const FileName& file) = 0;
    // The next layout runs the content through the frames again (a frame's shape changed).
    virtual void SetLayoutPending() = 0;

protected:
    ~ArticleFlowEntry() = default;
};
