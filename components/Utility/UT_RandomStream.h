#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Random bytes from the ChaCha20 keystream over a 48-byte seed: the 256-bit key, then the four
// words that start the block counter and the nonce (the counter word counts the 64-byte blocks
// and carries into the next). One stream gives as many bytes as identities ever need without
// a system call for each.
class UT_RandomStream {
public:
    static constexpr size_t kSeedBytes = 48;

    explicit UT_RandomStream(std::span<const uint8_t, kSeedBytes> seed);
    ~UT_RandomStream();
    UT_RandomStream(const UT_RandomStream&) = delete;
    UT_RandomStream& operator=(const UT_RandomStream&) = delete;

    void Fill(std::span<uint8_t> out);

private:
    void NextBlock();

    std::array<uint32_t, 16> state_{};
    std::array<uint8_t, 64> block_{};
    size_t used_ = 64;
};

// Fills `out` from a stream of the calling thread, seeded from the system on its first use and
// again in the child of a fork (a child must never repeat its parent's bytes). False, with
// `out` untouched, when the system gave no seed.
[[nodiscard]] bool UT_FillRandom(std::span<uint8_t> out);
