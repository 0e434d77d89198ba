#pragma once

#include "WindowsUtility/WU_MetafileRecords.h"

#include <vector>

class WU_DeviceContext;

// Plays a checked metafile onto a device context: its logical units map through the context's
// window and viewport (which the metafile's own records may change), its figures go to the
// context's surface. Arcs, pies, chords and rounded corners become curves and polygons. Text
// is drawn in the selected font and text colour, starting, centred or ending at its position
// (or the current position), which names the top of the text, its baseline or its bottom, as
// the text alignment says; an extended text record's own spacings place its characters, and
// its rectangle clips the text or is filled with the back colour first. Raster operations
// become mixes of the drawing interface.
class WU_MetafilePlayer {
public:
    WU_MetafilePlayer(const WU_MetafileProgram& program, WU_DeviceContext& context);

    void Play();

    const WU_MetafileFont& CurrentFont() const { return state_.font; }

private:
    struct State {
        WU_Pen pen;
        WU_Brush brush;
        WU_MetafileFont font;
        UT_Colour textColour{};
        UT_Colour backColour{255, 255, 255, 255};
        int32_t textAlign = 0;
        double x = 0; // the current position, logical units
        double y = 0;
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
    void FillRect(const WU_MetafileCommand& command);
    void Bitmap(const WU_MetafileCommand& command);
    WU_TextFont TextFont() const;
    void Text(const WU_MetafileCommand& command);
    void TextRectangle(const WU_MetafileCommand& command);
    void DrawText(const WU_MetafileCommand& command, const WU_DevicePoint& start,
                  const WU_TextFont& font);

    const WU_MetafileProgram& program_;
    WU_DeviceContext& context_;
    std::vector<int32_t> slots_;
    State state_;
    std::vector<State> saved_;
};
