#pragma once

#include "Graphic/ImageSource.h"
#include "Utility/UT_IntRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CfStorage;
class WU_Dib;

// The storage of an embedded object exactly as the book file held it: its streams with their
// bytes and its storages, each with its name, in the order the file lists them. Nothing here
// interprets it; the book writes it back as it came.
struct EmbeddedStorage {
    struct Stream {
        std::u16string name;
        std::vector<uint8_t> bytes;
    };
    struct Child;
    std::vector<Stream> streams;
    std::vector<Child> storages;

    friend bool operator==(const EmbeddedStorage&, const EmbeddedStorage&);
};
struct EmbeddedStorage::Child {
    std::u16string name;
    EmbeddedStorage storage;
    friend bool operator==(const Child&, const Child&) = default;
};

// Reads a whole storage into memory; false when any element of it cannot be read.
[[nodiscard]] bool ReadEmbeddedStorage(CfStorage& from, EmbeddedStorage& out);
// Writes every stream and storage of `storage` into `into`, replacing elements of those names.
[[nodiscard]] bool WriteEmbeddedStorage(CfStorage& into, const EmbeddedStorage& storage);

// An object of another program kept in a book: the picture of an image frame whose image names
// it as an image source of kind 1 under the file name "\ole" and its id. No program here can
// open or edit it; the book keeps its storage unchanged from load to save, and it is drawn as the
// picture the other program cached in its storage (a device-independent bitmap), or as a
// placeholder when there is none we can read.
//
// Every object alive is on one process-wide list (LiveObjects), so that the document in use can
// take over the objects that outlive the book they came with.
class EmbeddedObject : public ImageSource {
public:
    static constexpr int32_t kTypeCode = 1;
    // The name every embedded object is registered under.
    static const FileName& RegistryName();

    // A blank object: no storage, empty rectangle, changed, valid.
    EmbeddedObject();
    EmbeddedObject(EmbeddedStorage storage, const UT_IntRect& rect);
    // A fresh object with the other's storage, rectangle and flags, recorded in the resolver as
    // its copy.
    EmbeddedObject(const EmbeddedObject& other, UT_ReferenceResolver& resolver);
    ~EmbeddedObject() override;

    std::string_view TypeName() const override { return "EmbeddedObject"; }
    std::unique_ptr<ImageSource> Clone(UT_ReferenceResolver& resolver) const override;
    int32_t TypeCode() const override { return kTypeCode; }
    // Points, rounded from the micrometres.
    int32_t WholeWidth() const override;
    int32_t WholeHeight() const override;
    // The extent the cached picture gives (hundredths of a millimetre) in micrometres; 0 without
    // one.
    double Width() const override { return extentWidth_ * 10.0; }
    double Height() const override { return extentHeight_ * 10.0; }
    // The cached picture (or the placeholder) stretched over a white bitmap of that size,
    // written as a 24-bit bitmap file at that resolution. The changed flag goes down whatever
    // the outcome; false when no file was written (a size or resolution out of range, a file
    // that cannot be written, no memory).
    [[nodiscard]] bool RenderToFile(const std::string& path, int32_t pixelsWide, int32_t pixelsHigh,
                                    float xPixelsPerInch, float yPixelsPerInch) override;
    int32_t HasChanged() const override { return changed_ ? 1 : 0; }
    void* EmbeddedItem() const override { return const_cast<EmbeddedObject*>(this); }

    const EmbeddedStorage& Storage() const { return *storage_; }
    // What the book file held for the object: its storage and rectangle.
    void SetStored(EmbeddedStorage storage, const UT_IntRect& rect);
    // A blank object has no storage of its own: it stands for a reference whose object the
    // book did not hold.
    bool IsBlank() const { return storage_->streams.empty() && storage_->storages.empty(); }
    bool HasCachedPicture() const;

    // Where the object sits, in the logical units of the page view that shows it.
    const UT_IntRect& GetItemRect() const { return rect_; }
    // A different rectangle raises the changed flag; the same one leaves it as it is.
    void SetItemRect(const UT_IntRect& rect);
    bool IsChanged() const { return changed_; }
    void MarkChanged() { changed_ = true; }
    // Set when the object was stored in a form that cannot be read; such an object is dropped
    // before the book is saved.
    bool IsInvalid() const { return invalid_; }
    void MarkInvalid() { invalid_ = true; }

    // Every embedded object alive, oldest first.
    static const std::vector<EmbeddedObject*>& LiveObjects();
    // The place of the object on that list, -1 when it is not there.
    static int32_t LiveIndexOf(const EmbeddedObject* object);

private:
    void TakeStorage(std::shared_ptr<const EmbeddedStorage> storage);

    // Shared with copies: the stored bytes never change once read.
    std::shared_ptr<const EmbeddedStorage> storage_;
    std::shared_ptr<WU_Dib> picture_;
    int32_t extentWidth_ = 0;
    int32_t extentHeight_ = 0;
    UT_IntRect rect_{};
    bool changed_ = true;
    bool invalid_ = false;
};

// Enters the embedded-object kind in the image-source factory unless a kind of that number is
// there already (the application registers its own, which its views know).
void RegisterEmbeddedObjectKind();

// The cached picture of an object's presentation stream: the extent (hundredths of a
// millimetre) and, for a device-independent bitmap, the bitmap. False when the stream is not a
// presentation we read; then nothing is set.
[[nodiscard]] bool ReadCachedPicture(const std::vector<uint8_t>& presentation, int32_t& width,
                                     int32_t& height, std::shared_ptr<WU_Dib>& picture);
