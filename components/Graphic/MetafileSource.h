#pragma once

#include "FileStorage/FileName.h"
#include "Graphic/ImageSource.h"
#include "WindowsUtility/WU_MetafileRecords.h"

#include <cstdint>
#include <memory>
#include <string>

class WU_Metafile;

// The picture of a ".wmf" placeable metafile as an image source: sized by the metafile's header
// and rendered into bitmap files. It never changes once loaded, so its renderings are reused.
class MetafileSource : public ImageSource {
public:
    static constexpr int32_t kTypeCode = 2;

    MetafileSource();
    // Loads the metafile; a file that cannot be read leaves a source of size 0 (see Problem).
    explicit MetafileSource(const FileName& file);
    ~MetafileSource() override;

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // A new source with its own metafile loaded from the same file.
    std::unique_ptr<ImageSource> Clone(UT_ReferenceResolver& resolver) const override;
    int32_t TypeCode() const override { return kTypeCode; }
    double Width() const override;
    double Height() const override;
    // Plays the metafile onto a white bitmap of that size and resolution and writes it.
    [[nodiscard]] bool RenderToFile(const std::string& path, int32_t pixelsWide, int32_t pixelsHigh,
                                    float xPixelsPerInch, float yPixelsPerInch) override;
    int32_t HasChanged() const override { return 0; }

    const FileName& MetafileName() const { return metafileName_; }
    bool IsLoaded() const;
    // Why the metafile is not loaded; None when it is.
    WU_MetafileProblem Problem() const;

private:
    void Load();

    FileName metafileName_;
    std::unique_ptr<WU_Metafile> metafile_;
};
