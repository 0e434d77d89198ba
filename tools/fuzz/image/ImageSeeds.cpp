// Writes seeds for the image fuzz target, as the program stores images: one image for each file
// of the target's files/ folder (each with the handler kind of its extension) and one image of a
// metafile source (and the source alone), all naming their files below the search root, where
// the target finds its own copies.
//   image_seeds FILES-FOLDER CORPUS-FOLDER

#include "Collections/MemoryStreamBuf.h"
#include "Graphic/Image.h"
#include "Graphic/ImageHandlers.h"
#include "Graphic/MetafileSource.h"
#include "Shape/Shape.h"
#include "Utility/UT_StringList.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

bool WriteSeed(Image& image, const fs::path& path) {
    coll::MemoryBinaryStream out;
    if (const UT_TypedError status = image.WriteVersioned(out); !status.IsOk()) {
        std::fprintf(stderr, "%s: %x\n", path.c_str(), static_cast<unsigned>(status.GetType()));
        return false;
    }
    std::ofstream(path, std::ios::binary) << out.Data();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: image_seeds FILES-FOLDER CORPUS-FOLDER\n");
        return 2;
    }
    RegisterShapeKinds();
    RegisterImageHandlerKinds();
    const fs::path files = fs::canonical(argv[1]);
    const fs::path corpus = argv[2];
    UT_StringList roots;
    if (!roots.Append(files.string()).IsOk()) {
        return 1;
    }
    SetSearchRoots(roots);
    for (const auto& entry : fs::directory_iterator(files)) {
        Image image{FileName(entry.path().string())};
        image.SetName(entry.path().filename().string());
        if (!WriteSeed(image, corpus / ("image-of-" + entry.path().filename().string() + ".bin"))) {
            return 1;
        }
    }
    // A source is stored in an element of its own, which the image's handle names.
    auto* source = new MetafileSource(FileName((files / "a.wmf").string()));
    source->SetFileNameAndId(FileName((files / "book.qmk").string() + "/Sources/1", 1), 1);
    Image image(source);
    coll::MemoryBinaryStream alone;
    if (!source->WriteVersioned(alone).IsOk()) {
        return 1;
    }
    std::ofstream(corpus / "metafile-source.bin", std::ios::binary) << alone.Data();
    return WriteSeed(image, corpus / "image-of-a-metafile-source.bin") ? 0 : 1;
}
