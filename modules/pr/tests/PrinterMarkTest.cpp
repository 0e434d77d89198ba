// Mark geometry as the script writer writes it: the mark rectangle with its edge shifts, crop
// marks outside the page, corner ticks on its edges, solid and dashed pens.

#include "pr/PrinterMarkSet.h"

#include "rd/ScriptWriterDevice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Page sizes are in thousandths of a millimetre, while the script shows millimetres: 296800 is
// written as 296.800.
const RealRect kA4(0, 0, 210000, 297000);

// The complete script of one mark. Tests compare it whole, so one extra command or mark fails
// them; the dash command, if given, must come just before the move.
std::string Line(const std::string& from, const std::string& to, const std::string& dash = "") {
    return "save_matrix();\ngc_save();\ngc_draw_style(\"stroked\");\ngc_stroke_width(0.240);\n"
           "gc_color(0.000,0.000,0.000);\ngc_opacity(1.000);\n" +
           dash + "move(" + from + ");\nline(" + to + ");\npage := draw(path());\n" +
           "gc_restore();\nrestore_matrix();\n";
}

std::string Drawn(const PrinterMarkSet& marks, int32_t* result = nullptr) {
    std::ostringstream out;
    ScriptWriterDevice device(out);
    const int32_t drawn = marks.Draw(device, kA4);
    if (result != nullptr) {
        *result = drawn;
    }
    return out.str();
}

TEST(PrinterMarkTest, CropMarkLiesOutsideThePageAlongItsEdgeLine) {
    CropMarkSet marks;
    int32_t result = 0;
    EXPECT_EQ(Drawn(marks, &result), "");
    EXPECT_EQ(result, 0);

    marks.Set(1);
    // The mark rectangle lies 0.2 mm inside the page, with its top left at (0.2, 296.8). The mark
    // starts 3 mm left of that, at -2.8, and runs 10 mm to -12.8.
    EXPECT_EQ(Drawn(marks, &result), Line("-2.800,296.800", "-12.800,296.800"));
    EXPECT_EQ(result, 1);

    marks.Set(13); // the alternative pen dashes 2.5 mm on, 1.25 mm off
    EXPECT_EQ(Drawn(marks), Line("-2.800,296.800", "-12.800,296.800", "gc_dash(0,2.500,1.250);\n"));
}

// Marks go in pairs by corner: 1 and 2 top left, 3 and 4 top right, 5 and 6 bottom left, 7 and 8
// bottom right. The odd one is horizontal, the even one vertical.
TEST(PrinterMarkTest, EachCropMarkByItsCorner) {
    const struct {
        int32_t flag;
        const char* from;
        const char* to;
    } rows[] = {
        {2, "0.200,299.800", "0.200,309.800"},     {3, "212.800,296.800", "222.800,296.800"},
        {4, "209.800,299.800", "209.800,309.800"}, {5, "-2.800,0.200", "-12.800,0.200"},
        {6, "0.200,-2.800", "0.200,-12.800"},      {7, "212.800,0.200", "222.800,0.200"},
        {8, "209.800,-2.800", "209.800,-12.800"},
    };
    for (const auto& row : rows) {
        CropMarkSet marks;
        marks.Set(row.flag);
        EXPECT_EQ(Drawn(marks), Line(row.from, row.to)) << "mark " << row.flag;
    }
}

TEST(PrinterMarkTest, EdgeShiftsMoveTheMarkRectangle) {
    CropMarkSet marks;
    EXPECT_EQ(marks.MarkRectangle(kA4), RealRect(200, 200, 209800, 296800));
    // A shift of 2 moves an edge 1 mm outward (200 - 1000 = -800) and 1 moves it inward (200 +
    // 1000 = 1200). Setting the flag again replaces the shift instead of adding to it.
    marks.Set(27, 2);
    EXPECT_EQ(marks.MarkRectangle(kA4).min.x, -800);
    marks.Set(27, 1);
    EXPECT_EQ(marks.MarkRectangle(kA4).min.x, 1200);
    marks.Set(25, 2);
    marks.Set(26, 2);
    marks.Set(28, 1);
    EXPECT_EQ(marks.MarkRectangle(kA4), RealRect(1200, -800, 208800, 297800));
    marks.Set(1);
    EXPECT_EQ(Drawn(marks), Line("-1.800,297.800", "-11.800,297.800"));
}

TEST(PrinterMarkTest, CornerTicksLieOnTheEdgesAndFoldTicksFurtherIn) {
    CornerTickMarkSet marks;
    marks.Set(1);
    EXPECT_EQ(Drawn(marks), Line("0.200,296.800", "3.200,296.800"));
    // The alternative flag is the mark's number plus 12. It does not add a second tick but moves
    // mark 1's, from 0.2 to 20.2, and dashes it.
    marks.Set(13);
    EXPECT_EQ(Drawn(marks), Line("20.200,296.800", "23.200,296.800", "gc_dash(0,0.800,0.300);\n"));

    CornerTickMarkSet eighth;
    eighth.SetAll({8, 20});
    EXPECT_EQ(Drawn(eighth), Line("209.800,3.200", "209.800,6.200", "gc_dash(0,0.800,0.300);\n"));
}

TEST(PrinterMarkTest, MiddleTicksDrawOnlyWithTheirAlternativeFlag) {
    CornerTickMarkSet marks;
    marks.Set(9);
    int32_t result = 0;
    EXPECT_EQ(Drawn(marks, &result), "");
    EXPECT_EQ(result, 1); // a set flag counts as drawn
    // The middle is that of the mark rectangle: (0.2 + 296.8) / 2 = 148.5.
    marks.Set(21);
    EXPECT_EQ(Drawn(marks), Line("20.200,148.500", "23.200,148.500", "gc_dash(0,0.800,0.300);\n"));

    CornerTickMarkSet top;
    top.SetAll({11, 23});
    EXPECT_EQ(Drawn(top), Line("105.000,276.800", "105.000,273.800", "gc_dash(0,0.800,0.300);\n"));
}

TEST(PrinterMarkTest, SetCornerMarksSetsTheEightCorners) {
    CropMarkSet marks;
    EXPECT_EQ(marks.SetCornerMarks(), 1);
    // Going on to 28 shows that the alternative pens and edge shifts stay unset.
    for (int32_t k = 1; k <= 28; ++k) {
        EXPECT_EQ(marks.Get(k), k <= 8 ? 1 : 0) << k;
    }
}

} // namespace
