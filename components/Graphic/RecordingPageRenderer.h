#pragma once

#include "Graphic/PageRenderer.h"

#include <string>
#include <vector>

// A page renderer that draws nothing and keeps one line per call, for tests of what images and
// page items ask of the renderer. Image calls record the drawn file name of the image.
class RecordingPageRenderer : public PageRenderer {
public:
    double pixelsPerMillimetre = 300.0 / 25.4;
    int32_t usesImageProxies = 0;
    // What the two ends of a frame-tree walk answer.
    int32_t resetAnswer = 1;
    int32_t finishAnswer = 1;
    std::vector<std::string> calls;
    // The range of the last DrawTextRange, which the recording cannot spell out.
    const TextRange* lastTextRange = nullptr;
    // The style of the last image call; its line ends in 1 when there was one, else 0.
    const Style* imageStyle = nullptr;

    void PushTransform(const UT_Matrix& transform) override;
    void PopTransform() override;
    void BasicFrame() override;

    int32_t PixelsX(double micrometres) const override;
    int32_t PixelsY(double micrometres) const override;
    int32_t UsesImageProxies() const override { return usesImageProxies; }

    void DrawRasterImage(Image& image, const Shape& drawn, const Shape& imageRect,
                         const Shape* clip, const Style* style) override;
    void DrawPhotoCdImage(Image& image, const Shape& drawn, const Shape& imageRect,
                          const Shape* clip, const Style* style) override;
    void DrawEngineDocument(Image& image, const Shape& drawn, const Shape& imageRect,
                            const Shape* clip, const Style* style) override;
    void DrawClipArt(Image& image, const Shape& drawn, const Shape& imageRect, const Shape* clip,
                     const Style* style) override;
    void DrawLvImage(Image& image, const Shape& drawn, const Shape& imageRect, const Shape* clip,
                     const Style* style) override;

    void DrawTextRange(const TextRange& range, int32_t frameNumber) override;
    void DrawShape(Shape& shape, const Style* style) override;
    void EndFrame(Shape& shape, const Style* style) override;

    int32_t ResetObjects() override;
    void SetClipDepth(int32_t depth) override;
    void ComposeChild(int32_t mode, std::string_view function, int32_t depth) override;
    int32_t FinishAndRender() override;

    // The calls so far, one per line.
    std::string Log() const;

private:
    void Record(const char* operation, const Shape& drawn, int32_t styled);
    // Also the file the image names as drawn, when it names one.
    void RecordImage(const char* operation, Image& image, const Shape& drawn, const Style* style);
};
