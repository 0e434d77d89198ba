// The script writer: the exact text of every statement, numbers in every locale and numbers
// that are not finite, the device settings block, engine documents pasted into a sub-page, and
// texts from books and printers that cannot change what the script does.

#include "rd/ScriptWriterDevice.h"

#include "FileStorage/FileName.h"
#include "RendaraUtility/RdDocumentHeader.h"
#include "RenderTesting.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// One row is a label for failure output, a single call made through the base OutputDevice
// interface, and the complete text that call must write, final line feed included. Where a call
// should write nothing, as with OpNothing, the text is the empty string.
struct StatementRow {
    const char* name;
    std::function<void(OutputDevice&)> call;
    const char* text;
};

// Checks the statements one at a time through a table, so a changed space, separator or line end
// fails the row it belongs to. Several rows call a closing statement such as OpEndPage on a device
// that has opened nothing, so the Op calls must write without a matching opening call.
TEST(ScriptWriterTest, EveryStatementIsWrittenExactly) {
    // The glyph rows capture these arrays by reference, so they have to stay in scope until the
    // loop at the end of the test has run.
    const uint16_t one[] = {65};
    const uint16_t three[] = {72, 105, 33};
    // There is one advance fewer than there are codes in the three-glyph row: the values lie
    // between neighbouring glyphs. Both are exact in binary, so passing them as floats cannot
    // disturb the expected "2.500 1.250".
    const float advances[] = {2.5f, 1.25f};
    // Real numbers come out with three decimals, rounded from the double actually held: 2.0005 is
    // stored slightly above the half and so gives 2.001. Whole-number arguments such as slot
    // indexes, the antialias value and the dash style stay without decimals. Where a row ends in a
    // composing flag, true turns "=" into ":=". For OpCombine, 1 selects "in", 2 selects "out",
    // and 7 gives "over". OpSave and OpRestore are mirror images: matrix then graphics state going
    // in, graphics state then matrix coming out.
    const StatementRow rows[] = {
        {"OpDevice", [](OutputDevice& d) { d.OpDevice("zeph_renderer"); },
         "#[device zeph_renderer\n"},
        {"OpEndDevice", [](OutputDevice& d) { d.OpEndDevice(); }, "#]device\n"},
        {"OpDeviceClass", [](OutputDevice& d) { d.OpDeviceClass("gdi_print"); },
         "#[device-class gdi_print\n"},
        {"OpSetDevParamString",
         [](OutputDevice& d) { d.OpSetDevParamString("k", "C:\\dir\\f.tif"); },
         "set_dev_param(\"k\", \"C:\\\\dir\\\\f.tif\");\n"},
        {"OpSetDevParamDouble", [](OutputDevice& d) { d.OpSetDevParamDouble("resolution", 300); },
         "set_dev_param(\"resolution\", 300.000);\n"},
        {"OpSetDevParamInt", [](OutputDevice& d) { d.OpSetDevParamInt("antialias", -1); },
         "set_dev_param(\"antialias\", -1);\n"},
        {"OpSetRenderColorSpace", [](OutputDevice& d) { d.OpSetRenderColorSpace("RGB"); },
         "set_render_color_space(\"RGB\");\n"},
        {"OpEndDeviceClass", [](OutputDevice& d) { d.OpEndDeviceClass(); }, "#]device-class\n"},
        {"OpDocument", [](OutputDevice& d) { d.OpDocument(0, -0.5, 210, 297); },
         "#[document 0.000 -0.500 210.000 297.000\n"},
        {"OpEndDocument", [](OutputDevice& d) { d.OpEndDocument(); }, "#]document\n"},
        {"OpPageNamed", [](OutputDevice& d) { d.OpPageNamed("12"); }, "#[page 12\n"},
        {"OpPage", [](OutputDevice& d) { d.OpPage(); }, "#[page\n"},
        {"OpEndPage", [](OutputDevice& d) { d.OpEndPage(); }, "#]page\n"},
        {"OpSubpage", [](OutputDevice& d) { d.OpSubpage(); }, "#[subpage\n"},
        {"OpEndSubpage", [](OutputDevice& d) { d.OpEndSubpage(); }, "#]subpage\n"},
        {"OpPageFill", [](OutputDevice& d) { d.OpPageFill(); }, "page = page_fill();\n"},
        {"OpHeader", [](OutputDevice& d) { d.OpHeader(); }, "#!Rendara\n"},
        {"OpNothing", [](OutputDevice& d) { d.OpNothing(); }, ""},
        {"OpSave", [](OutputDevice& d) { d.OpSave(); }, "save_matrix();\ngc_save();\n"},
        {"OpRestore", [](OutputDevice& d) { d.OpRestore(); }, "gc_restore();\nrestore_matrix();\n"},
        {"OpLine", [](OutputDevice& d) { d.OpLine(1, 2.0005); }, "line(1.000,2.001);\n"},
        {"OpDrawStyle", [](OutputDevice& d) { d.OpDrawStyle("odd_even"); },
         "gc_draw_style(\"odd_even\");\n"},
        {"OpLineCapStyle", [](OutputDevice& d) { d.OpLineCapStyle("round"); },
         "gc_line_cap_style(\"round\");\n"},
        {"OpMove", [](OutputDevice& d) { d.OpMove(-1.25, 0); }, "move(-1.250,0.000);\n"},
        {"OpCloseEdge", [](OutputDevice& d) { d.OpCloseEdge(); }, "close_edge();\n"},
        {"OpFinishEdge", [](OutputDevice& d) { d.OpFinishEdge(); }, "finish_edge();\n"},
        {"OpDrawPathOnPage", [](OutputDevice& d) { d.OpDrawPathOnPage(); },
         "page := draw(path());\n"},
        {"OpSubpageOnPage", [](OutputDevice& d) { d.OpSubpageOnPage(); }, "page := subpage;\n"},
        {"OpResetFontMatrix", [](OutputDevice& d) { d.OpResetFontMatrix(); },
         "gc_font_matrix([struct]);\n"},
        {"OpConcatMatrix", [](OutputDevice& d) { d.OpConcatMatrix(1, 0, 0, -1, 5, 297); },
         "concat_matrix([struct a=1.000,b=0.000,c=0.000,d=-1.000,tx=5.000,ty=297.000]);\n"},
        {"OpFontScale", [](OutputDevice& d) { d.OpFontScale(4.2336); }, "gc_font_scale(4.234);\n"},
        {"OpFontRotate", [](OutputDevice& d) { d.OpFontRotate(1.5708); },
         "gc_font_rotate(1.571);\n"},
        {"OpScale", [](OutputDevice& d) { d.OpScale(0.3f, 2); }, "scale(0.300,2.000);\n"},
        {"OpFont", [](OutputDevice& d) { d.OpFont("Liberation Serif:bold"); },
         "auto FontObject=load_font(\"[font]Liberation Serif:bold\");\ngc_font(FontObject);\n"},
        {"OpStrokeWidth", [](OutputDevice& d) { d.OpStrokeWidth(0.3); },
         "gc_stroke_width(0.300);\n"},
        {"OpColour", [](OutputDevice& d) { d.OpColour(1, 0.5, 0); },
         "gc_color(1.000,0.500,0.000);\n"},
        {"OpColourBlend",
         [](OutputDevice& d) { d.OpColourBlend(1, 0, 0, 10, 20, 0, 0, 1, 30, 20); },
         "gc_color(1.000,0.000,0.000,10.000,20.000,0.000,0.000,1.000,30.000,20.000);\n"},
        {"OpOpacity", [](OutputDevice& d) { d.OpOpacity(0.75); }, "gc_opacity(0.750);\n"},
        {"OpOpacityBlend", [](OutputDevice& d) { d.OpOpacityBlend(1, 0, 5, 0, 0, 1); },
         "gc_opacity(1.000,0.000,5.000,0.000,0.000,1.000);\n"},
        {"OpOpacityEdgeBlend", [](OutputDevice& d) { d.OpOpacityEdgeBlend(0.8, 0); },
         "gc_opacity(0.800,0.000);\n"},
        {"OpTranslate", [](OutputDevice& d) { d.OpTranslate(10, -20); },
         "translate(10.000,-20.000);\n"},
        {"OpText letter", [](OutputDevice& d) { d.OpText(u'x'); }, "text(\"x\");\n"},
        {"OpText quote", [](OutputDevice& d) { d.OpText(u'"'); }, "text(\"\\\"\");\n"},
        {"OpText apostrophe", [](OutputDevice& d) { d.OpText(u'\''); }, "text(\"\\'\");\n"},
        {"OpText backslash", [](OutputDevice& d) { d.OpText(u'\\'); }, "text(\"\\\\\");\n"},
        {"OpText line end", [](OutputDevice& d) { d.OpText(u'\n'); }, "text(\" \");\n"},
        {"OpArc", [](OutputDevice& d) { d.OpArc(5, 5, 2, 0, 6.283185308); },
         "arc_acw(5.000,5.000,2.000,0.000,6.283);\n"},
        {"OpCurve", [](OutputDevice& d) { d.OpCurve(1, 2, 3, 4, 5, 6); },
         "curve(1.000,2.000,3.000,4.000,5.000,6.000);\n"},
        {"OpRect", [](OutputDevice& d) { d.OpRect(0, 0, 210, 297); },
         "rect(0.000,0.000,210.000,297.000);\n"},
        {"OpMakeClip", [](OutputDevice& d) { d.OpMakeClip(); }, "auto clipOb = draw(path());\n"},
        {"OpIntersectClip", [](OutputDevice& d) { d.OpIntersectClip(); },
         "clipOb = draw(path()) in clipOb;\n"},
        {"OpSubpageInClip", [](OutputDevice& d) { d.OpSubpageInClip(); }, "subpage in clipOb;\n"},
        {"OpPageSubpageInClip", [](OutputDevice& d) { d.OpPageSubpageInClip(); },
         "page := subpage in clipOb;\n"},
        {"OpImage", [](OutputDevice& d) { d.OpImage("/pics/a\\b.png", 2, false); },
         "ob[2] = image(\"/pics/a\\\\b.png\") in clipOb;\n"},
        {"OpImage composed", [](OutputDevice& d) { d.OpImage("/pics/a.png", 0, true); },
         "ob[0] := image(\"/pics/a.png\") in clipOb;\n"},
        {"OpSetAntialiasing", [](OutputDevice& d) { d.OpSetAntialiasing(0); },
         "gc_set_antialiasing(0);\n"},
        {"OpGlyphs one", [&](OutputDevice& d) { d.OpGlyphs(one, {}, 1, false); },
         "ob[1]=draw(text([array 65],\"\"));\n"},
        {"OpGlyphs three", [&](OutputDevice& d) { d.OpGlyphs(three, advances, 0, true); },
         "ob[0]:=draw(text([array 72,105,33],\"2.500 1.250\"));\n"},
        {"OpDash", [](OutputDevice& d) { d.OpDash(0, 1.3); }, "gc_dash(0,0.000,1.300);\n"},
        {"OpComment", [](OutputDevice& d) { d.OpComment("Page 1"); }, "/* Page 1 */\n"},
        {"OpSlotEmpty", [](OutputDevice& d) { d.OpSlotEmpty(3); }, "ob[3]=dummy;\n"},
        {"OpCombine in", [](OutputDevice& d) { d.OpCombine(2, 3, 1); }, "ob[2]=ob[3] in ob[2];\n"},
        {"OpCombine out", [](OutputDevice& d) { d.OpCombine(0, 1, 2); },
         "ob[0]=ob[1] out ob[0];\n"},
        {"OpCombine over", [](OutputDevice& d) { d.OpCombine(0, 1, 7); },
         "ob[0]=ob[1] over ob[0];\n"},
        {"OpCombineWith",
         [](OutputDevice& d) { d.OpCombineWith(0, 1, "extern Mix(gob a, gob b)\n{\n}", "Mix"); },
         "extern Mix(gob a, gob b)\n{\n}\nob[0]=Mix(ob[0],ob[1]);\n"},
        {"OpSlotEmpty2", [](OutputDevice& d) { d.OpSlotEmpty2(3); }, "ob[3]=dummy;\n"},
        {"OpSlotToPage", [](OutputDevice& d) { d.OpSlotToPage(0); }, "page:=ob[0];\n"},
        {"OpResetObjects", [](OutputDevice& d) { d.OpResetObjects(); },
         "rect(0,0,0,0);\nauto dummy=path();\nauto ob=array(dummy);\n"},
        {"OpDrawPath", [](OutputDevice& d) { d.OpDrawPath(1, false); }, "ob[1]=draw(path());\n"},
        {"OpDrawPath composed", [](OutputDevice& d) { d.OpDrawPath(1, true); },
         "ob[1]:=draw(path());\n"},
        {"OpImageTransformStyle", [](OutputDevice& d) { d.OpImageTransformStyle("box", 1, 1, 0); },
         "gc_image_transform_style(\"box\", 1, 1, 0);\n"},
    };
    for (const StatementRow& row : rows) {
        // Without the name in the trace, a failure would point at the same comparison line
        // whichever row was wrong.
        SCOPED_TRACE(row.name);
        // A new stream and device for each row keep the text and state of one call out of the
        // next, so rows can be added or reordered freely.
        std::ostringstream out;
        ScriptWriterDevice device(out);
        row.call(device);
        EXPECT_EQ(out.str(), row.text);
    }
}

