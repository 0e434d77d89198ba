/*
 * Turns renderer calls into lines of text appended to `calls`, in the order they arrive, so that a
 * test can compare the sequence through Log. The image calls go through RecordImage, which builds
 * on Record, the same helper that shapes and frame ends use directly. Pixel conversions leave no
 * line. The two calls that return a status give back preset answers, which lets a test steer the
 * caller.
 */
#include "Graphic/RecordingPageRenderer.h"

#include "Graphic/Image.h"
#include "Shape/Shape.h"
#include "Utility/UT_Matrix.h"

#include <sstream>

void RecordingPageRenderer::PushTransform(const UT_Matrix& transform) {
    std::ostringstream line;
    line << "PushTransform";
    // Six numbers follow the name, row by row: the three of row 0, then the three of row 1.
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 3; ++c)
            line << ' ' << transform.Get(r, c);
    calls.push_back(line.str());
}

void RecordingPageRenderer::PopTransform() {
    calls.emplace_back("PopTransform");
}

void RecordingPageRenderer::BasicFrame() {
    calls.emplace_back("BasicFrame");
}

int32_t RecordingPageRenderer::PixelsX(double micrometres) const {
    // Adding 0.5 before the cast, which truncates, rounds a non-negative length to the nearest
    // pixel. At the default scale 25400 micrometres give 300.5 and so 300 pixels.
    return static_cast<int32_t>(micrometres * pixelsPerMillimetre * 0.001 + 0.5);
}

int32_t RecordingPageRenderer::PixelsY(double micrometres) const {
    return PixelsX(micrometres);
}

void RecordingPageRenderer::DrawRasterImage(Image& image, const Shape& drawn, const Shape&,
                                            const Shape*, const Style* style) {
    RecordImage("DrawRasterImage", image, drawn, style);
}

void RecordingPageRenderer::DrawPhotoCdImage(Image& image, const Shape& drawn, const Shape&,
                                             const Shape*, const Style* style) {
    RecordImage("DrawPhotoCdImage", image, drawn, style);
}

void RecordingPageRenderer::DrawEngineDocument(Image& image, const Shape& drawn, const Shape&,
                                               const Shape*, const Style* style) {
    RecordImage("DrawEngineDocument", image, drawn, style);
}

void RecordingPageRenderer::DrawClipArt(Image& image, const Shape& drawn, const Shape&,
                                        const Shape*, const Style* style) {
    RecordImage("DrawClipArt", image, drawn, style);
}

void RecordingPageRenderer::DrawLvImage(Image& image, const Shape& drawn, const Shape&,
                                        const Shape*, const Style* style) {
    RecordImage("DrawLvImage", image, drawn, style);
}

void RecordingPageRenderer::DrawTextRange(const TextRange& range, int32_t frameNumber) {
    // Only the address is kept, so the range must still be alive when a test looks through this
    // pointer.
    lastTextRange = &range;
    calls.push_back("DrawTextRange " + std::to_string(frameNumber));
}

void RecordingPageRenderer::DrawShape(Shape& shape, const Style*) {
    // The style is dropped here: the line ends in 0 with or without one, and `imageStyle` keeps
    // the value of the last image call.
    Record("DrawShape", shape, 0);
}

void RecordingPageRenderer::EndFrame(Shape& shape, const Style*) {
    Record("EndFrame", shape, 0);
}

int32_t RecordingPageRenderer::ResetObjects() {
    calls.emplace_back("ResetObjects");
    return resetAnswer;
}

void RecordingPageRenderer::SetClipDepth(int32_t depth) {
    calls.push_back("SetClipDepth " + std::to_string(depth));
}

void RecordingPageRenderer::ComposeChild(int32_t mode, std::string_view function, int32_t depth) {
    std::ostringstream line;
    line << "ComposeChild " << mode << " '" << function << "' " << depth;
    calls.push_back(line.str());
}

int32_t RecordingPageRenderer::FinishAndRender() {
    calls.emplace_back("FinishAndRender");
    return finishAnswer;
}

std::string RecordingPageRenderer::Log() const {
    std::string log;
    for (const std::string& call : calls)
        log += call + '\n';
    return log;
}

void RecordingPageRenderer::Record(const char* operation, const Shape& drawn, int32_t styled) {
    std::ostringstream line;
    line << operation << ' ' << drawn.Bounds() << ' ' << styled;
    calls.push_back(line.str());
}

void RecordingPageRenderer::RecordImage(const char* operation, Image& image, const Shape& drawn,
                                        const Style* style) {
    // Stored even when null, so a call without a style replaces the pointer left by an earlier
    // image.
    imageStyle = style;
    Record(operation, drawn, style != nullptr ? 1 : 0);
    // Record has just pushed this call's line, so `calls.back()` is that line and the file name
    // lands at its end. An image with an empty name leaves the line ending in the style digit.
    if (const std::string file = image.DrawnFileName(); !file.empty()) {
        calls.back() += ' ' + file;
    }
}
