#pragma once

#include "Graphic/SmallGraphicValues.h"
#include "GraphicSupport/RealPoint.h"
#include "GraphicSupport/RealRect.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class AttributeGetter;
class CombinationTable;
class FrameCombination;
class Image;
class RdDocumentHeader;
class ResolvedColour;
class Shape;
class Style;
class UT_Matrix;

// Where a framed image's picture comes from.
enum class ImageDrawing { File, EngineDocument };

// The abstract target of all drawing: one virtual operation per statement of the engine's
// script language, written as script text (ScriptWriterDevice) or performed by engine calls.
// Above them a front end takes the model's micrometres and hands the device millimetres, keeps
// the block state, and collects what is drawn into object slots by frame depth: slot d holds
// the objects of the frame being drawn at depth d, assigned the first time and composed over
// afterwards, and ComposeChild folds a child's slot into its parent's.
//
// The drawing operations of page items (styled shapes, framed images, clips, text colour) are
// the second half of the front end, in OutputDeviceDrawing.cpp.
class OutputDevice {
public:
    // Where the block structure stands.
    enum class State : int32_t {
        Initial = 0,
        InDevice = 1,
        AfterDevice = 2,
        InDocument = 5,
        InPage = 6,
        InSubpage = 7,
        AfterDocument = 8,
    };

    OutputDevice();
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;
    virtual ~OutputDevice();