// A stream formats numbers by its locale: German rules would turn -0.500 into -0,500 and 1000000
// into 1.000.000, and a comma in the script separates arguments. The test changes the global C++
// locale, the C locale and the stream's own locale, then expects the same text each time.
TEST(ScriptWriterTest, NumbersAreTheSameUnderEveryLocale) {
    // The call returns the locale that was in force, which is kept so that it can be put back
    // after the loop.
    const std::locale before = std::locale::global(std::locale::classic());
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(name);
        try {
            // Constructing a locale by name throws when the system does not have it. That happens
            // before the global locale is replaced, so a skipped name changes nothing.
            std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
            continue; // not installed here
        }
        // Functions such as printf take their decimal point from the C locale, so that one has to
        // be switched as well.
        std::setlocale(LC_ALL, name);
        std::ostringstream out;
        // A default-constructed std::locale is a copy of the current global one, so the stream
        // carries the locale under test explicitly.
        out.imbue(std::locale());
        ScriptWriterDevice device(out);
        device.OpColour(0, -0.5, 297);
        // 1234567.5 is exact as a float, so the expected digits are certain, and it is large
        // enough to show grouping of thousands if the locale crept in.
        device.OpScale(0.3f, 1234567.5f);
        device.OpSetDevParamInt("n", 1000000);
        EXPECT_EQ(out.str(), "gc_color(0.000,-0.500,297.000);\n"
                             "scale(0.300,1234567.500);\n"
                             "set_dev_param(\"n\", 1000000);\n");
    }
    // Locales belong to the whole process, so tests that run later would inherit the last one set
    // here. Restoring the C++ locale second also resets the C locale to match it when the saved
    // locale has a name.
    std::setlocale(LC_ALL, "C");
    std::locale::global(before);
}

