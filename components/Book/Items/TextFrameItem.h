#pragma once

#include "Book/Items/FontDescription.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "Text/TextRange.h"

// A frame that shows a stretch of its story's text. The text belongs to the article flow the
// frame reaches through its page flow; the frame keeps only the range the last layout laid
// into it (invalid while it shows nothing) and a font description. Drawing draws the laid-out
// lines of the range; a frame never typesets.
//
// Contents stored after the shape: the font description, then (from 1.2 on) the range.
class TextFrameItem : public FrameItem, public virtual TextFrameItemInterface {
public:
    static constexpr int32_t kKind = 1;

    TextFrameItem() = default;
    // The range is not copied: a copy shows nothing until its own layout.
    TextFrameItem(const TextFrameItem& source, UT_ReferenceResolver& context);

    // TextFrameItemInterface
    bool ContainsPosition(const TextPosition& position) const override {
        return textRange_.Contains(position);
    }
    TextPosition& GetStartPosition() override { return textRange_.Start(); }
    TextRange& GetTextRange() override { return textRange_; }
    UT_TypedError SetFontDescription(const FontDescription& font) override;
    void GetFontDescription(FontDescription& out) const override { out = fontDescription_; }

    // PageItemInterface
    int32_t GetKind() const override { return kKind; }
    bool IsTextFrame() const override { return true; }
    // Hands the text to the frame's story; without one a plain failure (type 1), and the
    // caller keeps its text.
    UT_TypedError TextFrameRequest(Text& text) override;
    UT_TypedError Accept(PageItemVisitor& visitor) override;

    // PageItem hooks
    void ClearContents() override;
    // Same kind, equal shapes and equal font descriptions; ranges and page flows take no part.
    bool IsEqual(const PageItem& other) const override;
    bool Visit(ItemHierarchyVisitor& visitor) override;

    // Frame hooks
    void Relayout() override;
    bool HoldsText() const override { return true; }
    std::unique_ptr<FrameItem> CloneFrame(UT_ReferenceResolver& context) const override;
    UT_TypedError ReadFrameContents(coll::BinaryInStream& in) override;
    UT_TypedError WriteFrameContents(coll::BinaryOutStream& out, bool inPlace) override;
    // Leaving a page flow drops the range of the old story.
    int32_t PageFlowChanged(int32_t changed) override;
    UT_TypedError RenderFrameContents(PageRenderer& renderer) override;

private:
    TextRange textRange_;
    FontDescription fontDescription_;
};
