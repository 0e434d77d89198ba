// Reads arbitrary bytes as the stored forms of images: an image link, an image of every stored
// version (with its handler handle), and, from the first 588 bytes, an image description record
// as the clipboard hands it over. Whatever reads must write again and read back equal.

#include "Collections/MemoryStreamBuf.h"
#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Graphic/ImageFileHandler.h"
#include "Graphic/ImageLink.h"
#include "Shape/ShapeKinds.h"
#include "Utility/UT_FactoryTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

namespace {

// A handler of any stored kind with only the base's stored file name, so that every kind number
// a book can hold is read.
class StoredKind : public ImageFileHandler {
public:
    explicit StoredKind(int32_t type) : type_(type) {}
    int32_t TypeId() const override { return type_; }
    std::unique_ptr<ImageFileHandler> Clone() const override {
        auto copy = std::make_unique<StoredKind>(type_);
        copy->SetImageFileName(GetImageFileName());
        return copy;
    }

private:
    int32_t type_;
};

void RegisterKinds() {
    RegisterShapeKinds();
    for (int32_t type = 0; type <= static_cast<int32_t>(ImageHandlerType::ClipArt); ++type) {
        (void)UT_FactoryTable<ImageFileHandler>::Shared().SetCreator(
            type, [](int32_t kind) -> std::unique_ptr<ImageFileHandler> {
                return std::make_unique<StoredKind>(kind);
            });
    }
}

template <class T>
T WrittenAndReadBack(T& object) {
    coll::MemoryBinaryStream out;
    if (!object.WriteVersioned(out).IsOk()) {
        std::abort();
    }
    coll::MemoryBinaryStream in(out.Data());
    T back;
    if (!back.ReadVersioned(in).IsOk()) {
        std::abort();
    }
    return back;
}

// Compared by value, not by bytes: a stored rectangle whose corners lie within the geometry
// tolerance of each other may come back with them swapped.
void CheckRoundTrip(Image& image) {
    Image back = WrittenAndReadBack(image);
    const ImageFileHandler* mine = image.Handler();
    const ImageFileHandler* theirs = back.Handler();
    if (back.Name() != image.Name() || !back.Link().Equal(image.Link()) ||
        (mine == nullptr) != (theirs == nullptr) ||
        (mine != nullptr &&
         (mine->TypeId() != theirs->TypeId() ||
          !FileNameEqual(mine->GetImageFileName(), theirs->GetImageFileName())))) {
        std::abort();
    }
}

void ReadLink(std::string_view bytes) {
    coll::MemoryBinaryStream in(bytes);
    ImageLink link;
    if (!link.ReadVersioned(in).IsOk()) {
        return;
    }
    if (!WrittenAndReadBack(link).Equal(link) || !ImageLink(link).Equal(link)) {
        std::abort();
    }
}

void ReadImage(std::string_view bytes) {
    coll::MemoryBinaryStream in(bytes);
    Image image;
    if (!image.ReadVersioned(in).IsOk()) {
        return;
    }
    CheckRoundTrip(image);
    Image copy(image);
    CheckRoundTrip(copy);
}

void ReadDescription(std::string_view bytes) {
    if (bytes.size() < ImageDescription::kSize) {
        return;
    }
    const auto record = std::as_bytes(std::span(bytes.data(), ImageDescription::kSize));
    ImageDescription description;
    if (!description.FromBytes(record).IsOk()) {
        return;
    }
    const ImageDescription::Bytes written = description.ToBytes();
    ImageDescription again;
    if (!again.FromBytes(written).IsOk() || again.ToBytes() != written) {
        std::abort();
    }
    Image image(description);
    ImageDescription info;
    if (image.Info(info) != 1) {
        std::abort();
    }
    CheckRoundTrip(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterKinds(), true);
    (void)registered;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadLink(bytes);
    ReadImage(bytes);
    ReadDescription(bytes);
    return 0;
}