TEST(ScriptWriterTest, DeviceSettingsAreAHexBlockOfSixteenBytesALine) {
    // Seventeen bytes are one more than a line holds, which forces a second line with a single
    // byte on it.
    std::vector<uint8_t> bytes(17);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The values run from 10 to 250 without overflowing a byte: index 0 gives 0A, which needs
        // its leading zero, index 15 gives EB, the last on the first line, and index 16 gives FA.
        bytes[i] = static_cast<uint8_t>(i * 15 + 10);
    }
    std::ostringstream out;
    ScriptWriterDevice device(out);
    device.WriteDevMode(bytes);
    // The count after "#hex" is decimal while the bytes are two upper-case hex digits. A space
    // follows every byte, even the last on a line. The closing parameter refers to the block by
    // the name it was loaded under, so the two names must agree.
    EXPECT_EQ(out.str(), "load_local_file(\"devmode\", read_data, read_data_init());\n"
                         "#hex 17\n"
                         "0A 19 28 37 46 55 64 73 82 91 A0 AF BE CD DC EB \n"
                         "FA \n"
                         "#end_data\n"
                         "set_dev_param(\"dev_mode_file\", \"devmode\");\n");
}

// The pasted document loses its own document and page brackets, since those would nest inside the
// page already open. What stood between them is kept in order, including the array declared before
// its page began, because the page's statements may use it.
TEST(ScriptWriterTest, AnEngineDocumentIsPastedIntoASubpageOfItsOwn) {
    RdDocumentHeader document(FileName("/docs/logo.rdd"),
                              std::make_unique<std::istringstream>("#[document 0 0 20 10\n"
                                                                   "auto s=array(empty());\n"
                                                                   "#[page 1\n"
                                                                   "rect(0,0,20,10);\n"
                                                                   "page:=draw(path());\n"
                                                                   "#]page\n"
                                                                   "#]document\n"));
    // Pasting relies on a document that was read successfully, so the test stops here if it was
    // not.
    ASSERT_TRUE(document.IsValid());
    std::ostringstream out;
    ScriptWriterDevice device(out);
    device.BeginPage("1");
    device.OpDocumentImage(document, 1, true);
    // Before the pasted text, the sub-page is filled at zero opacity; the save and restore around
    // that fill keep the opacity from reaching the document's own drawing. The colour space is set
    // to RGB after the text, and the finished sub-page goes into slot 1, with ":=" because the
    // last argument is true.
    EXPECT_EQ(out.str(), "#[page 1\n"
                         "#[subpage\n"
                         "save_matrix();\ngc_save();\n"
                         "gc_opacity(0.000);\n"
                         "page = page_fill();\n"
                         "gc_restore();\nrestore_matrix();\n"
                         "auto s=array(empty());\n"
                         "rect(0,0,20,10);\n"
                         "page:=draw(path());\n"
                         "gc_cspace(\"RGB\");\n"
                         "#]subpage\n"
                         "ob[1] := subpage in clipOb;\n");
    // The paste must leave the device inside the outer page, so that the caller can go on drawing
    // on it.
    EXPECT_EQ(device.GetState(), OutputDevice::State::InPage);
}

