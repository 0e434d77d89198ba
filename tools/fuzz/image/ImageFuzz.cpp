// Reads arbitrary bytes as the stored forms of images: an image link, an image of every stored
// version (with its handler handle, and an image source handler's handle to its source), a
// metafile source, and, from the first 588 bytes, an image description record as the clipboard
// hands it over. Whatever reads must write again and read back equal.
//
// The handlers are the program's own, so the files a stored image names are really opened,
// measured and drawn: metafiles through their source (and rendered into bitmaps), raster and
// Photo CD files by the engine, documents by their header, clip art by loading it. The target
// copies a small file of each kind (files/) into a folder of its own, makes that folder the only
// search root and the place for temporary files, and lets no handler open a path outside it.

#include "Collections/MemoryStreamBuf.h"
#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Graphic/ImageFileHandler.h"
#include "Graphic/ImageHandlers.h"
#include "Graphic/ImageLink.h"
#include "Graphic/MetafileSource.h"
#include "Graphic/RecordingPageRenderer.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Shape/ShapeKinds.h"
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_StringList.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder the target makes; every file a handler opens lies directly in it.
std::string& Folder() {
    static std::string folder;
    return folder;
}

bool InsideFolder(const std::string& path) {
    const std::string normal = fs::path(path).lexically_normal().string();
    return normal.size() > Folder().size() + 1 && normal.starts_with(Folder() + "/");
}

void RemoveFolder() {
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
}

void MakeFolder() {
    std::string pattern = (fs::temp_directory_path() / "qmimagefuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    Folder() = fs::canonical(pattern).string();
    std::atexit(RemoveFolder);
    for (const auto& entry : fs::directory_iterator(QM_IMAGE_FUZZ_FILES)) {
        fs::copy_file(entry.path(), Folder() / entry.path().filename());
    }
    UT_StringList roots;
    if (!roots.Append(Folder()).IsOk()) {
        std::abort();
    }
    SetSearchRoots(roots);
    setenv("TMPDIR", Folder().c_str(), 1);
    SetImageFileGate(InsideFolder);
}

void Register() {
    RegisterShapeKinds();
    RegisterImageHandlerKinds();
    // The program registers no creator for metafile sources (their handlers remake them); with
    // one, a stored handle to a metafile source is read by the source itself.
    (void)UT_FactoryTable<ImageSource>::Shared().SetCreator(
        MetafileSource::kTypeCode,
        [](int32_t) -> std::unique_ptr<ImageSource> { return std::make_unique<MetafileSource>(); });
    MakeFolder();
}

// Written into a memory stream, or nothing when the object cannot be stored there.
std::optional<std::string> Written(Persistent& object) {
    coll::MemoryBinaryStream out;
    const UT_TypedError status = object.WriteVersioned(out);
    // A handle to a target that was never registered (the metafile source a copied metafile
    // handler shares) cannot be stored outside a book, which registers its objects as it saves.
    if (status == PersistentStorageError(PersistentStorageError::UnregisteredTarget)) {
        return std::nullopt;
    }
    if (!status.IsOk()) {
        std::abort();
    }
    return out.Data();
}

void ReadBack(const std::string& bytes, Persistent& back) {
    coll::MemoryBinaryStream in(bytes);
    if (!back.ReadVersioned(in).IsOk()) {
        std::abort();
    }
}

// A file name read back is held below the search roots, as ResolveUnderSearchRoots holds the
// name written.
bool ReadBackAs(const FileName& written, const FileName& read) {
    FileName expected;
    (void)ResolveUnderSearchRoots(written, expected);
    std::string expectedPath;
    std::string readPath;
    expected.StoredPath(expectedPath);
    read.StoredPath(readPath);
    return expectedPath == readPath && expected.IsRelative() == read.IsRelative();
}

// Compared by value, not by bytes: a stored rectangle whose corners lie within the geometry
// tolerance of each other may come back with them swapped.
void CheckRoundTrip(Image& image) {
    const std::optional<std::string> bytes = Written(image);
    if (!bytes) {
        return;
    }
    Image back;
    ReadBack(*bytes, back);
    const ImageFileHandler* mine = image.Handler();
    const ImageFileHandler* theirs = back.Handler();
    if (back.Name() != image.Name() || !back.Link().Equal(image.Link()) ||
        (mine == nullptr) != (theirs == nullptr) ||
        (mine != nullptr && (mine->TypeId() != theirs->TypeId() ||
                             !ReadBackAs(mine->GetImageFileName(), theirs->GetImageFileName())))) {
        std::abort();
    }
}

// Measures and draws the image through its handler, twice so that a rendering is reused. The
// picture is drawn 20 mm square from its own natural size at two pixels a millimetre, so that
// a source renders into a bitmap of 40 pixels whatever size the input claims.
void Exercise(Image& image) {
    (void)image.Width();
    (void)image.Height();
    ImageDescription info;
    (void)image.Info(info);
    ImageFileHandler* handler = image.Handler();
    if (handler == nullptr) {
        return;
    }
    int32_t a = 0, b = 0;
    double width = 0.0, height = 0.0;
    (void)handler->GetInfo(a, b, width, height);
    if (!(width > 1.0 && height > 1.0 && std::isfinite(width) && std::isfinite(height))) {
        width = height = 20000.0;
    }
    const RectangleShape drawn(0.0, 0.0, 20000.0, 20000.0);
    const RectangleShape imageRect(0.0, 0.0, width, height);
    RecordingPageRenderer renderer;
    renderer.pixelsPerMillimetre = 2.0;
    for (int pass = 0; pass < 2; ++pass) {
        (void)image.Draw(drawn, imageRect, &drawn, renderer, nullptr);
    }
}

void ReadLink(std::string_view bytes) {
    coll::MemoryBinaryStream in(bytes);
    ImageLink link;
    if (!link.ReadVersioned(in).IsOk()) {
        return;
    }
    const std::optional<std::string> written = Written(link);
    ImageLink back;
    if (written) {
        ReadBack(*written, back);
    }
    if (!written || !back.Equal(link) || !ImageLink(link).Equal(link)) {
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
    // After the checks: a drawn metafile handler names its bitmap until it is stored again.
    Exercise(image);
    Exercise(copy);
}

// A metafile source as its own stream stores it (a book keeps it in an element of its own): it
// loads the metafile it names, then is measured and drawn as the picture of an image.
void ReadMetafileSource(std::string_view bytes) {
    coll::MemoryBinaryStream in(bytes);
    auto source = std::make_unique<MetafileSource>();
    if (!source->ReadVersioned(in).IsOk()) {
        return;
    }
    const std::optional<std::string> written = Written(*source);
    MetafileSource back;
    if (written) {
        ReadBack(*written, back);
    }
    if (!written || !FileNameEqual(back.MetafileName(), source->MetafileName())) {
        std::abort();
    }
    Image image(source.release());
    Exercise(image);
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
    Exercise(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (Register(), true);
    (void)registered;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadLink(bytes);
    ReadImage(bytes);
    ReadMetafileSource(bytes);
    ReadDescription(bytes);
    return 0;
}