    // The statements, in the language's order. Lengths are millimetres, colours and opacities
    // fractions, n and the like object slots.
    virtual void SetClipDepth(int32_t n);
    virtual void OpDevice(std::string_view name) = 0;
    virtual void OpEndDevice() = 0;
    virtual void OpDeviceClass(std::string_view name) = 0;
    virtual void OpSetDevParamString(std::string_view key, std::string_view value) = 0;
    virtual void OpSetDevParamDouble(std::string_view key, double value) = 0;
    virtual void OpSetDevParamInt(std::string_view key, int32_t value) = 0;
    virtual void OpSetRenderColorSpace(std::string_view name) = 0;
    virtual void OpEndDeviceClass() = 0;
    virtual void OpDocument(double x0, double y0, double x1, double y1) = 0;
    virtual void OpEndDocument() = 0;
    virtual void OpPageNamed(std::string_view name) = 0;
    virtual void OpPage() = 0;
    virtual void OpEndPage() = 0;
    virtual void OpSubpage() = 0;
    virtual void OpEndSubpage() = 0;
    virtual void OpPageFill() = 0;
    virtual void OpHeader() = 0;
    // Lets go of the output; false when it had failed.
    virtual bool DetachStream() = 0;
    virtual void OpNothing() = 0;
    virtual void OpSave() = 0;
    virtual void OpRestore() = 0;
    virtual void OpLine(double x, double y) = 0;
    virtual void OpDrawStyle(std::string_view name) = 0;
    virtual void OpLineCapStyle(std::string_view name) = 0;
    virtual void OpMove(double x, double y) = 0;
    virtual void OpCloseEdge() = 0;
    virtual void OpFinishEdge() = 0;
    virtual void OpDrawPathOnPage() = 0;
    virtual void OpSubpageOnPage() = 0;
    virtual void OpResetFontMatrix() = 0;
    virtual void OpConcatMatrix(double a, double b, double c, double d, double tx, double ty) = 0;
    virtual void OpFontScale(double size) = 0;
    virtual void OpFontRotate(double angle) = 0;
    virtual void OpScale(float sx, float sy) = 0;
    virtual void OpFont(std::string_view name) = 0;
    virtual void OpStrokeWidth(double width) = 0;
    virtual void OpColour(double r, double g, double b) = 0;
    virtual void OpColourBlend(double r0, double g0, double b0, double x0, double y0, double r1,
                               double g1, double b1, double x1, double y1) = 0;
    virtual void OpOpacity(double a) = 0;
    virtual void OpOpacityBlend(double a0, double x0, double y0, double a1, double x1,
                                double y1) = 0;
    virtual void OpOpacityEdgeBlend(double a0, double a1) = 0;
    virtual void OpTranslate(double x, double y) = 0;
    virtual void OpText(char16_t character) = 0;
    virtual void OpArc(double cx, double cy, double r, double a0, double a1) = 0;
    virtual void OpCurve(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void OpRect(double x, double y, double w, double h) = 0;
    virtual void OpMakeClip() = 0;
    virtual void OpIntersectClip() = 0;
    virtual void OpSubpageInClip() = 0;
    virtual void OpPageSubpageInClip() = 0;
    virtual void OpImage(std::string_view path, int32_t n, bool compose) = 0;
    virtual void OpDocumentImage(RdDocumentHeader& document, int32_t n, bool compose) = 0;
    virtual void OpSetAntialiasing(int32_t n) = 0;
    // `advances` holds the count - 1 distances between the origins of consecutive letters.
    virtual void OpGlyphs(std::span<const uint16_t> codes, std::span<const float> advances,
                          int32_t n, bool compose) = 0;
    virtual void OpDash(double on, double off) = 0;
    virtual void OpComment(std::string_view text) = 0;
    virtual void OpSlotEmpty(int32_t n) = 0;
    virtual void OpCombine(int32_t a, int32_t b, int32_t mode) = 0;
    virtual void OpCombineWith(int32_t a, int32_t b, std::string_view definition,
                               std::string_view function) = 0;
    virtual void OpSlotEmpty2(int32_t n) = 0;
    virtual void OpSlotToPage(int32_t n) = 0;
    virtual void OpResetObjects() = 0;
    virtual void OpDrawPath(int32_t n, bool compose) = 0;
    // The printer's device settings; only a script has a place for them.
    virtual void OpDevModeBlock(std::span<const uint8_t> bytes);
    virtual void OpImageTransformStyle(std::string_view name, int32_t i, int32_t j, int32_t k) = 0;

    // Block structure and device parameters.
    void WriteHeader();
    void BeginDevice(std::string_view name);
    void EndDevice();
    void SetIntParam(std::string_view key, int32_t n) { OpSetDevParamInt(key, n); }
    void SetDoubleParam(std::string_view key, double x) { OpSetDevParamDouble(key, x); }
    void SetStringParam(std::string_view key, std::string_view text) {
        OpSetDevParamString(key, text);
    }
    void SetAntialias(int32_t n) { OpSetDevParamInt("antialias", n); }
    void SetUsePrintDialog(int32_t n) { OpSetDevParamInt("use_print_dialog", n); }
    void SetDocumentName(std::string_view text) { OpSetDevParamString("document_name", text); }
    void SetColourSpace(std::string_view name) { OpSetRenderColorSpace(name); }
    void WriteDevMode(std::span<const uint8_t> bytes) { OpDevModeBlock(bytes); }
    void BeginDefaultDocument();
    void BeginDocument(double width, double height);
    void EndDocument();
    void BeginPage(std::string_view name);
    void EndPage();
    void BeginSubpage();
    void EndSubpage();
    // The page filled with nothing: a transparent page fill inside a saved state.
    void FillPageBackground();
    void WriteComment(std::string_view text);

    // Geometry, style and text; micrometres unless stated.
    void MoveTo(const RealPoint& p);
    void LineTo(const RealPoint& p);
    void SegmentPath(const RealPoint& from, const RealPoint& to);
    void RectPath(double x, double y, double w, double h);
    void CurveTo(const RealPoint& p1, const RealPoint& p2, const RealPoint& p3);
    void CirclePath(const RealPoint& centre, double radius);
    void SetDrawStroked() { OpDrawStyle("stroked"); }
    void SetDrawOddEven() { OpDrawStyle("odd_even"); }
    void SetRoundCaps() { OpLineCapStyle("round"); }
    // A thin black line from the current point, straight onto the page.
    void StrokeLineOnPage(const RealPoint& to);
    // The matrix is in the device's units already.
    void ConcatMatrix(const UT_Matrix& matrix);
    void SetFontScale(double size) { OpFontScale(size); }
    void SetFontSizePoints(double points);
    void SetFontRotation(double angle) { OpFontRotate(angle); }
    void Scale(double sx, double sy) { OpScale(static_cast<float>(sx), static_cast<float>(sy)); }
    void SelectFont(std::string_view face, int32_t weight, int32_t italic);
    // Millimetres and fractions, unchanged.
    void SetStrokeWidth(double mm) { OpStrokeWidth(mm); }
    void SetColour(double r, double g, double b) { OpColour(r, g, b); }
    void SetOpacity(double a) { OpOpacity(a); }
    void SetOpacityEdgeBlend(double a0, double a1) { OpOpacityEdgeBlend(a0, a1); }
    // Fractions at two points given in micrometres.
    void SetColourBlend(double r0, double g0, double b0, const RealPoint& p0, double r1, double g1,
                        double b1, const RealPoint& p1);
    void SetOpacityBlend(double a0, const RealPoint& p0, double a1, const RealPoint& p1);
    void Translate(const RealPoint& p);
    void SetDash(double on, double off);
    void SetAntialiasing(int32_t n) { OpSetAntialiasing(n); }
    void SetImageTransformStyle(std::string_view name, int32_t i, int32_t j, int32_t k) {
        OpImageTransformStyle(name, i, j, k);
    }
    void SlotToPage() { OpSlotToPage(clipDepth_); }
    // A run of letters into the current slot: the codes and the count - 1 distances between
    // their origins (micrometres) along the baseline from the current point.
    void Glyphs(std::span<const uint16_t> codes, std::span<const double> advances);

    // Object slots.
    void DrawPathToSlot();
    void MarkSlotEmpty(int32_t n);
    // Folds slot d + 1 (the child frame just drawn) into slot d (its parent).
    void ComposeChild(FrameCombination* combination, int32_t d);

    // Drawing operations of page items (OutputDeviceDrawing.cpp); micrometres.
    void SetColourFromResolved(const RealRect& bounds, const MeasurePair& colours);
    void SetOpacityFromResolved(const RealRect& bounds, const ScaleFactor& opacities,
                                const ScaleFactor& factor);
    void SetStrokeFromStyle(const Style* style);
    void DrawThinOutline(const RealRect& rect);
    void DrawStyledRectangle(const RealRect& rect, const Style* style);
    void DrawStyledEllipse(const RealPoint& centre, double rx, double ry, const Style* style);
    void DrawStyledCircle(const RealPoint& centre, double radius, const Style* style);
    void DrawStyledLine(const RealPoint& from, const RealPoint& to, const Style* style);
    void EllipsePath(const RealPoint& centre, double rx, double ry);
    // The outline of a shape as the current path.
    void ShapePath(const Shape& shape);
    // The picture clipped by the item's shape, with a soft edge when the style asks for one.
    // `displayQuality` 0 is draft: the picture is sampled by nearest pixel.
    void DrawFramedImage(Image& image, const RealRect& frame, const Shape& placement,
                         const Shape& itemShape, const Style* style, ImageDrawing drawing,
                         int32_t displayQuality);
    void DrawImageFile(Image& image, const RealRect& frame, const Shape& placement);
    void DrawEngineDocument(Image& image, const RealRect& frame, const Shape& placement);
    void ClipFromPath(const Shape& shape, const ScaleFactor* opacities);
    void IntersectClipWithPath(const Shape& shape, const ScaleFactor* opacities);
    // False, with nothing written, when the placement has no size or the link no scale.
    bool PlaceImage(Image& image, const RealRect& frame, const Shape& placement,
                    const RealPoint& offset);
    // The colour and tint of text, from a style or from the styles in force along a text.
    void SetTextColour(const AttributeGetter* style);
    void DrawRectangleClip(const RealRect& rect, const Style* style);

    int32_t GetOptions() const { return options_; }
    void SetOptions(int32_t options) { options_ = options; }
    bool CommentsEnabled() const { return comments_ != 0; }
    void EnableComments(bool on) { comments_ = on ? 1 : 0; }
    State GetState() const { return state_; }
    // True once a block was opened or closed where the language allows no such thing (a page
    // ended while a sub-page is open, a document ended inside a page): the engine refuses such
    // a script, so whoever delivers it must know. The statement is written all the same.
    bool BlocksBroken() const { return blocksBroken_; }
    int32_t SubpageDepth() const { return subpageDepth_; }
    int32_t ClipDepth() const { return clipDepth_; }
    std::size_t SlotCapacity() const { return slotFlags_.size(); }
    bool SlotHoldsObject(int32_t n) const;
    void SetCombinationTable(const CombinationTable* table) { combinations_ = table; }

private:
    // Marks the blocks broken when a page or sub-page is open.
    void CheckOutsidePage();
    // The flag of slot n, the vector grown to hold it.
    int32_t& SlotFlag(int32_t n);
    struct StyledOutline;
    void DrawStyledOutline(const StyledOutline& outline, const Style* style);
    void OutlinePath(const StyledOutline& outline, double inset);
    void DrawPicture(Image& image, const RealRect& frame, const Shape& placement,
                     ImageDrawing drawing);

    int32_t options_ = 0;
    int32_t comments_ = 1;
    State state_ = State::Initial;
    int32_t subpageDepth_ = 0;
    bool blocksBroken_ = false;
    int32_t clipDepth_ = 0;
    std::vector<int32_t> slotFlags_;
    const CombinationTable* combinations_ = nullptr;
};
