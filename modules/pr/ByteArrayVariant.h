#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A variant as the automation server passes the device mode: a safe array of unsigned bytes
// with its dimensions and bounds, or something else. What comes back from the server is
// outside input: the bounds need not agree with the data it holds.
struct ByteArrayVariant {
    enum class Kind : int32_t { Empty, ByteArray, Other };

    Kind kind = Kind::Empty;
    int32_t dimensions = 0;
    int32_t lowerBound = 0;
    int32_t upperBound = -1;
    bool boundsReadable = true;
    bool dataAccessible = true;
    std::vector<uint8_t> data;
};

// Clears the variant and stores the bytes as a one-dimensional byte array from 0. Answers 1;
// 0 for a count the array's bounds cannot hold.
int32_t ByteArrayFromBuffer(ByteArrayVariant& variant, std::span<const uint8_t> bytes);

// The element count of a one-dimensional byte array with readable bounds (0, with no bytes,
// for anything else), and a copy of its elements when its data can be reached and holds that
// many; otherwise the count is answered and `bytes` stays empty.
int64_t BufferFromByteArray(const ByteArrayVariant& variant,
                            std::optional<std::vector<uint8_t>>& bytes);
