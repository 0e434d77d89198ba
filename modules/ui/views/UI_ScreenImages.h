#pragma once

#include <QImage>

#include <array>
#include <cstddef>
#include <future>

// The page view's picture as the screen takes it, in two buffers used in turn: a zoom stretches
// the last picture from one into the other. Both are kept, so a zoom step asks the system for no
// fresh memory, which it hands over a page at a time, zeroed, at a cost like the stretch's own.
// Images taken stay valid until the same buffer is taken again or the holder goes.
//
// The first zoom of a view, or one to a larger picture than any before, would still wait on
// fresh memory: Prepare has it mapped, its pages in place, on a thread of its own beforehand.
class UI_ScreenImages {
public:
    UI_ScreenImages() = default;
    UI_ScreenImages(const UI_ScreenImages&) = delete;
    UI_ScreenImages& operator=(const UI_ScreenImages&) = delete;
    ~UI_ScreenImages();

    // An RGB32 image of the size (pixels undefined) in the buffer that `keep` does not use; a
    // null image when there is no memory for it.
    QImage Take(int width, int height, const QImage& keep);
    // Makes memory for an image of the size ready, away from this thread, for the buffer that
    // `keep` does not use, unless that buffer or the memory already being made would serve.
    void Prepare(int width, int height, const QImage& keep);
    // The bytes mapped for the two buffers and the memory made ready (tests).
    std::size_t MappedBytes();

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
        // Whether a picture of that many bytes goes into the buffer as it stands.
        bool Fits(std::size_t size) const;
        // False, leaving no buffer, when the memory cannot be had.
        bool Allocate(std::size_t size);
        // Takes over memory mapped elsewhere.
        void Adopt(uchar* bytes, std::size_t size);
        void Free();

    private:
        uchar* bytes_ = nullptr;
        std::size_t size_ = 0;
    };
    Buffer& SpareFor(const QImage& keep);
    // The memory being made ready, once it is, when it serves a picture of that many bytes;
    // memory that would not serve stays until the next preparation gives it back.
    bool TakePrepared(Buffer& buffer, std::size_t size);

    std::array<Buffer, 2> buffers_;
    // Mapped on another thread: its address (null when it could not be had), and its size.
    std::future<uchar*> prepared_;
    std::size_t preparedSize_ = 0;
};

// Stretches `from` over the whole of `to`, each pixel taking the source pixel under its centre.
// Only the pixels of `part` are written, as the whole stretch writes them: a zoom step stretches
// the part the window shows first and the rest after.
void UI_StretchImage(const QImage& from, QImage& to, const QRect& part);
inline void UI_StretchImage(const QImage& from, QImage& to) {
    UI_StretchImage(from, to, to.rect());
}
