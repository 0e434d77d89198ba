#pragma once

#include "WindowsUtility/WU_MetafileRecords.h"

#include <vector>

class WU_DeviceContext;

// Plays a checked metafile onto a device context: its logical units map through the context's
// window and viewport (which the metafile's own records may change), its figures go to the
// context's surface. Arcs, pies, chords and rounded corners become curves and polygons; text
// records are kept but draw nothing, as the drawing interface has no text.
class WU_MetafilePlayer {
public:
    WU_MetafilePlayer(const WU_MetafileProgram& program, WU_DeviceContext& context);

    void Play();

    // What the last text record asked for, for callers that draw text themselves.
    size_t TextsSkipped() const { return textsSkipped_; }
    const WU_MetafileFont& CurrentFont() const { return state_.font; }

private:
    struct State {
        WU_Pen pen;
        WU_Brush brush;
        WU_MetafileFont font;
    };

    void Step(const WU_MetafileCommand& command);
    void Select(const WU_MetafileObject& object);
    void ApplyPen();
    WU_DevicePoint Device(double x, double y) const;
    WU_DeviceRect DeviceRect(const int32_t* a) const;
    std::vector<WU_DevicePoint> DevicePoints(uint32_t first, uint32_t count) const;
    void ArcFigure(const WU_MetafileCommand& command);
    void RoundRect(const WU_MetafileCommand& command);
    void PolyPolygon(const WU_MetafileCommand& command);
    void FillOnly(std::span<const WU_DevicePoint> points);

    const WU_MetafileProgram& program_;
    WU_DeviceContext& context_;
    std::vector<int32_t> slots_;
    State state_;
    std::vector<State> saved_;
    size_t textsSkipped_ = 0;
};