TEST(ScriptWriterTest, DetachingAFailedStreamTellsSoAndWritesNoMore) {
    std::ostringstream out;
    ScriptWriterDevice device(out);
    device.OpPage();
    // Setting the bad bit by hand stands in for a write that failed, such as on a full disk.
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(device.DetachStream());
    // The stream is made usable again on purpose. Left in its failed state it would refuse text by
    // itself, and the check below would pass even if the device were still writing to it.
    out.clear();
    device.OpEndPage();
    EXPECT_EQ(out.str(), "#[page\n");

    // The other outcome: a stream without errors detaches with true, even though nothing was
    // written to it.
    std::ostringstream good;
    ScriptWriterDevice second(good);
    EXPECT_TRUE(second.DetachStream());
}

// Texts from the book and the printer go into names, strings and comments. Whatever they hold,
// the script still parses, each text reads back as one value, and nothing else runs.
TEST(ScriptWriterTest, HostileTitlesFontsPathsAndCommentsCannotChangeTheScript) {
    // The quote and bracket would end the string and its call, leaving the parameter setting to
    // run as a statement; the line feed would put "#]device" at the start of a line, where it
    // closes the block.
    const std::string title = "Evil\"); set_dev_param(\"output_file\", \"/tmp/owned\");\n#]device";
    // The backslash stands before the quote, so escaping the quote alone would produce an escaped
    // backslash followed by a bare quote that ends the string. This text also serves as the page
    // name, which is written without quotes.
    const std::string printer = "P1\\\"\n#[page 9";
    const std::string font = "Sans\"); page:=page_fill(); auto x=(\"";
    const std::string comment = "end */ page:=page_fill(); /* \n#]page";
    const std::string path = "/pics/\"); page:=page_fill(); auto y=(\".png";

    std::ostringstream out;
    ScriptWriterDevice device(out);
    device.BeginDevice(render_testing::kCaptureDevice);
    device.SetDocumentName(title);
    device.SetStringParam("device_name", printer);
    device.SetAntialias(0);
    device.SetDoubleParam("resolution", 25.4);
    device.EndDevice();
    device.BeginDocument(20000, 20000);
    device.BeginPage(printer);
    device.WriteComment(comment);
    // Order matters from here on: this declares the slot array that the image statements assign
    // to, and OpMakeClip turns the current path into the clipOb those statements name, so the
    // rectangle has to come before it and the images after.
    device.OpResetObjects();
    device.SetClipDepth(0);
    device.OpFont(font);
    device.RectPath(0, 0, 20000, 20000);
    device.OpMakeClip();
    device.OpImage(path, 0, false);
    device.OpImage("/pics/new\nline.png", 0, true);
    device.SlotToPage();
    device.EndPage();
    device.EndDocument();

    render_testing::Capture capture;
    // Comparing text could not prove that the script still parses, so it is run. On failure the
    // library's error and the whole script are printed.
    ASSERT_TRUE(render_testing::RunScript(out.str(), capture)) << RD_error() << "\n" << out.str();
    // The page opening held in the printer name and the page closing held in the comment must not
    // alter the count.
    EXPECT_EQ(capture.pages, 1);
    // Quotes and parentheses come back unchanged; only the line feed is different, having become a
    // space.
    EXPECT_EQ(render_testing::TextParam("document_name"),
              "Evil\"); set_dev_param(\"output_file\", \"/tmp/owned\"); #]device");
    EXPECT_EQ(render_testing::TextParam("device_name"), "P1\\\" #[page 9");
    EXPECT_EQ(render_testing::TextParam("output_file"), "");
    // Nothing was drawn: the page fills and the image named in the texts never ran.
    EXPECT_EQ(capture.CountWhere([](const uint8_t* p) { return p[0] != 255 || p[1] != 255; }), 0);
}

} // namespace

