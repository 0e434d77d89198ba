#pragma once

#include "Utility/UT_IntRect.h"

#include <cstdint>
#include <span>
#include <vector>

class RenderMarks;
class UT_JobQueue;
class WU_Raster;
class WU_RasterTarget;

// Where the engine's pixel rows go: a bitmap (the source) into which each rendered band of rows
// is written, and a window (the device context) that receives each band as it is written.
// The image rectangle is the part of the bitmap being rendered; the rows fill it from its top.
// Nothing is owned: the bitmap, the window and the job queue belong to the page view or to the
// render job that made the target. A target is a plain value, so background tasks keep copies.
class RasterTarget {
public:
    void SetSource(WU_Raster* bitmap);
    void SetDC(WU_RasterTarget* window) { window_ = window; }
    void SetJobQueue(UT_JobQueue* queue) { queue_ = queue; }
    // Pixels per millimetre.
    void SetScale(float yResolution, float xResolution);
    void SetZoom(float zoom) { zoom_ = zoom; }
    void SetDisplayQuality(int32_t quality) { displayQuality_ = quality; }
    // The image rectangle becomes empty.
    void ClearRect();
    // Adds the part of the rectangle inside the bitmap to the image rectangle; at 4 bits a
    // pixel its sides move out to even columns, as two pixels share a byte.
    void AddUpdateRect(const UT_IntRect& rect);
    // The image rectangle becomes the whole bitmap.
    void UpdateFromSource();

    const UT_IntRect& GetImageRect() const { return image_; }
    WU_Raster* Source() const { return source_; }
    WU_RasterTarget* DC() const { return window_; }
    UT_JobQueue* JobQueue() const { return queue_; }
    float XResolution() const { return xResolution_; }
    float YResolution() const { return yResolution_; }
    float Zoom() const { return zoom_; }
    int32_t DisplayQuality() const { return displayQuality_; }
    int32_t PendingRows() const { return pending_; }

    // Writes `count` rows of blue, green, red, alpha pixels, `stride` bytes apart, from row
    // `row` of the image rectangle, and shows them in the window; answers the rows that lay
    // inside the rectangle (fewer than `count` once the band reaches below its bottom).
    int32_t WriteBand(int32_t row, int32_t count, const uint8_t* bgrx, size_t stride);
    // What the target's picture was rendered from (borrowed, like the bitmap; none: not
    // followed), and whether this render may leave out what did not change since.
    void SetMarks(RenderMarks* marks, bool narrowToChanges) {
        marks_ = marks;
        narrowToChanges_ = narrowToChanges;
    }
    RenderMarks* Marks() const { return marks_; }
    bool NarrowsToChanges() const { return narrowToChanges_; }
    // The image rectangle keeps only its part inside `rect`.
    void NarrowTo(const UT_IntRect& rect);
    // Rows rendered at a time for this target: 0 leaves it to the engine.
    void SetBandRows(int32_t rows) { bandRows_ = rows; }
    int32_t BandRows() const { return bandRows_; }
    // Copies the pending rows to the window and moves the flush position below them.
    void FlushBand();

private:
    void ResetFlush();

    WU_Raster* source_ = nullptr;
    WU_RasterTarget* window_ = nullptr;
    UT_JobQueue* queue_ = nullptr;
    float yResolution_ = 0.0f;
    float xResolution_ = 0.0f;
    float zoom_ = 1.0f;
    UT_IntRect image_;
    int32_t pending_ = 0;
    int32_t flushX_ = 0;
    int32_t flushY_ = 0;
    int32_t displayQuality_ = 1;
    int32_t bandRows_ = 0;
    RenderMarks* marks_ = nullptr;
    bool narrowToChanges_ = false;
};
