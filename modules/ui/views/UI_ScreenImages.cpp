#include "ui/views/UI_ScreenImages.h"

#include "ui/kit/UI_ZoomTrace.h"

#include <QPainter>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::size_t BytesFor(int width, int height) {
    return std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// Memory of `have` bytes serves a picture of `size` bytes: it is large enough, and not more than
// twice that (memory far larger is made again, as after a zoom far out following one far in).
bool Serves(std::size_t have, std::size_t size) {
    return have >= size && have / 2 <= size;
}

// Anonymous memory whose pages the system puts in place before it answers, each written once
// from this process; null when none. On a virtual machine a page in place is not yet one the
// host has mapped for the process: the first write to each still waits on the host (8 ms for a
// picture of 4 MB, seen as stalled stores in the first stretch), so it is made here.
uchar* MapPopulated(std::size_t size) {
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    auto* bytes = static_cast<uchar*>(mapped);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < size; at += page) {
        *static_cast<volatile uchar*>(bytes + at) = 0;
    }
    return bytes;
}

} // namespace

UI_ScreenImages::~UI_ScreenImages() {
    if (prepared_.valid()) {
        if (uchar* bytes = prepared_.get()) {
            munmap(bytes, preparedSize_);
        }
    }
}

UI_ScreenImages::Buffer& UI_ScreenImages::SpareFor(const QImage& keep) {
    const uchar* kept = keep.isNull() ? nullptr : keep.constBits();
    return buffers_[0].Bytes() != nullptr && buffers_[0].Bytes() == kept ? buffers_[1]
                                                                         : buffers_[0];
}

QImage UI_ScreenImages::Take(int width, int height, const QImage& keep) {
    if (width < 1 || height < 1) {
        return QImage();
    }
    const std::size_t size = BytesFor(width, height);
    Buffer& buffer = SpareFor(keep);
    if (!buffer.Fits(size)) {
        // Memory not in place yet: waited for here, in the zoom step.
        ui_zoom_trace::Mark("screen-memory", static_cast<long long>(size));
        if (!TakePrepared(buffer, size) && !buffer.Allocate(size)) {
            return QImage();
        }
        ui_zoom_trace::Mark("screen-memory-taken", static_cast<long long>(size));
    }
    return QImage(buffer.Bytes(), width, height,
                  static_cast<qsizetype>(std::size_t{4} * static_cast<std::size_t>(width)),
                  QImage::Format_RGB32);
}

void UI_ScreenImages::Prepare(int width, int height, const QImage& keep) {
    if (width < 1 || height < 1) {
        return;
    }
    const std::size_t size = BytesFor(width, height);
    if (SpareFor(keep).Size() >= size) {
        return;
    }
    if (prepared_.valid()) {
        // One at a time: a preparation still under way is left to finish.
        if (preparedSize_ >= size ||
            prepared_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return;
        }
        if (uchar* bytes = prepared_.get()) {
            munmap(bytes, preparedSize_);
        }
    }
    preparedSize_ = size;
    prepared_ = std::async(std::launch::async, [size] { return MapPopulated(size); });
}

bool UI_ScreenImages::TakePrepared(Buffer& buffer, std::size_t size) {
    if (!prepared_.valid() || !Serves(preparedSize_, size)) {
        return false;
    }
    // Waiting costs less than mapping afresh: the other thread has begun.
    uchar* bytes = prepared_.get();
    if (bytes == nullptr) {
        return false;
    }
    buffer.Adopt(bytes, preparedSize_);
    return true;
}

std::size_t UI_ScreenImages::MappedBytes() {
    std::size_t bytes = buffers_[0].Size() + buffers_[1].Size();
    if (prepared_.valid()) {
        prepared_.wait();
        bytes += preparedSize_;
    }
    return bytes;
}

bool UI_ScreenImages::Buffer::Fits(std::size_t size) const {
    return Serves(size_, size);
}

bool UI_ScreenImages::Buffer::Allocate(std::size_t size) {
    Free();
    uchar* bytes = MapPopulated(size);
    if (bytes == nullptr) {
        return false;
    }
    Adopt(bytes, size);
    return true;
}

void UI_ScreenImages::Buffer::Adopt(uchar* bytes, std::size_t size) {
    Free();
    bytes_ = bytes;
    size_ = size;
}

void UI_ScreenImages::Buffer::Free() {
    if (bytes_ != nullptr) {
        munmap(bytes_, size_);
    }
    bytes_ = nullptr;
    size_ = 0;
}

void UI_StretchImage(const QImage& from, QImage& to, const QRect& part) {
    const QRect area = part.intersected(to.rect());
    if (from.isNull() || to.isNull() || area.isEmpty()) {
        return;
    }
    if (from.format() != QImage::Format_RGB32 || to.format() != QImage::Format_RGB32) {
        QPainter painter(&to);
        painter.setClipRect(area);
        painter.drawImage(to.rect(), from);
        return;
    }
    const int64_t sourceWidth = from.width();
    const int64_t sourceHeight = from.height();
    const int64_t width = to.width();
    const int64_t height = to.height();
    const int left = area.left();
    const auto columnCount = static_cast<std::size_t>(area.width());
    std::vector<int> columns(columnCount);
    for (std::size_t i = 0; i < columnCount; ++i) {
        const int64_t x = left + static_cast<int64_t>(i);
        columns[i] = static_cast<int>((2 * x + 1) * sourceWidth / (2 * width));
    }
    int previous = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto sourceRow = static_cast<int>((2 * int64_t{y} + 1) * sourceHeight / (2 * height));
        auto* row = reinterpret_cast<uint32_t*>(to.scanLine(y)) + left;
        if (sourceRow == previous) {
            // A row that repeats the one above (the picture grew): copied whole.
            std::memcpy(row, reinterpret_cast<const uint32_t*>(to.constScanLine(y - 1)) + left,
                        std::size_t{4} * columnCount);
            continue;
        }
        const auto* source = reinterpret_cast<const uint32_t*>(from.constScanLine(sourceRow));
        for (std::size_t i = 0; i < columnCount; ++i) {
            row[i] = source[columns[i]];
        }
        previous = sourceRow;
    }
}
