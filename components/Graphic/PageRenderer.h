#pragma once

#include <cstdint>
#include <string_view>

class Image;
class Shape;
class Style;
class TextRange;
class UT_Matrix;

// What page items need of the page renderer while they draw themselves: transforms around a
// rotated item and a mark when a basic frame draws its contents. The renderer of the printing
// path and test doubles implement it.
class PageRendererBase {
public:
    virtual ~PageRendererBase() = default;
    virtual void PushTransform(const UT_Matrix& transform) = 0;
    virtual void PopTransform() = 0;
    virtual void BasicFrame() = 0;
};

// The drawing operations images and page items call. Every image operation takes the image
// (the renderer learns its file from Image::DrawnFileName), the drawn rectangle, the image
// rectangle, an optional clip and the style of the picture (its soft edge and tint), passed
// through from the item that draws it; none for a plain picture.
class PageRenderer : public PageRendererBase {
public:
    // Device pixels covered by a length in micrometres, horizontally and vertically.
    virtual int32_t PixelsX(double micrometres) const = 0;
    virtual int32_t PixelsY(double micrometres) const = 0;
    // Non-zero when images are drawn from their previews.
    virtual int32_t UsesImageProxies() const = 0;

    virtual void DrawRasterImage(Image& image, const Shape& drawn, const Shape& imageRect,
                                 const Shape* clip, const Style* style) = 0;
    virtual void DrawPhotoCdImage(Image& image, const Shape& drawn, const Shape& imageRect,
                                  const Shape* clip, const Style* style) = 0;
    virtual void DrawEngineDocument(Image& image, const Shape& drawn, const Shape& imageRect,
                                    const Shape* clip, const Style* style) = 0;
    virtual void DrawClipArt(Image& image, const Shape& drawn, const Shape& imageRect,
                             const Shape* clip, const Style* style) = 0;
    virtual void DrawLvImage(Image& image, const Shape& drawn, const Shape& imageRect,
                             const Shape* clip, const Style* style) = 0;

    // The lines laid out for the range that belong to the frame of that number in its chain
    // (0 unless the story lays out frame by frame).
    virtual void DrawTextRange(const TextRange& range, int32_t frameNumber) = 0;
    // A drawn shape item: forwards to the shape's own drawing with this renderer.
    virtual void DrawShape(Shape& shape, const Style* style) = 0;
    // After a frame's contents.
    virtual void EndFrame(Shape& shape, const Style* style) = 0;

    // The walk of a page's frame tree: the page's objects start afresh, each node enters the
    // level of its depth before its item draws, each child when done is combined with its
    // parent (at the parent's depth) by the child's combination, a mode and the name of a
    // combination function (empty for none), and the page is finished and rendered. The two
    // ends answer non-zero on success.
    virtual int32_t ResetObjects() = 0;
    virtual void SetClipDepth(int32_t depth) = 0;
    virtual void ComposeChild(int32_t mode, std::string_view function, int32_t depth) = 0;
    virtual int32_t FinishAndRender() = 0;
};
