// Editing a large text that many positions follow, appending, and the stored form.

#include "Collections/MemoryStreamBuf.h"
#include "Text/Text.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t TextLength = 1'000'000;
constexpr int PositionCount = 10'000;

std::u16string Letters(size_t n) {
    std::u16string s(n, u'\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char16_t>(u'a' + i % 26);
    }
    return s;
}

// One random single-character insert or delete a run into a 1,000,000-character text holding
// 10,000 positions; the time per iteration is the time per edit.
void BM_RandomSingleCharacterEdits(benchmark::State& state) {
    Text text(Letters(TextLength));
    std::mt19937 random(42);
    std::vector<TextPosition> positions;
    positions.reserve(PositionCount);
    for (int i = 0; i < PositionCount; ++i) {
        positions.push_back(text.PositionAt(random() % TextLength));
    }
    for (auto _ : state) {
        const uint32_t length = text.Length();
        const uint32_t at = static_cast<uint32_t>(random() % length);
        if ((random() & 1) != 0) {
            text.PositionAt(at).InsertString(u"x");
        } else {
            text.PositionAt(at).Delete(1);
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["blocks"] = static_cast<double>(text.BlockCount());
    state.counters["length"] = text.Length();
}
BENCHMARK(BM_RandomSingleCharacterEdits)->Iterations(1'000'000)->Unit(benchmark::kNanosecond);

// One position stepping over every character of the text, as a typesetter walks it; the
// figure is the time per step.
void BM_WalkAPosition(benchmark::State& state) {
    Text text(Letters(TextLength));
    std::mt19937 random(3);
    std::vector<TextPosition> positions;
    for (int i = 0; i < PositionCount; ++i) {
        positions.push_back(text.PositionAt(random() % TextLength));
    }
    for (auto _ : state) {
        TextPosition at = text.PositionAt(0);
        for (int32_t i = 0; i < TextLength; ++i) {
            at.Next();
        }
        benchmark::DoNotOptimize(at.Offset());
    }
    state.counters["ns_per_character"] = benchmark::Counter(
        static_cast<double>(TextLength) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkAPosition)->Unit(benchmark::kMillisecond);

// A held position set to a random character of the 1,000,000-character text while state.range(0)
// other positions stand on it, as a typesetter starting a line elsewhere does.
void BM_SeekAPosition(benchmark::State& state) {
    Text text(Letters(TextLength));
    std::mt19937 random(5);
    std::vector<TextPosition> positions;
    positions.reserve(static_cast<size_t>(state.range(0)));
    for (int64_t i = 0; i < state.range(0); ++i) {
        positions.push_back(text.PositionAt(random() % TextLength));
    }
    TextPosition held = text.PositionAt(0);
    for (auto _ : state) {
        held = text.PositionAt(random() % TextLength);
        benchmark::DoNotOptimize(held.Marker());
    }
}
BENCHMARK(BM_SeekAPosition)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kNanosecond);

// Appends 10 MB of ASCII text (10,485,760 characters) in pieces of state.range(0) characters;
// bytes processed count one byte a character, as the text stood in its file.
void BM_Append10MB(benchmark::State& state) {
    constexpr size_t Total = 10 * 1024 * 1024;
    const auto piece = static_cast<size_t>(state.range(0));
    const std::u16string chunk = Letters(piece);
    for (auto _ : state) {
        Text text;
        for (size_t done = 0; done < Total; done += piece) {
            text.Append(chunk);
        }
        benchmark::DoNotOptimize(text.Length());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Total));
}
BENCHMARK(BM_Append10MB)->Arg(80)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);

// Writes and reads back the 1,000,000-character text with its 10,000 markers.
void BM_StoredFormRoundTrip(benchmark::State& state) {
    Text text(Letters(TextLength));
    std::mt19937 random(7);
    std::vector<TextPosition> positions;
    for (int i = 0; i < PositionCount; ++i) {
        positions.push_back(text.PositionAt(random() % TextLength));
    }
    for (auto _ : state) {
        coll::MemoryBinaryStream stream;
        (void)text.WriteVersioned(stream);
        Text read;
        (void)read.ReadVersioned(stream);
        benchmark::DoNotOptimize(read.Length());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TextLength);
}
BENCHMARK(BM_StoredFormRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
