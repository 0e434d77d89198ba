/*
 * Produces random bytes with the ChaCha20 block function, seeded from the system through
 * getrandom. UT_FillRandom gives each thread its own stream, made on first use, so the state needs
 * no lock. NextBlock turns the state into a block of bytes, and Fill hands them out and wipes them
 * from the block. A forked child drops its copied stream and seeds a new one when it next asks.
 */
#include "Utility/UT_RandomStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/random.h>

namespace {

// n must lie in 1 to 31, as a shift by 32 is undefined for a 32-bit value.
constexpr uint32_t Rotated(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

void QuarterRound(std::array<uint32_t, 16>& x, int a, int b, int c, int d) {
    x[a] += x[b];
    x[d] = Rotated(x[d] ^ x[a], 16);
    x[c] += x[d];
    x[b] = Rotated(x[b] ^ x[c], 12);
    x[a] += x[b];
    x[d] = Rotated(x[d] ^ x[a], 8);
    x[c] += x[d];
    x[b] = Rotated(x[b] ^ x[c], 7);
}

uint32_t LittleEndianWord(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

UT_RandomStream::UT_RandomStream(std::span<const uint8_t, kSeedBytes> seed) {
    // "expand 32-byte k"
    state_[0] = 0x61707865;
    state_[1] = 0x3320646e;
    state_[2] = 0x79622d32;
    state_[3] = 0x6b206574;
    // Reads 48 seed bytes: 0 to 31 fill the key words 4 to 11, and 32 to 47 the counter and nonce
    // words 12 to 15.
    for (size_t i = 0; i < 12; ++i) {
        state_[4 + i] = LittleEndianWord(seed.data() + 4 * i);
    }
}

UT_RandomStream::~UT_RandomStream() {
    // What is left of the key and the block should not linger in freed memory.
    std::fill(state_.begin(), state_.end(), 0u);
    std::fill(block_.begin(), block_.end(), uint8_t{0});
}

void UT_RandomStream::NextBlock() {
    std::array<uint32_t, 16> x = state_;
    // Each pass mixes the four columns and then the four diagonals, so ten passes make 20 rounds.
    for (int round = 0; round < 10; ++round) {
        QuarterRound(x, 0, 4, 8, 12);
        QuarterRound(x, 1, 5, 9, 13);
        QuarterRound(x, 2, 6, 10, 14);
        QuarterRound(x, 3, 7, 11, 15);
        QuarterRound(x, 0, 5, 10, 15);
        QuarterRound(x, 1, 6, 11, 12);
        QuarterRound(x, 2, 7, 8, 13);
        QuarterRound(x, 3, 4, 9, 14);
    }
    for (size_t i = 0; i < 16; ++i) {
        // The mixing alone can be undone step by step; adding the input state prevents working
        // back from a block to the key.
        const uint32_t word = x[i] + state_[i];
        for (size_t k = 0; k < 4; ++k) {
            block_[4 * i + k] = static_cast<uint8_t>(word >> (8 * k));
        }
    }
    // Words 12 and 13 form one 64-bit counter, so when word 12 wraps from 0xffffffff to 0 the
    // carry goes into word 13.
    if (++state_[12] == 0) {
        ++state_[13];
    }
    used_ = 0;
}

void UT_RandomStream::Fill(std::span<uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        if (used_ == block_.size()) {
            NextBlock();
        }
        const size_t n = std::min(out.size() - done, block_.size() - used_);
        std::memcpy(out.data() + done, block_.data() + used_, n);
        // Bytes handed out are not kept.
        std::memset(block_.data() + used_, 0, n);
        used_ += n;
        done += n;
    }
}

namespace {

thread_local std::unique_ptr<UT_RandomStream> t_stream;

// The child of a fork runs on the thread that forked: its stream is a copy of the parent's.
void ForgetStreamInChild() {
    // Without this, parent and child would go on to hand out the same bytes.
    t_stream.reset();
}

bool SystemSeed(std::array<uint8_t, UT_RandomStream::kSeedBytes>& seed) {
    size_t got = 0;
    while (got < seed.size()) {
        // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from got.
        const ssize_t n = getrandom(seed.data() + got, seed.size() - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool UT_FillRandom(std::span<uint8_t> out) {
    if (t_stream == nullptr) {
        static std::once_flag forkHandler;
        std::call_once(forkHandler,
                       [] { (void)pthread_atfork(nullptr, nullptr, &ForgetStreamInChild); });
        std::array<uint8_t, UT_RandomStream::kSeedBytes> seed{};
        // On failure no stream is stored and out is left unwritten; the next call on this thread
        // tries again.
        if (!SystemSeed(seed)) {
            return false;
        }
        t_stream = std::make_unique<UT_RandomStream>(seed);
        std::fill(seed.begin(), seed.end(), uint8_t{0});
    }
    t_stream->Fill(out);
    return true;
}
