// Stream contents in chunks: every sequence of writes, gaps and resizes reads back as the same
// sequence applied to one plain byte vector, across chunk boundaries, and copies are separate.

#include "CompoundFile/CfStreamBytes.h"

#include "CfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Step {
    enum Kind : uint8_t { Write, Resize } kind;
    uint64_t at;   // Write: position; Resize: new size
    size_t length; // Write: bytes written
};

void Apply(const Step& step, uint32_t seed, cf::StreamBytes& bytes, std::vector<uint8_t>& model) {
    if (step.kind == Step::Resize) {
        bytes.Resize(step.at);
        model.resize(step.at);
        return;
    }
    const auto data = cftest::Pattern(step.length, seed);
    bytes.Write(step.at, data);
    model.resize(std::max<uint64_t>(model.size(), step.at + step.length));
    std::copy(data.begin(), data.end(), model.begin() + static_cast<ptrdiff_t>(step.at));
}

std::vector<uint8_t> Contents(const cf::StreamBytes& bytes) {
    std::vector<uint8_t> out;
    std::vector<std::span<const uint8_t>> pieces;
    bytes.AppendPieces(pieces);
    for (const auto& piece : pieces) {
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

// Reads the contents in slices of `slice` bytes from `from`.
std::vector<uint8_t> ReadInSlices(const cf::StreamBytes& bytes, uint64_t from, size_t slice) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(slice);
    for (uint64_t at = from;; at += slice) {
        const size_t n = bytes.Read(at, buffer);
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(n));
        if (n < slice) {
            return out;
        }
    }
}

TEST(StreamBytes, ReadsBackAsOneVectorWould) {
    const struct {
        const char* what;
        std::vector<Step> steps;
    } rows[] = {
        {"appends of one byte", {}},
        {"one write larger than the largest chunk", {{Step::Write, 0, 20'000'000}}},
        {"a gap after the end reads as zeros", {{Step::Write, 0, 100}, {Step::Write, 5000, 10}}},
        {"cut inside a chunk, then grown: no old bytes show",
         {{Step::Write, 0, 3000},
          {Step::Resize, 70, 0},
          {Step::Resize, 2500, 0},
          {Step::Write, 2800, 5}}},
        {"cut to nothing and written again",
         {{Step::Write, 0, 9000}, {Step::Resize, 0, 0}, {Step::Write, 10, 300}}},
        {"overwrite across several chunks",
         {{Step::Write, 0, 64},
          {Step::Write, 64, 64},
          {Step::Write, 128, 5000},
          {Step::Write, 30, 4000}}},
        {"cut exactly at a chunk boundary",
         {{Step::Write, 0, 64},
          {Step::Write, 64, 64},
          {Step::Write, 128, 128},
          {Step::Resize, 128, 0},
          {Step::Write, 128, 1}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<Step> steps = row.steps;
        if (steps.empty()) {
            for (uint64_t i = 0; i < 5000; ++i) {
                steps.push_back({Step::Write, i, 1});
            }
        }
        cf::StreamBytes bytes;
        std::vector<uint8_t> model;
        uint32_t seed = 1;
        for (const Step& step : steps) {
            Apply(step, seed++, bytes, model);
            ASSERT_EQ(bytes.Size(), model.size());
        }
        EXPECT_EQ(Contents(bytes), model);
        EXPECT_EQ(ReadInSlices(bytes, 0, 1000), model);
        if (model.size() > 77) {
            EXPECT_EQ(ReadInSlices(bytes, 77, 333),
                      std::vector<uint8_t>(model.begin() + 77, model.end()));
        }
        // A copy is the same and independent of the original.
        cf::StreamBytes copy(bytes);
        EXPECT_EQ(Contents(copy), model);
        copy.Write(0, std::vector<uint8_t>{0xAB});
        EXPECT_EQ(Contents(bytes), model);
    }
}

// Large chunks given back are kept and handed out again, with what was written in them: the
// gaps and growth of the next contents must still read as zeros.
TEST(StreamBytes, ReusedLargeChunksReadAsFreshOnes) {
    constexpr size_t kLarge = size_t{6} << 20;
    const uint8_t* used = nullptr;
    {
        cf::StreamBytes old;
        old.Write(0, std::vector<uint8_t>(kLarge, 0xFF));
        std::vector<std::span<const uint8_t>> pieces;
        old.AppendPieces(pieces);
        used = pieces.back().data();
    }
    const cf::Chunk again = cf::AllocateChunk(kLarge);
    EXPECT_EQ(again.data, used) << "the last chunk's mapping is kept for a chunk of its size";
    cf::ReleaseChunk(again);

    cf::StreamBytes bytes;
    bytes.Resize(kLarge / 2);
    bytes.Write(kLarge - 10, std::vector<uint8_t>(10, 0x11));
    std::vector<uint8_t> model(kLarge, 0);
    std::fill(model.end() - 10, model.end(), 0x11);
    EXPECT_EQ(Contents(bytes), model);
}

} // namespace
