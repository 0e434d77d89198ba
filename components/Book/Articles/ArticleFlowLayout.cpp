// The story's operations that run its content through its frames. The layout itself (laying the
// text out frame after frame, placing the image, the frame iterator) is not built yet; until it
// is, these keep the content where the story holds it, and Relayout finds nothing to lay out.

#include "Book/Articles/ArticleFlowEntry.h"

#include "Graphic/Image.h"
#include "Text/Text.h"

UT_TypedError ArticleFlowEntry::SetText(std::unique_ptr<Text> text) {
    ClearTextFrames();
    const UT_TypedError status = flowText_.SetText(std::move(text));
    if (status.IsOk() && GetText() != nullptr) {
        PrepareText(*GetText());
    }
    return status;
}

UT_TypedError ArticleFlowEntry::SetText(Text& text) {
    return SetText(std::make_unique<Text>(text));
}

UT_TypedError ArticleFlowEntry::SetImage(std::unique_ptr<Image> image) {
    const UT_TypedError status = flowText_.SetImage(std::move(image));
    return status.IsOk() ? PlaceImage(GetImage()) : status;
}

UT_TypedError ArticleFlowEntry::SetImageFile(const FileName& file) {
    return SetImage(std::make_unique<Image>(file));
}

std::unique_ptr<Text> ArticleFlowEntry::DetachText() {
    ClearTextFrames();
    return flowText_.TakeText();
}

std::unique_ptr<Image> ArticleFlowEntry::TakeImage() {
    (void)PlaceImage(nullptr);
    return flowText_.TakeImage();
}

UT_TypedError ArticleFlowEntry::Relayout() {
    return LayOutText();
}

int32_t ArticleFlowEntry::FrameNumberOf(const FrameItem&) const {
    return 0;
}

// FIXME: the layout of stories fills the hooks below: LayOutText runs the text through the
// segments of the pairs' page flows; PlaceImage shows the image in the image frames;
// ClearTextFrames empties the text frames; AttachTextToPageFlows re-anchors the stored ranges of
// the text frames to the story's text; PrepareText readies a text against the style table.

UT_TypedError ArticleFlowEntry::LayOutText() {
    return UT_TypedError::Ok();
}

UT_TypedError ArticleFlowEntry::PlaceImage(Image*) {
    return UT_TypedError::Ok();
}

void ArticleFlowEntry::ClearTextFrames() {}

void ArticleFlowEntry::AttachTextToPageFlows() {}

void ArticleFlowEntry::PrepareText(Text&) {}
