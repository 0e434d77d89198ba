#pragma once

#include "GraphicSupport/RealPoint.h"
#include "GraphicSupport/RealRect.h"
#include "Imposition/ImpositionMarkFlags.h"

#include <cstdint>
#include <optional>

class OutputDevice;

// One pen of the marks: 240 micrometres of opaque black, solid or dashed.
struct PrinterMarkPen {
    double width = 240.0;
    // Micrometres on and off; none for a solid line.
    std::optional<std::pair<double, double>> dash;
};

// The normal and the alternative (dashed) pen of a mark style. They are made afresh for each
// drawing and never stored.
class PrinterMarkPens {
public:
    PrinterMarkPens(double dashOn, double dashOff) : alternative_{240.0, {{dashOn, dashOff}}} {}
    virtual ~PrinterMarkPens();

    const PrinterMarkPen& Normal() const { return normal_; }
    const PrinterMarkPen& Alternative() const { return alternative_; }

private:
    PrinterMarkPen normal_;
    PrinterMarkPen alternative_;
};

// The pens of crop marks: 2500 on, 1250 off.
class CropMarkPens : public PrinterMarkPens {
public:
    CropMarkPens() : PrinterMarkPens(2500.0, 1250.0) {}
};

// The pens of corner ticks: 800 on, 300 off.
class CornerTickPens : public PrinterMarkPens {
public:
    CornerTickPens() : PrinterMarkPens(800.0, 300.0) {}
};

// The marks around one placed page, as the imposition layout chose them (flags numbered as in
// ImpositionMarkFlags), drawn as straight lines in the page's own micrometres.
class PrinterMarkSet : public ImpositionMarkFlags {
public:
    // Flags 1-8; answers 1.
    int32_t SetCornerMarks();
    // Draws around the page rectangle; non-zero when something was drawn.
    int32_t Draw(OutputDevice& device, const RealRect& page) const;
    // The rectangle the marks are measured from: the page pulled in by 200 on every side, then
    // each edge shifted by its flag (25-28).
    RealRect MarkRectangle(const RealRect& page) const;

protected:
    virtual int32_t DrawMarks(OutputDevice& device, const RealRect& marks) const = 0;
    // One straight line onto the page with the pen.
    static void DrawLine(OutputDevice& device, const RealPoint& from, const RealPoint& to,
                         const PrinterMarkPen& pen);
};

// Marks outside the page rectangle: corner marks 1-8 from 3 mm to 13 mm out along the page's
// edge lines, dashed where the alternative flag is set.
class CropMarkSet : public PrinterMarkSet {
protected:
    int32_t DrawMarks(OutputDevice& device, const RealRect& marks) const override;
};

// Short ticks along the page rectangle's own edges; the alternative ticks (folds) lie 20 mm in
// from the corners and the middle ticks 20 mm in from the edges.
class CornerTickMarkSet : public PrinterMarkSet {
protected:
    int32_t DrawMarks(OutputDevice& device, const RealRect& marks) const override;
};
