/*
 * Reads, writes and deep-copies a label with an optional image and an optional text, each owned
 * through a unique pointer. Read works on locals and moves them into the members only after the
 * last part was read, so a failing record leaves the held content as it was. Write puts out the
 * flagged form that Read expects from version 1.3 on, in the same order, image before text.
 */
#include "Book/Articles/FlowText.h"

#include "Book/BookStreamStatus.h"
#include "FileStorage/FileNameRecord.h"
#include "Graphic/Image.h"
#include "Text/Text.h"
#include "Utility/UT_StreamHelpers.h"

namespace {

// A flag word, then the object versioned when the flag is set.
template <class T>
UT_TypedError ReadHeld(coll::BinaryInStream& in, std::unique_ptr<T>& held) {
    int32_t flag = 0;
    in.Get(flag);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    if (flag == 0) {
        return UT_TypedError::Ok();
    }
    // If the versioned read fails, held still points to the object it was filling, so a caller
    // must look at the status before keeping it.
    held = std::make_unique<T>();
    return held->ReadVersioned(in);
}

template <class T>
UT_TypedError WriteHeld(coll::BinaryOutStream& out, T* held, bool inPlace) {
    out.Put(int32_t{held != nullptr ? 1 : 0});
    return held != nullptr ? held->WriteVersioned(out, inPlace) : BookStreamStatus(out);
}

// The image an older record names by its file; none for the empty name.
UT_TypedError ReadImageFile(coll::BinaryInStream& in, bool fullForm,
                            std::unique_ptr<Image>& image) {
    FileName name;
    if (fullForm) {
        ReadFileName(in, name);
    } else {
        ReadFileNameParts(in, name);
    }
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    if (!name.IsEmpty()) {
        FileName found;
        (void)ResolveUnderSearchRoots(name, found);
        image = std::make_unique<Image>(found);
    }
    return UT_TypedError::Ok();
}

// The object held before is deleted, unless it is the one handed in.
template <class T>
void Replace(std::unique_ptr<T>& held, std::unique_ptr<T> next) {
    // With the same address in both pointers, next would delete the object at the end of the call
    // while held still pointed to it; releasing it leaves held as the one owner.
    if (next.get() == held.get()) {
        (void)next.release();
    } else {
        held = std::move(next);
    }
}

} // namespace

FlowText::FlowText() = default;

FlowText::FlowText(const FlowText& source, UT_ReferenceResolver&)
    : PersistentComposite(source), label_(source.label_) {
    if (source.text_) {
        text_ = std::make_unique<Text>(*source.text_);
    }
    if (source.image_) {
        image_ = std::make_unique<Image>(*source.image_);
    }
}

// The image goes before the text.
FlowText::~FlowText() {
    // Explicit resets keep this order even if the members come to be declared in another one.
    image_.reset();
    text_.reset();
}

UT_TypedError FlowText::SetText(std::unique_ptr<Text> text) {
    Replace(text_, std::move(text));
    return UT_TypedError::Ok();
}

UT_TypedError FlowText::SetImage(std::unique_ptr<Image> image) {
    Replace(image_, std::move(image));
    return UT_TypedError::Ok();
}

void FlowText::GetImageFileName(FileName& name) const {
    name = ImageFileNameOf(image_.get());
}

UT_TypedError FlowText::Read(coll::BinaryInStream& in) {
    std::string label;
    ReadString(in, label);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    std::unique_ptr<Image> image;
    // A 1.3 record holds the image itself, a 1.2 record a file name in full form, and a 0.9 record
    // the file name in parts.
    UT_TypedError status =
        VersionAtLeast(1, 3) ? ReadHeld(in, image) : ReadImageFile(in, VersionAtLeast(1, 2), image);
    if (!status.IsOk()) {
        return status;
    }
    std::unique_ptr<Text> text;
    // For older records text stays null, and the move below then clears a text held before.
    if (VersionAtLeast(1, 0)) {
        status = ReadHeld(in, text);
        if (!status.IsOk()) {
            return status;
        }
    }
    label_ = std::move(label);
    image_ = std::move(image);
    text_ = std::move(text);
    return UT_TypedError::Ok();
}

UT_TypedError FlowText::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, label_);
    UT_TypedError status = WriteHeld(out, image_.get(), inPlace);
    if (!status.IsOk()) {
        return status;
    }
    return WriteHeld(out, text_.get(), inPlace);
}

FileName ImageFileNameOf(Image* image) {
    if (image == nullptr) {
        return FileName();
    }
    (void)image->EnsureLoaded();
    // The load status is dropped; what counts is whether a handler is there afterwards.
    const ImageFileHandler* handler = image->ActiveHandler();
    return handler != nullptr ? handler->GetImageFileName() : FileName();
}
