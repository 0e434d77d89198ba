/*
 * Serves a metafile on disk as a picture source. Only the file name is stored; constructing with a
 * name or reading one loads the picture through Load. The other methods ask the loaded metafile
 * and fall back to size 0, a failed rendering or CannotOpen while there is none.
 */
#include "Graphic/MetafileSource.h"

#include "FileStorage/FileNameRecord.h"
#include "Graphic/ImageFileHandler.h"
#include "WindowsUtility/WU_Metafile.h"

MetafileSource::MetafileSource() = default;

MetafileSource::MetafileSource(const FileName& file) : metafileName_(file) {
    Load();
}

MetafileSource::~MetafileSource() = default;

UT_TypedError MetafileSource::Read(coll::BinaryInStream& in) {
    FileName stored;
    ReadFileName(in, stored);
    // After a failed stream the previous name and picture stay.
    if (in) {
        (void)ResolveUnderSearchRoots(stored, metafileName_);
        Load();
    }
    return UT_TypedError::Ok();
}

UT_TypedError MetafileSource::Write(coll::BinaryOutStream& out, bool) {
    WriteFileName(out, metafileName_);
    return UT_TypedError::Ok();
}

std::unique_ptr<ImageSource> MetafileSource::Clone(UT_ReferenceResolver&) const {
    return std::make_unique<MetafileSource>(metafileName_);
}

double MetafileSource::Width() const {
    return metafile_ != nullptr ? metafile_->Width() : 0.0;
}

double MetafileSource::Height() const {
    return metafile_ != nullptr ? metafile_->Height() : 0.0;
}

bool MetafileSource::RenderToFile(const std::string& path, int32_t pixelsWide, int32_t pixelsHigh,
                                  float xPixelsPerInch, float yPixelsPerInch) {
    return metafile_ != nullptr &&
           metafile_->SaveAsBitmap(path, pixelsWide, pixelsHigh, xPixelsPerInch, yPixelsPerInch);
}

bool MetafileSource::IsLoaded() const {
    return metafile_ != nullptr && metafile_->IsLoaded();
}

WU_MetafileProblem MetafileSource::Problem() const {
    return metafile_ != nullptr ? metafile_->Problem() : WU_MetafileProblem::CannotOpen;
}

void MetafileSource::Load() {
    // Counted before anything can fail: HasChanged() is fixed at 0, so only the generation tells a
    // handler that its bitmap is out of date.
    ++generation_;
    // Dropped before the check, so a refused file does not leave the previous picture behind.
    metafile_.reset();
    const std::string& path = metafileName_.FullPath();
    if (!MayOpenImageFile(path))
        return;
    metafile_ = std::make_unique<WU_Metafile>();
    // The problem stays with the metafile, where Problem() finds it.
    (void)metafile_->Load(path);
}
