/*
 * Turns drawing operations into lines of the engine's script language and writes them to a stream.
 * Each operation builds its text with the small formatters for numbers, slots and names, and hands
 * it to Line, which drops it once the stream is detached. Some operations lean on script variables
 * that others declare: OpResetObjects must come before the slot operations, and OpMakeClip before
 * those that read clipOb. The caller also has to pair the opening and closing directives, and each
 * save with a restore.
 */
#include "rd/ScriptWriterDevice.h"

#include "rd/ScriptNumber.h"

#include "RendaraUtility/RdDocumentHeader.h"
#include "RendaraUtility/RdScriptString.h"
#include "Utility/UT_Utf8.h"

#include <charconv>
#include <initializer_list>
#include <optional>

namespace {

// Fixed-point with three decimals, independent of the process locale; a value that is not
// finite is written as 0, since one word the language lacks would fail the whole script.
std::string Num(double value) {
    return script_number::Text(value);
}

// Joins the values with commas and no spaces, so 1 and 2.5 give "1.000,2.500"; an empty list gives
// an empty string.
std::string Nums(std::initializer_list<double> values) {
    std::string text;
    for (const double value : values) {
        if (!text.empty()) {
            text += ',';
        }
        script_number::Append(text, value);
    }
    return text;
}

std::string Int(int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room and its error code needs no check.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Slot(int32_t n) {
    return "ob[" + Int(n) + "]";
}

// A name or title as a quoted script string.
std::string Quoted(std::string_view text) {
    return '"' + EscapeScriptName(text) + '"';
}

// A line of its own after a directive: the name cannot start a second line.
std::string DirectiveName(std::string_view text) {
    return ScriptLineText(text);
}

} // namespace

// Lets go of the stream without closing or flushing it; that stays with whoever supplied it.
ScriptWriterDevice::~ScriptWriterDevice() {
    out_ = nullptr;
}

// Without a stream the text is dropped silently, so operations may still be called after
// DetachStream. Write errors are not reported here either; they stay in the stream's state.
void ScriptWriterDevice::Line(const std::string& text) {
    if (out_ != nullptr) {
        *out_ << text << '\n';
    }
}

// The name runs to the end of the line without quotes, which is why it goes through DirectiveName
// and not Quoted.
void ScriptWriterDevice::OpDevice(std::string_view name) {
    Line("#[device " + DirectiveName(name));
}

void ScriptWriterDevice::OpEndDevice() {
    Line("#]device");
}

void ScriptWriterDevice::OpDeviceClass(std::string_view name) {
    Line("#[device-class " + DirectiveName(name));
}

void ScriptWriterDevice::OpSetDevParamString(std::string_view key, std::string_view value) {
    Line("set_dev_param(" + Quoted(key) + ", " + Quoted(value) + ");");
}

void ScriptWriterDevice::OpSetDevParamDouble(std::string_view key, double value) {
    Line("set_dev_param(" + Quoted(key) + ", " + Num(value) + ");");
}

void ScriptWriterDevice::OpSetDevParamInt(std::string_view key, int32_t value) {
    Line("set_dev_param(" + Quoted(key) + ", " + Int(value) + ");");
}

void ScriptWriterDevice::OpSetRenderColorSpace(std::string_view name) {
    Line("set_render_color_space(" + Quoted(name) + ");");
}

void ScriptWriterDevice::OpEndDeviceClass() {
    Line("#]device-class");
}

// The four numbers of this directive are separated by spaces, unlike the arguments of the script's
// calls, so Nums does not fit here.
void ScriptWriterDevice::OpDocument(double x0, double y0, double x1, double y1) {
    Line("#[document " + Num(x0) + " " + Num(y0) + " " + Num(x1) + " " + Num(y1));
}

void ScriptWriterDevice::OpEndDocument() {
    Line("#]document");
}

void ScriptWriterDevice::OpPageNamed(std::string_view name) {
    Line("#[page " + DirectiveName(name));
}

void ScriptWriterDevice::OpPage() {
    Line("#[page");
}

void ScriptWriterDevice::OpEndPage() {
    Line("#]page");
}

void ScriptWriterDevice::OpSubpage() {
    Line("#[subpage");
}

void ScriptWriterDevice::OpEndSubpage() {
    Line("#]subpage");
}

void ScriptWriterDevice::OpPageFill() {
    Line("page = page_fill();");
}

void ScriptWriterDevice::OpHeader() {
    Line("#!Rendara");
}

// Reads the stream's state before letting go of it, so that one call tells whether everything up
// to here was written. A second call answers false, because no stream is left.
bool ScriptWriterDevice::DetachStream() {
    const bool good = out_ != nullptr && out_->good();
    out_ = nullptr;
    return good;
}

void ScriptWriterDevice::OpSave() {
    Line("save_matrix();");
    Line("gc_save();");
}

// Undoes OpSave in reverse order: the graphics state was saved last and so comes back first.
void ScriptWriterDevice::OpRestore() {
    Line("gc_restore();");
    Line("restore_matrix();");
}

void ScriptWriterDevice::OpLine(double x, double y) {
    Line("line(" + Nums({x, y}) + ");");
}

void ScriptWriterDevice::OpDrawStyle(std::string_view name) {
    Line("gc_draw_style(" + Quoted(name) + ");");
}

void ScriptWriterDevice::OpLineCapStyle(std::string_view name) {
    Line("gc_line_cap_style(" + Quoted(name) + ");");
}

void ScriptWriterDevice::OpMove(double x, double y) {
    Line("move(" + Nums({x, y}) + ");");
}

void ScriptWriterDevice::OpCloseEdge() {
    Line("close_edge();");
}

void ScriptWriterDevice::OpFinishEdge() {
    Line("finish_edge();");
}

void ScriptWriterDevice::OpDrawPathOnPage() {
    Line("page := draw(path());");
}

void ScriptWriterDevice::OpSubpageOnPage() {
    Line("page := subpage;");
}

void ScriptWriterDevice::OpResetFontMatrix() {
    Line("gc_font_matrix([struct]);");
}

// Each coefficient carries three decimals, so one of 0.0004 is written as 0.000. Very small scales
// are therefore lost in the script.
void ScriptWriterDevice::OpConcatMatrix(double a, double b, double c, double d, double tx,
                                        double ty) {
    Line("concat_matrix([struct a=" + Num(a) + ",b=" + Num(b) + ",c=" + Num(c) + ",d=" + Num(d) +
         ",tx=" + Num(tx) + ",ty=" + Num(ty) + "]);");
}

void ScriptWriterDevice::OpFontScale(double size) {
    Line("gc_font_scale(" + Num(size) + ");");
}

void ScriptWriterDevice::OpFontRotate(double angle) {
    Line("gc_font_rotate(" + Num(angle) + ");");
}

void ScriptWriterDevice::OpScale(float sx, float sy) {
    Line("scale(" + Nums({sx, sy}) + ");");
}

void ScriptWriterDevice::OpFont(std::string_view name) {
    // The "[font]" prefix belongs inside the string but must not be escaped with the name, so the
    // quotes are written here and Quoted is not used. The next line depends on the variable
    // declared here.
    Line("auto FontObject=load_font(\"[font]" + EscapeScriptName(name) + "\");");
    Line("gc_font(FontObject);");
}

void ScriptWriterDevice::OpStrokeWidth(double width) {
    Line("gc_stroke_width(" + Num(width) + ");");
}

void ScriptWriterDevice::OpColour(double r, double g, double b) {
    Line("gc_color(" + Nums({r, g, b}) + ");");
}

// Uses the same gc_color call as OpColour, told apart by its ten numbers instead of three: the
// first colour and its point, then the second colour and its point.
void ScriptWriterDevice::OpColourBlend(double r0, double g0, double b0, double x0, double y0,
                                       double r1, double g1, double b1, double x1, double y1) {
    Line("gc_color(" + Nums({r0, g0, b0, x0, y0, r1, g1, b1, x1, y1}) + ");");
}

void ScriptWriterDevice::OpOpacity(double a) {
    Line("gc_opacity(" + Num(a) + ");");
}

void ScriptWriterDevice::OpOpacityBlend(double a0, double x0, double y0, double a1, double x1,
                                        double y1) {
    Line("gc_opacity(" + Nums({a0, x0, y0, a1, x1, y1}) + ");");
}

// The gc_opacity call takes one, two or six numbers in this class, and the count alone tells the
// forms apart, so no value may be left out.
void ScriptWriterDevice::OpOpacityEdgeBlend(double a0, double a1) {
    Line("gc_opacity(" + Nums({a0, a1}) + ");");
}

void ScriptWriterDevice::OpTranslate(double x, double y) {
    Line("translate(" + Nums({x, y}) + ");");
}

void ScriptWriterDevice::OpText(char16_t character) {
    const std::string text = UT_Utf8FromUtf16(std::u16string_view(&character, 1));
    std::string escaped;
    // ScriptLineText runs before the escaping, so it does not see the backslashes added here.
    // Going byte by byte is fine in UTF-8, because the bytes of a multi-byte character are 0x80 or
    // above and cannot equal a quote or a backslash.
    for (const char c : ScriptLineText(text)) {
        if (c == '"' || c == '\'' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    Line("text(\"" + escaped + "\");");
}

void ScriptWriterDevice::OpArc(double cx, double cy, double r, double a0, double a1) {
    Line("arc_acw(" + Nums({cx, cy, r, a0, a1}) + ");");
}

void ScriptWriterDevice::OpCurve(double x1, double y1, double x2, double y2, double x3, double y3) {
    Line("curve(" + Nums({x1, y1, x2, y2, x3, y3}) + ");");
}

void ScriptWriterDevice::OpRect(double x, double y, double w, double h) {
    Line("rect(" + Nums({x, y, w, h}) + ");");
}

// Declares clipOb from the current path. OpIntersectClip, the subpage operations with a clip and
// both image operations read that name, so this must be written before them.
void ScriptWriterDevice::OpMakeClip() {
    Line("auto clipOb = draw(path());");
}

// Assigns to the existing clipOb without "auto", combining the new path with the old clip, so
// repeated calls build on one another.
void ScriptWriterDevice::OpIntersectClip() {
    Line("clipOb = draw(path()) in clipOb;");
}

void ScriptWriterDevice::OpSubpageInClip() {
    Line("subpage in clipOb;");
}

void ScriptWriterDevice::OpPageSubpageInClip() {
    Line("page := subpage in clipOb;");
}

void ScriptWriterDevice::OpImage(std::string_view path, int32_t n, bool compose) {
    // A path a string cannot carry names no file the program could have meant: nothing is drawn.
    const std::optional<std::string> escaped = EscapeScriptString(path);
    const std::string picture = escaped ? "image(\"" + *escaped + "\")" : "empty()";
    Line(Slot(n) + (compose ? " := " : " = ") + picture + " in clipOb;");
}

// Places a whole document into a slot by wrapping its page in a subpage. The slot line has to
// follow EndSubpage, since it picks up the finished subpage, and it needs clipOb to be declared
// already.
void ScriptWriterDevice::OpDocumentImage(RdDocumentHeader& document, int32_t n, bool compose) {
    BeginSubpage();
    FillPageBackground();
    // The document writes straight to the stream and not through Line, so the null check is
    // repeated here. The two results are ignored; a stream that failed still shows in
    // DetachStream's answer.
    if (out_ != nullptr) {
        (void)document.WriteBeginPage(*out_);
        (void)document.WriteEndPage(*out_, RdImageReferences::MakeAbsolute);
    }
    // Sits after the document's own lines and before the subpage closes, so a colour space chosen
    // by the document does not remain the last one set.
    Line("gc_cspace(\"RGB\");");
    EndSubpage();
    Line(Slot(n) + (compose ? " := " : " = ") + "subpage in clipOb;");
}

void ScriptWriterDevice::OpSetAntialiasing(int32_t n) {
    Line("gc_set_antialiasing(" + Int(n) + ");");
}

// Writes one text call holding the glyph codes and the distances between them. Codes 36, 37, 38
// with advances 5, 6.5, 7 in slot 0 give ob[0]=draw(text([array 36,37,38],"5.000 6.500"));
void ScriptWriterDevice::OpGlyphs(std::span<const uint16_t> codes, std::span<const float> advances,
                                  int32_t n, bool compose) {
    std::string text = Slot(n) + (compose ? ":=" : "=") + "draw(text([array ";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        text += (i == 0 ? "" : ",") + Int(codes[i]);
    }
    text += "],\"";
    // The last glyph's advance is left out, as no glyph follows it. Testing i + 1 < size() instead
    // of i < size() - 1 keeps an empty list from wrapping around, and the second test allows a
    // shorter advance list.
    for (std::size_t i = 0; i + 1 < codes.size() && i < advances.size(); ++i) {
        text += (i == 0 ? "" : " ") + Num(advances[i]);
    }
    Line(text + "\"));");
}

void ScriptWriterDevice::OpDash(double on, double off) {
    Line("gc_dash(0," + Nums({on, off}) + ");");
}

void ScriptWriterDevice::OpComment(std::string_view text) {
    Line("/* " + ScriptCommentText(text) + " */");
}

// Relies on the dummy variable that OpResetObjects declares.
void ScriptWriterDevice::OpSlotEmpty(int32_t n) {
    Line(Slot(n) + "=dummy;");
}

// Slot b is the left operand and the result replaces slot a. Modes other than 1 and 2 fall back to
// "over": (0, 1, 2) gives ob[0]=ob[1] out ob[0]; and mode 0 gives ob[0]=ob[1] over ob[0];
void ScriptWriterDevice::OpCombine(int32_t a, int32_t b, int32_t mode) {
    const char* op = mode == 1 ? "in" : mode == 2 ? "out" : "over";
    Line(Slot(a) + "=" + Slot(b) + " " + op + " " + Slot(a) + ";");
}

// The definition goes out unescaped ahead of the call, so it must be complete script text that
// defines the named function. Slot a is the first argument here, while OpCombine puts slot b
// first.
void ScriptWriterDevice::OpCombineWith(int32_t a, int32_t b, std::string_view definition,
                                       std::string_view function) {
    Line(std::string(definition));
    Line(Slot(a) + "=" + std::string(function) + "(" + Slot(a) + "," + Slot(b) + ");");
}

void ScriptWriterDevice::OpSlotEmpty2(int32_t n) {
    OpSlotEmpty(n);
}

void ScriptWriterDevice::OpSlotToPage(int32_t n) {
    Line("page:=" + Slot(n) + ";");
}

// Order matters: the empty rectangle gives path() something to return, dummy keeps that path, and
// the array of slots is then made from dummy.
void ScriptWriterDevice::OpResetObjects() {
    Line("rect(0,0,0,0);");
    Line("auto dummy=path();");
    Line("auto ob=array(dummy);");
}

void ScriptWriterDevice::OpDrawPath(int32_t n, bool compose) {
    Line(Slot(n) + (compose ? ":=" : "=") + "draw(path());");
}

// Embeds the bytes in the script as a named local file and then points a device parameter at it.
// The name "devmode" has to be the same in both places.
void ScriptWriterDevice::OpDevModeBlock(std::span<const uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    Line("load_local_file(\"devmode\", read_data, read_data_init());");
    Line("#hex " + Int(static_cast<int64_t>(bytes.size())));
    std::string row;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        row += kHex[bytes[i] >> 4];
        row += kHex[bytes[i] & 0x0F];
        row += ' ';
        // Ends a row after 16 bytes or at the last byte, so 18 bytes give a row of 16 and a row of
        // 2. An empty block writes a count of 0 and no rows.
        if (i % 16 == 15 || i + 1 == bytes.size()) {
            Line(row);
            row.clear();
        }
    }
    Line("#end_data");
    OpSetDevParamString("dev_mode_file", "devmode");
}

void ScriptWriterDevice::OpImageTransformStyle(std::string_view name, int32_t i, int32_t j,
                                               int32_t k) {
    Line("gc_image_transform_style(" + Quoted(name) + ", " + Int(i) + ", " + Int(j) + ", " +
         Int(k) + ");");
}
