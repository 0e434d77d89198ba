// The handler factory's creators, one per type number.

#include "Graphic/ImageHandlers.h"
#include "Graphic/ImageSourceHandler.h"

#include "Utility/UT_FactoryTable.h"

namespace {

// The number passed in is ignored, because the template argument already fixes the kind; each
// instantiation gives the table a plain function pointer. The handler comes back without a file,
// which it gets later through AttachFile or Read.
template <class Kind>
std::unique_ptr<ImageFileHandler> MakeDefault(int32_t) {
    return std::make_unique<Kind>();
}

// The type must be the number that Kind's own TypeId reports: a handle stores that number and
// CreateKind looks it up here, so a stored raster handler, 2, is remade by the creator under 2.
template <class Kind>
void SetCreator(UT_FactoryTable<ImageFileHandler>& factory, ImageHandlerType type) {
    (void)factory.SetCreator(static_cast<int32_t>(type), &MakeDefault<Kind>);
}

} // namespace

void RegisterImageHandlerKinds() {
    auto& factory = UT_FactoryTable<ImageFileHandler>::Shared();
    if (factory.HasCreator(static_cast<int32_t>(ImageHandlerType::ClipArt)))
        return;
    SetCreator<GenericImageHandler>(factory, ImageHandlerType::Generic);
    SetCreator<ImageSourceHandler>(factory, ImageHandlerType::ImageSource);
    SetCreator<RasterImageHandler>(factory, ImageHandlerType::Raster);
    SetCreator<RdDocumentImageHandler>(factory, ImageHandlerType::RdDocument);
    SetCreator<CwpImageHandler>(factory, ImageHandlerType::Cwp);
    SetCreator<PhotoCdImageHandler>(factory, ImageHandlerType::PhotoCd);
    SetCreator<CachedMetafileHandler>(factory, ImageHandlerType::CachedMetafile);
    SetCreator<LvImageHandler>(factory, ImageHandlerType::Lv);
    // Last: its presence tells a repeated call that the table is full.
    SetCreator<ClipArtImageHandler>(factory, ImageHandlerType::ClipArt);
}
