#pragma once

#include <QImage>

#include <array>
#include <cstddef>
#include <memory>

// The page view's picture as the screen takes it, in two buffers used in turn: a zoom stretches
// the last picture from one into the other. Both are kept, so a zoom step asks the system for no
// fresh memory, which it hands over a page at a time, zeroed, at a cost like the stretch's own.
// Images taken stay valid until the same buffer is taken again or the holder goes.
class UI_ScreenImages {
public:
    // An RGB32 image of the size (pixels undefined) in the buffer that `keep` does not use; a
    // null image when there is no memory for it.
    QImage Take(int width, int height, const QImage& keep);

private:
    struct Buffer {
        std::unique_ptr<uchar[]> bytes;
        std::size_t size = 0;
    };
    std::array<Buffer, 2> buffers_;
};

// Stretches `from` over the whole of `to`, each pixel taking the source pixel under its centre.
void UI_StretchImage(const QImage& from, QImage& to);
