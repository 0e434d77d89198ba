/*
 * Draws the printer marks around one placed page as stroked lines. Draw turns the page into a
 * reference rectangle and hands it to the style's DrawMarks, which works through the flags and
 * sends the chosen segments to DrawLine. Flag k selects mark k, flag k + 12 its dashed pen, and
 * flags 25-28 shift the rectangle, so the flags must be set before Draw.
 */
#include "pr/PrinterMarkSet.h"

#include "rd/OutputDevice.h"

#include <array>

namespace {

constexpr double kInset = 200.0;
constexpr double kEdgeShift = 1000.0;

// An edge moved by its shift flag: 1 inwards, 2 outwards; `outwards` is the sign of outside.
double Shifted(double edge, int32_t flag, double outwards) {
    if (flag == 2) {
        return edge + outwards * kEdgeShift;
    }
    if (flag == 1) {
        return edge - outwards * kEdgeShift;
    }
    return edge;
}

struct Segment {
    RealPoint from;
    RealPoint to;
};

} // namespace

PrinterMarkPens::~PrinterMarkPens() = default;

int32_t PrinterMarkSet::SetCornerMarks() {
    SetCorners();
    return 1;
}

RealRect PrinterMarkSet::MarkRectangle(const RealRect& page) const {
    RealRect r(page.min.x + kInset, page.min.y + kInset, page.max.x - kInset, page.max.y - kInset);
    // The last argument is the direction out of the page. A left edge at 0 is first inset to 200;
    // flag 27 at 2 then moves it to -800, at 1 to 1200.
    r.max.y = Shifted(r.max.y, Get(25), 1.0);
    r.min.y = Shifted(r.min.y, Get(26), -1.0);
    r.min.x = Shifted(r.min.x, Get(27), -1.0);
    r.max.x = Shifted(r.max.x, Get(28), 1.0);
    return r;
}

int32_t PrinterMarkSet::Draw(OutputDevice& device, const RealRect& page) const {
    return DrawMarks(device, MarkRectangle(page));
}

void PrinterMarkSet::DrawLine(OutputDevice& device, const RealPoint& from, const RealPoint& to,
                              const PrinterMarkPen& pen) {
    // The pen is set between save and restore so that its colour, width and dash do not carry over
    // to the next line or page.
    device.OpSave();
    device.SetDrawStroked();
    // Pen widths are in micrometres, but the device is given a thousandth of that: 240 becomes
    // 0.24. Dash lengths go over unscaled.
    device.SetStrokeWidth(pen.width * 0.001);
    device.SetColour(0, 0, 0);
    device.SetOpacity(1.0);
    if (pen.dash) {
        device.SetDash(pen.dash->first, pen.dash->second);
    }
    device.SegmentPath(from, to);
    device.OpDrawPathOnPage();
    device.OpRestore();
}

int32_t CropMarkSet::DrawMarks(OutputDevice& device, const RealRect& r) const {
    const double x0 = r.min.x;
    const double y0 = r.min.y;
    const double x1 = r.max.x;
    const double y1 = r.max.y;
    constexpr double in = 3000.0;
    constexpr double out = 13000.0;
    // Entry k - 1 is mark k, two per corner, horizontal then vertical. For an unshifted page of
    // 210000 x 297000 the rectangle spans 200 to 209800 by 200 to 296800, so mark 1 runs from x
    // -2800 to -12800 at y 296800.
    const std::array<Segment, 8> marks{{
        {{x0 - in, y1}, {x0 - out, y1}},
        {{x0, y1 + in}, {x0, y1 + out}},
        {{x1 + in, y1}, {x1 + out, y1}},
        {{x1, y1 + in}, {x1, y1 + out}},
        {{x0 - in, y0}, {x0 - out, y0}},
        {{x0, y0 - in}, {x0, y0 - out}},
        {{x1 + in, y0}, {x1 + out, y0}},
        {{x1, y0 - in}, {x1, y0 - out}},
    }};
    const CropMarkPens pens;
    int32_t drawn = 0;
    for (int32_t k = 1; k <= 8; ++k) {
        if (Get(k) != 0) {
            const Segment& s = marks[static_cast<std::size_t>(k - 1)];
            DrawLine(device, s.from, s.to, Get(k + 12) != 0 ? pens.Alternative() : pens.Normal());
            drawn = 1;
        }
    }
    return drawn;
}

int32_t CornerTickMarkSet::DrawMarks(OutputDevice& device, const RealRect& r) const {
    const double x0 = r.min.x;
    const double y0 = r.min.y;
    const double x1 = r.max.x;
    const double y1 = r.max.y;
    // Centre lines for marks 9-12: 9 and 10 lie at mid-height, 11 and 12 at mid-width.
    const double cx = (x0 + x1) / 2;
    const double cy = (y0 + y1) / 2;
    constexpr double tick = 3000.0;
    constexpr double near = 20000.0;
    constexpr double far = 23000.0;
    // Numbered like the crop marks, but each tick starts on the corner and runs inwards along an
    // edge.
    const std::array<Segment, 8> normal{{
        {{x0, y1}, {x0 + tick, y1}},
        {{x0, y1}, {x0, y1 - tick}},
        {{x1, y1}, {x1 - tick, y1}},
        {{x1, y1}, {x1, y1 - tick}},
        {{x0, y0}, {x0 + tick, y0}},
        {{x0, y0}, {x0, y0 + tick}},
        {{x1, y0}, {x1 - tick, y0}},
        {{x1, y0}, {x1, y0 + tick}},
    }};
    // Mark 8's fold tick has always sat 3-6 mm in, not 20-23 mm like the others.
    const std::array<Segment, 12> alternative{{
        {{x0 + near, y1}, {x0 + far, y1}},
        {{x0, y1 - near}, {x0, y1 - far}},
        {{x1 - near, y1}, {x1 - far, y1}},
        {{x1, y1 - near}, {x1, y1 - far}},
        {{x0 + near, y0}, {x0 + far, y0}},
        {{x0, y0 + near}, {x0, y0 + far}},
        {{x1 - near, y0}, {x1 - far, y0}},
        {{x1, y0 + tick}, {x1, y0 + 2 * tick}},
        {{x0 + near, cy}, {x0 + far, cy}},
        {{x1 - near, cy}, {x1 - far, cy}},
        {{cx, y1 - near}, {cx, y1 - far}},
        {{cx, y0 + near}, {cx, y0 + far}},
    }};
    const CornerTickPens pens;
    int32_t drawn = 0;
    for (int32_t k = 1; k <= 12; ++k) {
        if (Get(k) == 0) {
            continue;
        }
        drawn = 1;
        const bool dashed = Get(k + 12) != 0;
        const std::size_t i = static_cast<std::size_t>(k - 1);
        // Marks 9-12 have lines only in the alternative table; the bound on k keeps the index
        // within the 8 normal entries.
        if (dashed) {
            DrawLine(device, alternative[i].from, alternative[i].to, pens.Alternative());
        } else if (k <= 8) {
            DrawLine(device, normal[i].from, normal[i].to, pens.Normal());
        }
    }
    return drawn;
}
