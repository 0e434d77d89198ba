#pragma once

#include <QImage>

#include <array>
#include <cstddef>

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
    // Memory mapped with its pages in place: a fresh picture's pages, touched one by one, each
    // cost a fault that took the first zoom step 30 ms on a virtual machine.
    class Buffer {
    public:
        Buffer() = default;
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        ~Buffer() { Free(); }
        uchar* Bytes() const { return bytes_; }
        std::size_t Size() const { return size_; }
        // False, leaving no buffer, when the memory cannot be had.
        bool Allocate(std::size_t size);
        void Free();

    private:
        uchar* bytes_ = nullptr;
        std::size_t size_ = 0;
    };
    std::array<Buffer, 2> buffers_;
};

// Stretches `from` over the whole of `to`, each pixel taking the source pixel under its centre.
void UI_StretchImage(const QImage& from, QImage& to);
