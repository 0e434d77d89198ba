#include "Utility/UT_LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(LargePages, TablesKeepTheirContentsAcrossTheThreshold) {
    // Below, at and past the threshold, and past a whole number of large pages: mapped blocks
    // start on a large page and every byte asked for is there.
    for (size_t bytes : {size_t{4096}, kLargeFrom - 1, kLargeFrom, 3 * kLargeFrom + 1}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(UT_AllocateLarge(bytes));
        if (bytes >= kLargeFrom) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (size_t{2} << 20), 0u);
        }
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xA5);
        UT_FreeLarge(block, bytes);
    }

    // A table growing by doubling through the threshold moves its entries whole each time.
    std::vector<uint32_t, UT_LargePageAllocator<uint32_t>> table;
    const size_t count = 3 * kLargeFrom / sizeof(uint32_t);
    for (uint32_t i = 0; i < count; ++i) {
        table.push_back(i * 2654435761u);
    }
    for (uint32_t i = 0; i < count; i += 4099) {
        ASSERT_EQ(table[i], i * 2654435761u);
    }
    EXPECT_EQ(table.back(), static_cast<uint32_t>(count - 1) * 2654435761u);
}

} // namespace
