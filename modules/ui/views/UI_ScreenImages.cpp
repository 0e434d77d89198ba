#include "ui/views/UI_ScreenImages.h"

#include <QPainter>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

QImage UI_ScreenImages::Take(int width, int height, const QImage& keep) {
    if (width < 1 || height < 1) {
        return QImage();
    }
    const std::size_t bytesPerLine = std::size_t{4} * static_cast<std::size_t>(width);
    const std::size_t size = bytesPerLine * static_cast<std::size_t>(height);
    const uchar* kept = keep.isNull() ? nullptr : keep.constBits();
    Buffer& buffer =
        buffers_[0].bytes != nullptr && buffers_[0].bytes.get() == kept ? buffers_[1] : buffers_[0];
    // A buffer grows to the largest size asked, and is made again when a picture needs less
    // than half of it (a zoom far out after one far in).
    if (buffer.size < size || buffer.size / 2 > size) {
        buffer.bytes.reset();
        buffer.size = 0;
        buffer.bytes.reset(new (std::nothrow) uchar[size]);
        if (buffer.bytes == nullptr) {
            return QImage();
        }
        buffer.size = size;
    }
    return QImage(buffer.bytes.get(), width, height, static_cast<qsizetype>(bytesPerLine),
                  QImage::Format_RGB32);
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
