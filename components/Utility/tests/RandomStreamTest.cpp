#include "Utility/UT_RandomStream.h"

#include "Utility/UT_Guid.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The key 00 01 .. 1f, the counter word 1 and the nonce 00 00 00 09 00 00 00 4a 00 00 00 00:
// the published first block of the keystream for them.
std::array<uint8_t, UT_RandomStream::kSeedBytes> KnownSeed() {
    std::array<uint8_t, UT_RandomStream::kSeedBytes> seed{};
    for (uint8_t i = 0; i < 32; ++i) {
        seed[i] = i;
    }
    const uint8_t words[16] = {1, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0x4a, 0, 0, 0, 0};
    std::memcpy(seed.data() + 32, words, sizeof words);
    return seed;
}

TEST(RandomStream, GivesTheKeystreamInPiecesAcrossBlocks) {
    const std::array<uint8_t, 64> known = {
        0x10, 0xf1, 0xe7, 0xe4, 0xd1, 0x3b, 0x59, 0x15, 0x50, 0x0f, 0xdd, 0x1f, 0xa3,
        0x20, 0x71, 0xc4, 0xc7, 0xd1, 0xf4, 0xc7, 0x33, 0xc0, 0x68, 0x03, 0x04, 0x22,
        0xaa, 0x9a, 0xc3, 0xd4, 0x6c, 0x4e, 0xd2, 0x82, 0x64, 0x46, 0x07, 0x9f, 0xaa,
        0x09, 0x14, 0xc2, 0xd7, 0x05, 0xd9, 0x8b, 0x02, 0xa2, 0xb5, 0x12, 0x9c, 0xd1,
        0xde, 0x16, 0x4e, 0xb9, 0xcb, 0xd0, 0x83, 0xe8, 0xa2, 0x50, 0x3c, 0x4e};
    UT_RandomStream whole(KnownSeed());
    std::vector<uint8_t> once(200);
    whole.Fill(once);
    EXPECT_TRUE(std::equal(known.begin(), known.end(), once.begin()));
    // The next block counts on: it is not the first again.
    EXPECT_FALSE(std::equal(known.begin(), known.end(), once.begin() + 64));

    // Pieces that end inside a block, on its end, and span two blocks give the same bytes.
    UT_RandomStream pieces(KnownSeed());
    std::vector<uint8_t> joined;
    for (size_t size : {7u, 57u, 1u, 130u, 5u}) {
        std::vector<uint8_t> piece(size);
        pieces.Fill(piece);
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(joined, once);
}

std::array<uint8_t, 16> Drawn() {
    UT_Guid guid;
    EXPECT_EQ(guid.Generate(), 1);
    return guid.Value().Bytes();
}

TEST(RandomStream, IdentitiesAreVersion4AndDistinctAcrossThreadsAndForks) {
    std::set<std::array<uint8_t, 16>> seen;
    for (int i = 0; i < 100'000; ++i) {
        UT_Guid guid;
        ASSERT_EQ(guid.Generate(), 1);
        ASSERT_EQ(guid.Value().data3 >> 12, 4);
        ASSERT_EQ(guid.Value().data4[0] & 0xC0, 0x80);
        ASSERT_TRUE(seen.insert(guid.Value().Bytes()).second) << i;
    }

    // Each thread draws from a stream of its own.
    std::array<std::array<uint8_t, 16>, 4> fromThreads{};
    std::vector<std::thread> threads;
    for (auto& slot : fromThreads) {
        threads.emplace_back([&slot] { slot = Drawn(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const auto& value : fromThreads) {
        EXPECT_TRUE(seen.insert(value).second);
    }

    // A child of a fork carries a copy of the parent's stream, which it must not draw on.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto value = Drawn();
        const bool written = ::write(pipeEnds[1], value.data(), value.size()) == 16;
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::array<uint8_t, 16> inChild{};
    EXPECT_EQ(::read(pipeEnds[0], inChild.data(), inChild.size()), 16);
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(Drawn(), inChild);
    EXPECT_TRUE(seen.insert(inChild).second);
}

} // namespace
