#include "ui/views/UI_ScreenImages.h"

#include <QPainter>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <vector>

QImage UI_ScreenImages::Take(int width, int height, const QImage& keep) {
    if (width < 1 || height < 1) {
        return QImage();
    }
    const std::size_t bytesPerLine = std::size_t{4} * static_cast<std::size_t>(width);
    const std::size_t size = bytesPerLine * static_cast<std::size_t>(height);
    const uchar* kept = keep.isNull() ? nullptr : keep.constBits();
    Buffer& buffer =
        buffers_[0].Bytes() != nullptr && buffers_[0].Bytes() == kept ? buffers_[1] : buffers_[0];
    // A buffer grows to the largest size asked, and is made again when a picture needs less
    // than half of it (a zoom far out after one far in).
    if ((buffer.Size() < size || buffer.Size() / 2 > size) && !buffer.Allocate(size)) {
        return QImage();
    }
    return QImage(buffer.Bytes(), width, height, static_cast<qsizetype>(bytesPerLine),
                  QImage::Format_RGB32);
}

bool UI_ScreenImages::Buffer::Allocate(std::size_t size) {
    Free();
    void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (bytes == MAP_FAILED) {
        return false;
    }
    bytes_ = static_cast<uchar*>(bytes);
    size_ = size;
    return true;
}

void UI_ScreenImages::Buffer::Free() {
    if (bytes_ != nullptr) {
        munmap(bytes_, size_);
    }
    bytes_ = nullptr;
    size_ = 0;
}

void UI_StretchImage(const QImage& from, QImage& to) {
    if (from.isNull() || to.isNull()) {
        return;
    }
    if (from.format() != QImage::Format_RGB32 || to.format() != QImage::Format_RGB32) {
        QPainter painter(&to);
        painter.drawImage(to.rect(), from);
        return;
    }
    const int64_t sourceWidth = from.width();
    const int64_t sourceHeight = from.height();
    const int width = to.width();
    const int height = to.height();
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        columns[static_cast<std::size_t>(x)] =
            static_cast<int>((2 * int64_t{x} + 1) * sourceWidth / (2 * int64_t{width}));
    }
    int previous = -1;
    for (int y = 0; y < height; ++y) {
        const auto sourceRow =
            static_cast<int>((2 * int64_t{y} + 1) * sourceHeight / (2 * int64_t{height}));
        auto* row = reinterpret_cast<uint32_t*>(to.scanLine(y));
        if (sourceRow == previous) {
            // A row that repeats the one above (the picture grew): copied whole.
            std::memcpy(row, to.constScanLine(y - 1), std::size_t{4} * width);
            continue;
        }
        const auto* source = reinterpret_cast<const uint32_t*>(from.constScanLine(sourceRow));
        for (int x = 0; x < width; ++x) {
            row[x] = source[columns[static_cast<std::size_t>(x)]];
        }
        previous = sourceRow;
    }
}
