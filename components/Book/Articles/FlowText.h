#pragma once

#include "FileStorage/FileName.h"
#include "FileStorage/RegisteredObject.h"
#include "Graphic/Image.h"
#include "PersistentStorage/PersistentCollection.h"
#include "Text/Text.h"
#include "Utility/UT_ReferenceResolver.h"

#include <memory>
#include <string>
#include <string_view>

// The content of a story: its text and its image, either of which may be absent. The story
// reaches its content only through this holder, which owns both.
//
// Stored form (version 1.3): the label, a flag (int32) and the image versioned when there is
// one, a flag and the text versioned when there is one. Older forms: before 1.3 a file name
// (the three-string form before 1.2) stands for the image; before 1.0 there is no text here
// (the story's own record carries it). A record is taken only when it was read whole.
class FlowText : public PersistentComposite, public Registration<FlowText> {
public:
    FlowText();
    // A deep copy of text and image; the label is copied; the copy starts unregistered.
    FlowText(const FlowText& source, UT_ReferenceResolver& context);
    FlowText(const FlowText&) = delete;
    FlowText& operator=(const FlowText&) = delete;
    ~FlowText() override;

    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 3;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    UT_TypedError ReadChildren(Storage&) override { return UT_TypedError::Ok(); }
    UT_TypedError WriteChildren(Storage&, bool) override { return UT_TypedError::Ok(); }

    Text* GetText() const { return text_.get(); }
    Image* GetImage() const { return image_.get(); }
    std::unique_ptr<Text> TakeText() { return std::move(text_); }
    std::unique_ptr<Image> TakeImage() { return std::move(image_); }
    // The object held before is deleted; handing back the held object keeps it.
    [[nodiscard]] UT_TypedError SetText(std::unique_ptr<Text> text);
    [[nodiscard]] UT_TypedError SetImage(std::unique_ptr<Image> image);
    // The preview's file name when the image has a preview, else the image's own; empty
    // without an image.
    void GetImageFileName(FileName& name) const;

    const std::string& GetLabel() const { return label_; }
    void SetLabel(std::string_view label) { label_ = label; }

private:
    std::string label_;
    std::unique_ptr<Text> text_;
    std::unique_ptr<Image> image_;
};

// The image file name of an image, as GetImageFileName gives it; empty for none.
FileName ImageFileNameOf(Image* image);
