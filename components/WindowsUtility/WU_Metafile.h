#pragma once

#include "Utility/UT_IntRect.h"
#include "WindowsUtility/WU_MetafileRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class WU_DeviceContext;

// A placeable metafile: a picture of drawing records with a 22-byte header giving its bounding
// box in metafile units and the units per inch. Loading checks the whole file; a file that is
// not placeable or is damaged leaves the metafile empty and says why (Problem).
class WU_Metafile {
public:
    static constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
    static constexpr size_t kPlaceableHeaderBytes = 22;

    // The bounding box and resolution from the placeable header.
    struct Placement {
        int16_t left = 0;
        int16_t top = 0;
        int16_t right = 0;
        int16_t bottom = 0;
        uint16_t unitsPerInch = 0;
    };

    WU_Metafile() = default;
    explicit WU_Metafile(std::string_view fileName);

    // Clears, keeps the name and reads the file. An empty name loads nothing.
    WU_MetafileProblem Load(std::string_view fileName);
    // The same from the bytes of a file.
    WU_MetafileProblem LoadBytes(std::span<const uint8_t> bytes);
    // Sizes 0, header and records dropped.
    void Clear();

    bool IsLoaded() const { return placement_.has_value(); }
    WU_MetafileProblem Problem() const { return problem_; }
    const std::string& FileName() const { return fileName_; }
    const std::optional<Placement>& Header() const { return placement_; }
    const WU_MetafileProgram& Program() const { return program_; }
    // Micrometres: (right - left) / units per inch x 25400, and the same down.
    double Width() const { return width_; }
    double Height() const { return height_; }

    // Maps the bounding box onto `rect` (logical units of the context) and plays the records;
    // the context's mapping, clip, pen and brush are as before afterwards. False, drawing
    // nothing, when nothing is loaded or `rect` is empty.
    [[nodiscard]] bool Play(WU_DeviceContext& context, const UT_IntRect& rect) const;

    // Plays onto a white width x height image and writes it as a 24-bit bitmap file at the
    // given resolution. False, writing nothing, when nothing is loaded or the image cannot be
    // made; false when the file cannot be written.
    [[nodiscard]] bool SaveAsBitmap(const std::string& path, int32_t width, int32_t height,
                                    double xDotsPerInch, double yDotsPerInch) const;

private:
    std::string fileName_;
    std::optional<Placement> placement_;
    WU_MetafileProgram program_;
    WU_MetafileProblem problem_ = WU_MetafileProblem::None;
    double width_ = 0.0;
    double height_ = 0.0;
};
