/*
 * Converts between a byte buffer and the one-dimensional safe array that carries a device mode to
 * and from its service; the way back counts by the bounds but copies only what the data really
 * holds.
 */
#include "pr/ByteArrayVariant.h"

#include <limits>

int32_t ByteArrayFromBuffer(ByteArrayVariant& variant, std::span<const uint8_t> bytes) {
    variant = ByteArrayVariant();
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return 0;
    }
    variant.kind = ByteArrayVariant::Kind::ByteArray;
    variant.dimensions = 1;
    variant.lowerBound = 0;
    // The upper bound is inclusive: 3 bytes give 0 to 2, and an empty buffer gives 0 to -1, which
    // reads back as count 0.
    variant.upperBound = static_cast<int32_t>(bytes.size()) - 1;
    variant.data.assign(bytes.begin(), bytes.end());
    return 1;
}

int64_t BufferFromByteArray(const ByteArrayVariant& variant,
                            std::optional<std::vector<uint8_t>>& bytes) {
    bytes.reset();
    if (variant.kind != ByteArrayVariant::Kind::ByteArray || variant.dimensions != 1 ||
        !variant.boundsReadable) {
        return 0;
    }
    // Widened first, since bounds at both ends of int32_t span 2^32 elements.
    const int64_t count =
        static_cast<int64_t>(variant.upperBound) - static_cast<int64_t>(variant.lowerBound) + 1;
    if (count <= 0) {
        return 0;
    }
    if (variant.dataAccessible && static_cast<uint64_t>(count) <= variant.data.size()) {
        bytes.emplace(variant.data.begin(),
                      variant.data.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return count;
}
