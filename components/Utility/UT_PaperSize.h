#pragma once

#include <cstdint>

// A page size chosen by page type or given freely, with an orientation. Width and height are
// micrometres, always held in portrait form (width the smaller); the orientation is applied only
// when they are read.
class UT_PaperSize {
public:
    // Page type 0 is a custom size; the others index the table of standard papers.
    static constexpr int32_t CustomType = 0;
    static constexpr int32_t DefaultType = 1;

    explicit UT_PaperSize(int32_t pageType = DefaultType, int32_t landscape = 0);

    // A type that is not in the table becomes the default type (A4).
    void SetType(int32_t pageType);
    // Makes the size custom. A width or height of (nearly) zero takes the letter size's.
    void SetCustomSize(double width, double height);

    int32_t GetType() const { return type_; }
    void GetSize(double& width, double& height) const;
    double GetWidth() const;
    double GetHeight() const;
    void ToggleOrientation() { landscape = landscape == 0 ? 1 : 0; }

    // Non-zero for landscape. Set directly by its users as well as by ToggleOrientation.
    int32_t landscape = 0;

    // The stored fields as they are, for the stream form.
    double PortraitWidth() const { return width_; }
    double PortraitHeight() const { return height_; }
    // Restores the stored fields unchanged (reading keeps what was written).
    void SetStoredFields(int32_t pageType, double width, double height, int32_t landscapeFlag);

private:
    void SetPortrait(double a, double b);

    int32_t type_ = DefaultType;
    double width_ = 0.0;
    double height_ = 0.0;
};

// The stored form: page type (16-bit), width and height in portrait form (64-bit doubles,
// micrometres), landscape flag (16-bit). `Out` and `In` are binary streams with the operations
// of coll::BinaryOutStream and coll::BinaryInStream. Reading restores the stored fields as they
// are, and only when the whole record was read.
template <class Out>
void WritePaperSize(Out& stream, const UT_PaperSize& paper) {
    stream.Put(static_cast<int16_t>(paper.GetType()));
    stream.Put(paper.PortraitWidth());
    stream.Put(paper.PortraitHeight());
    stream.Put(static_cast<int16_t>(paper.landscape));
}

template <class In>
void ReadPaperSize(In& stream, UT_PaperSize& paper) {
    int16_t type = 0;
    double width = 0.0;
    double height = 0.0;
    int16_t landscape = 0;
    stream.Get(type);
    stream.Get(width);
    stream.Get(height);
    stream.Get(landscape);
    if (!stream.Fail()) {
        paper.SetStoredFields(type, width, height, landscape);
    }
}