// Passes NaN and both infinities through parameters, matrices, colours, paths and glyph advances,
// then checks the script twice: by searching its text and by running it.
TEST(ScriptWriterTest, ANumberThatIsNotFiniteIsWrittenAsZeroAndTheScriptStillRuns) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const uint16_t codes[] = {72, 105};
    const float advances[] = {std::numeric_limits<float>::infinity()};
    std::ostringstream out;
    ScriptWriterDevice device(out);
    device.BeginDevice(render_testing::kCaptureDevice);
    device.SetDoubleParam("resolution", kNan);
    // The first call exercises NaN; this one then supplies a usable resolution for the run below.
    device.SetDoubleParam("resolution", 25.4);
    device.EndDevice();
    device.BeginDocument(20000, 20000);
    device.BeginPage("1");
    device.OpResetObjects();
    device.SetClipDepth(0);
    // Written as zeros, the NaN values give a matrix and a scale that flatten a whole axis. The
    // save and restore confine them, so the drawing that follows is not collapsed.
    device.OpSave();
    device.OpConcatMatrix(kNan, 0, 0, 1, -kInf, 0);
    device.OpScale(std::numeric_limits<float>::quiet_NaN(), 1);
    device.OpRestore();
    device.OpColour(kNan, kInf, -kInf);
    device.OpStrokeWidth(kInf);
    device.OpRect(kNan, 0, 5, kInf);
    device.DrawPathToSlot();
    device.OpMove(2, kNan);
    device.OpGlyphs(codes, advances, 0, true);
    device.SlotToPage();
    device.EndPage();
    device.EndDocument();

    const std::string script = out.str();
    // These are the spellings the standard library gives such numbers, and "inf" also finds
    // "-inf". The search covers the entire script, so a call added above must not write either
    // sequence of letters as part of a name or text.
    for (const char* word : {"nan", "inf"}) {
        EXPECT_EQ(script.find(word), std::string::npos) << word << " in\n" << script;
    }
    render_testing::Capture capture;
    ASSERT_TRUE(render_testing::RunScript(script, capture)) << RD_error() << "\n" << script;
    EXPECT_EQ(capture.pages, 1);
}
