#include "Graphic/ImageFileHandler.h"

#include "FileStorage/FileNameRecord.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Utility/UT_Paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

ImageFileHandler::ImageFileHandler(const ImageFileHandler& source, UT_ReferenceResolver& resolver)
    : ImageFileHandler(source) {
    RecordCopyOf(source, resolver);
}

// A picture that no search root holds leaves the book readable: its name is kept below the roots
// and the picture shows as missing until the file appears there.
UT_TypedError ImageFileHandler::Read(coll::BinaryInStream& in) {
    FileName stored;
    ReadFileName(in, stored);
    if (in.Good()) {
        (void)ResolveUnderSearchRoots(stored, fileName_);
    }
    return UT_TypedError::Ok();
}

UT_TypedError ImageFileHandler::Write(coll::BinaryOutStream& out, bool) {
    WriteFileName(out, fileName_);
    return UT_TypedError::Ok();
}

namespace {

ImageFileGate imageFileGate = nullptr;

} // namespace

void SetImageFileGate(ImageFileGate gate) {
    imageFileGate = gate;
}

bool MayOpenImageFile(const std::string& path) {
    return imageFileGate == nullptr || imageFileGate(path);
}

// The kind follows the name as stored: a name held below the search roots keeps its extension
// while no root holds the file yet.
ImageHandlerType ImageHandlerTypeFor(const FileName& file) {
    std::string stored, folder, name, extension;
    file.StoredPath(stored);
    SplitPath(stored, folder, name, extension);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension.empty()) {
        return ImageHandlerType::Generic;
    }
    static constexpr std::array<std::pair<std::string_view, ImageHandlerType>, 6> kByExtension{{
        {".rdd", ImageHandlerType::RdDocument},
        {".rdc", ImageHandlerType::ClipArt},
        {".cwp", ImageHandlerType::Cwp},
        {".pcd", ImageHandlerType::PhotoCd},
        {".wmf", ImageHandlerType::CachedMetafile},
        {".lv", ImageHandlerType::Lv},
    }};
    for (const auto& [known, type] : kByExtension) {
        if (extension == known) {
            return type;
        }
    }
    return ImageHandlerType::Raster;
}
