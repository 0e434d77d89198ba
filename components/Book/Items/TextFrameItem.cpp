/*
 * Ties a frame to a stretch of story text that it does not own. Requests for new text and for
 * layout go to the article flow that FindArticleFlow returns, looked up anew on each call and
 * tested for null before use. The frame's own state is the text range and the font description,
 * which are read and written together. Clearing the frame and leaving a page flow both end in
 * ClearContents, which empties the range but keeps the font.
 */
#include "Book/Items/TextFrameItem.h"

#include "Book/BookStreamStatus.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/PageItemVisitor.h"
#include "Collections/BinaryStream.h"
#include "Graphic/PageRenderer.h"

namespace {

// The plain failure of a request the frame cannot pass on.
constexpr int32_t kRequestRefused = 1;

} // namespace

TextFrameItem::TextFrameItem(const TextFrameItem& source, UT_ReferenceResolver& context)
    : FrameItem(source, context), fontDescription_(source.fontDescription_) {}

UT_TypedError TextFrameItem::SetFontDescription(const FontDescription& font) {
    fontDescription_ = font;
    return UT_TypedError::Ok();
}

UT_TypedError TextFrameItem::TextFrameRequest(Text& text) {
    ArticleFlowEntryInterface* flow = FindArticleFlow();
    return flow != nullptr ? flow->SetText(text) : UT_TypedError(kRequestRefused);
}

UT_TypedError TextFrameItem::Accept(PageItemVisitor& visitor) {
    (void)visitor.VisitTextFrame(*this);
    return UT_TypedError::Ok();
}

void TextFrameItem::ClearContents() {
    RefreshArticleStyles(StyleLink::WithoutOwnTable);
    textRange_.Start() = TextPosition();
    textRange_.End() = TextPosition();
}

bool TextFrameItem::IsEqual(const PageItem& other) const {
    const auto* text = dynamic_cast<const TextFrameItem*>(&other);
    // A derived class would pass the cast too, so the kind number is compared as well.
    return text != nullptr && other.GetKind() == kKind && ShapesEqual(*text) &&
           fontDescription_.Equals(text->fontDescription_);
}

bool TextFrameItem::Visit(ItemHierarchyVisitor& visitor) {
    return FrameItem::Visit(visitor) && visitor.VisitTextFrameItem(*this);
}

void TextFrameItem::Relayout() {
    if (ArticleFlowEntryInterface* flow = FindArticleFlow()) {
        (void)flow->Relayout();
    }
}

std::unique_ptr<FrameItem> TextFrameItem::CloneFrame(UT_ReferenceResolver& context) const {
    return std::make_unique<TextFrameItem>(*this, context);
}

UT_TypedError TextFrameItem::ReadFrameContents(coll::BinaryInStream& in) {
    FontDescription font;
    const UT_TypedError status = font.Read(in);
    if (!status.IsOk()) {
        return status;
    }
    // Both values are read into locals and assigned at the end, so a failed read leaves the frame
    // as it was. Below 1.2 the range stays default and still replaces the old one.
    TextRange range;
    if (VersionAtLeast(1, 2)) {
        ReadTextRange(in, range);
        if (!in.Good()) {
            return BookStreamStatus(in);
        }
    }
    fontDescription_ = font;
    textRange_ = range;
    return UT_TypedError::Ok();
}

UT_TypedError TextFrameItem::WriteFrameContents(coll::BinaryOutStream& out, bool) {
    const UT_TypedError status = fontDescription_.Write(out);
    if (!status.IsOk()) {
        return status;
    }
    WriteTextRange(out, textRange_);
    return BookStreamStatus(out);
}

int32_t TextFrameItem::PageFlowChanged(int32_t changed) {
    // Zero means no flow was left, as when a frame enters its first one, and the range stays.
    if (changed != 0) {
        ClearContents();
    }
    return changed;
}

UT_TypedError TextFrameItem::RenderFrameContents(PageRenderer& renderer) {
    if (const ArticleFlowEntryInterface* flow = FindArticleFlow()) {
        renderer.DrawTextRange(textRange_, flow->FrameNumberOf(*this));
    }
    return UT_TypedError::Ok();
}
