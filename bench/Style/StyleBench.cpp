// Resolving attributes along a long text of 1,000,000 characters with a paragraph style every
// 1,000 characters and 10,000 (or 100,000) modifier runs: every defined attribute at every
// character, the walk alone and with one look-up per character, single-character edits and
// random seeks of an attached resolver, each beside the cost of the same work on plain arrays;
// and the edits and the seek again in rounds that take turns with their anchors.

#include "FileStorage/ObjectRegistry.h"
#include "Style/DefaultStyle.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleAttributeResolver.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Text/TextRange.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLength = 1'000'000;
constexpr int kRuns = 10'000;
constexpr int kRunLength = 30;
constexpr int kParagraphEvery = 1'000;

// "P3" and the like. Built by appending: GCC 12 warns falsely about "P" + std::to_string(n).
std::string Name(char prefix, int n) {
    std::string name(1, prefix);
    name.append(std::to_string(n));
    return name;
}

// The text, its runs and their table.
struct Scene {
    StyleTable table;
    std::unique_ptr<Text> text;
    // Where the modifier runs start, in order.
    std::vector<int32_t> runStarts;

    explicit Scene(int runs) {
        RegisterStyleKinds();
        for (int i = 0; i < 10; ++i) {
            Style* style = table.Styles().Insert(std::make_unique<Style>(Name('P', i), &table, ""));
            style->SetMeasure(style_attr::LeftIndent, 100.0 * i);
            style->SetMeasure(style_attr::FontSize, 4000.0 + i);
            style->SetLong(style_attr::FontWeight, 400 + i);
            style->SetString(style_attr::FontFace, Name('F', i));
            style->SetUShort(style_attr::Alignment, static_cast<uint16_t>(i % 4));
        }
        for (int i = 0; i < 5; ++i) {
            Style* style = table.Styles().Insert(std::make_unique<Style>(Name('M', i), &table, ""));
            style->SetLong(style_attr::Italic, 1);
            style->SetMeasure(style_attr::FontSize, 5000.0 + i);
        }
        table.Styles()
            .Insert(std::make_unique<Style>("Normal", &table, ""))
            ->SetMeasure(style_attr::SpaceBefore, 300.0);

        std::u16string chars(kLength, u'x');
        text = std::make_unique<Text>(chars);
        auto& list =
            dynamic_cast<StyleAttributeList&>(*text->GetAttributeList(StyleAttributeList::kKindId));
        list.SetTable(&table);
        for (int at = 0; at < kLength; at += kParagraphEvery) {
            list.AddReference(text->PositionAt(at), Name('P', at / kParagraphEvery % 10));
        }
        const int every = kLength / runs;
        const int length = std::min(kRunLength, every / 2);
        for (int at = every / 10, n = 0; at + length < kLength; at += every, ++n) {
            list.AddModifierReference(
                TextRange(text->PositionAt(at), text->PositionAt(at + length - 1)),
                Name('M', n % 5));
            runStarts.push_back(at);
        }
    }
};

Scene& TheScene() {
    static Scene scene(kRuns);
    return scene;
}

// Holders for the value of every kind, so a look-up allocates only what its payload needs.
struct Values {
    TabStopList tabs;
    IntPair pair;
    PlacementGeometry placement;
    ScaleFactor factor;
    PaletteColourRef colour;
    float f = 0;
    RealArray reals;
    FactorTriple triple;
    SpacingParameters spacing;
    OptionalMeasure optional;
    RelativeMeasure relative;
    double d = 0;
    ColourPair colours;
    std::string text;
    uint32_t rgb = 0;
    int32_t l = 0;
    uint16_t us = 0;
    int16_t s = 0;
};

bool Resolve(const AttributeGetter& getter, const AttributeDefinition& definition, Values& v) {
    const uint32_t id = definition.id;
    switch (definition.kind) {
    case AttributeKind::TabStops:
        return getter.GetTabStops(id, v.tabs);
    case AttributeKind::IntPair:
        return getter.GetIntPair(id, v.pair);
    case AttributeKind::Placement:
        return getter.GetPlacement(id, v.placement);
    case AttributeKind::Colour:
        return getter.GetColour(id, v.factor);
    case AttributeKind::PaletteColour:
        return getter.GetPaletteColour(id, v.colour);
    case AttributeKind::Float:
        return getter.GetFloat(id, v.f);
    case AttributeKind::GraphicValue:
        return getter.GetGraphicValue(id, v.reals);
    case AttributeKind::FactorTriple:
        return getter.GetFactorTriple(id, v.triple);
    case AttributeKind::Spacing:
        return getter.GetSpacing(id, v.spacing);
    case AttributeKind::OptionalMeasure:
        return getter.GetOptionalMeasure(id, v.optional);
    case AttributeKind::RelativeMeasure:
        return getter.GetRelativeMeasure(id, v.relative);
    case AttributeKind::Real:
        return getter.GetReal(id, v.d);
    case AttributeKind::Measure:
        return getter.GetMeasure(id, v.d);
    case AttributeKind::ColourPair:
        return getter.GetColourPair(id, v.colours);
    case AttributeKind::String:
        return getter.GetString(id, v.text);
    case AttributeKind::RGB:
        return getter.GetRGB(id, v.rgb);
    case AttributeKind::Long:
        return getter.GetLong(id, v.l);
    case AttributeKind::UShort:
        return getter.GetUShort(id, v.us);
    case AttributeKind::Short:
        return getter.GetShort(id, v.s);
    }
    return false;
}

// Every attribute at every character, the resolver walking along with the position.
void BM_ResolveEveryAttributeAlongTheText(benchmark::State& state) {
    Scene& scene = TheScene();
    const auto definitions = AttributeDefinitions();
    Values values;
    int64_t lookups = 0;
    for (auto _ : state) {
        TextPosition at = scene.text->PositionAt(0);
        StyleAttributeResolver resolver(at);
        int64_t found = 0;
        for (int i = 0; i < kLength; ++i, at.Next()) {
            for (const AttributeDefinition& definition : definitions) {
                found += Resolve(resolver, definition, values) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(found);
        lookups += static_cast<int64_t>(kLength) * static_cast<int64_t>(definitions.size());
    }
    state.counters["ns_per_lookup"] =
        benchmark::Counter(static_cast<double>(lookups) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResolveEveryAttributeAlongTheText)->Unit(benchmark::kMillisecond);

// The walk alone: the resolver following the position over every character.
void BM_WalkTheRuns(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        TextPosition at = scene.text->PositionAt(0);
        StyleAttributeResolver resolver(at);
        for (int i = 0; i < kLength; ++i) {
            at.Next();
        }
        benchmark::DoNotOptimize(resolver.CurrentStyle());
    }
    state.counters["ns_per_character"] = benchmark::Counter(
        static_cast<double>(kLength) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkTheRuns)->Unit(benchmark::kMillisecond);

// The walk with one look-up per character, as a typesetter asks for the font size.
void BM_WalkWithALookUpPerCharacter(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        TextPosition at = scene.text->PositionAt(0);
        StyleAttributeResolver resolver(at);
        double sum = 0;
        for (int i = 0; i < kLength; ++i, at.Next()) {
            double size = 0;
            (void)resolver.GetMeasure(style_attr::FontSize, size);
            sum += size;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_character"] = benchmark::Counter(
        static_cast<double>(kLength) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkWithALookUpPerCharacter)->Unit(benchmark::kMillisecond);

// One random single-character insert or delete on a text with state.range(0) runs while a
// resolver follows a position in the middle; the time per iteration is the time per edit.
void BM_EditWithAResolverAttached(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    TextPosition followed = scene.text->PositionAt(kLength / 2);
    StyleAttributeResolver resolver(followed);
    std::mt19937 random(42);
    for (auto _ : state) {
        const uint32_t at = static_cast<uint32_t>(random() % scene.text->Length());
        if ((random() & 1) != 0) {
            scene.text->PositionAt(at).InsertString(u"x");
        } else {
            scene.text->PositionAt(at).Delete(1);
        }
    }
    benchmark::DoNotOptimize(resolver.CurrentStyle());
}
BENCHMARK(BM_EditWithAResolverAttached)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// Single-character inserts and deletes with a resolver attached, each timed on its own beside
// the same edits of a text without runs (the text's own share), in rounds that take turns: each
// round makes 5,000 inserts and 5,000 deletes at random characters of each text, in an order
// that turns with the round, so that the length stays. Wall time per edit; the counters give
// the median of the rounds and, for ours, the lowest and highest round.
void BM_EditsAgainstTheText(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kEdits = 5'000;
    Scene scene(static_cast<int>(state.range(0)));
    Text plain{std::u16string(kLength, u'x')};
    TextPosition followed = scene.text->PositionAt(kLength / 2);
    StyleAttributeResolver resolver(followed);
    std::mt19937 random(42);
    std::vector<uint32_t> offsets(kEdits);
    // Ours inserting, ours deleting, the plain text inserting, the plain text deleting.
    std::array<std::vector<double>, 4> times;
    for (auto _ : state) {
        const size_t round = times[0].size();
        for (size_t turn = 0; turn < 4; ++turn) {
            const size_t which = (turn + round) % 4;
            Text& text = which < 2 ? *scene.text : plain;
            for (uint32_t& offset : offsets) {
                offset = static_cast<uint32_t>(random() % (text.Length() - 1));
            }
            const auto start = Clock::now();
            if (which % 2 == 0) {
                for (const uint32_t offset : offsets) {
                    text.PositionAt(offset).InsertString(u"x");
                }
            } else {
                for (const uint32_t offset : offsets) {
                    text.PositionAt(offset).Delete(1);
                }
            }
            times[which].push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kEdits);
        }
        state.SetIterationTime((times[0].back() + times[1].back()) * kEdits * 1e-6);
    }
    benchmark::DoNotOptimize(resolver.CurrentStyle());
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const char* names[] = {"insert", "delete"};
    for (size_t kind = 0; kind < 2; ++kind) {
        const std::vector<double>& ours = times[kind];
        const std::string name = names[kind];
        state.counters[name + "_us"] = median(ours);
        state.counters[name + "_lowest_us"] = *std::min_element(ours.begin(), ours.end());
        state.counters[name + "_highest_us"] = *std::max_element(ours.begin(), ours.end());
        state.counters[name + "_text_alone_us"] = median(times[kind + 2]);
    }
}
BENCHMARK(BM_EditsAgainstTheText)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(25);

// Anchor: the same edits on a plain string of the whole text.
void BM_EditAPlainString(benchmark::State& state) {
    std::u16string text(kLength, u'x');
    std::mt19937 random(42);
    for (auto _ : state) {
        const size_t at = random() % text.size();
        if ((random() & 1) != 0) {
            text.insert(at, 1, u'x');
        } else {
            text.erase(at, 1);
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_EditAPlainString)->Unit(benchmark::kMicrosecond);

// The resolver's position set to a random character of a text with state.range(0) runs, and
// one look-up there, as a typesetter starting a line elsewhere asks for the font size.
void BM_SeekAResolver(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    TextPosition followed = scene.text->PositionAt(0);
    StyleAttributeResolver resolver(followed);
    std::mt19937 random(7);
    for (auto _ : state) {
        followed = scene.text->PositionAt(random() % kLength);
        double size = 0;
        (void)resolver.GetMeasure(style_attr::FontSize, size);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_SeekAResolver)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kNanosecond);

// Anchor: the run in force at a random offset found in a sorted array of run starts.
void BM_SeekTheRunStarts(benchmark::State& state) {
    Scene& scene = TheScene();
    std::vector<int32_t> starts = scene.runStarts;
    if (state.range(0) != kRuns) {
        starts = Scene(static_cast<int>(state.range(0))).runStarts;
    }
    std::mt19937 random(7);
    for (auto _ : state) {
        const auto at = static_cast<int32_t>(random() % kLength);
        benchmark::DoNotOptimize(std::upper_bound(starts.begin(), starts.end(), at));
    }
}
BENCHMARK(BM_SeekTheRunStarts)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kNanosecond);

// The seek of a resolver beside its anchor and its share of the text's own work, in rounds that
// take turns: each round times 20,000 random seeks with a look-up (as BM_SeekAResolver), the same
// offsets found in a sorted array of run starts (the anchor), and the same moves of a position no
// resolver follows (what the text's positions cost of the seek). Wall time per seek; the
// counters give the median of the rounds and, for ours, the lowest and highest round, as a busy
// machine sways single rounds.
void BM_SeekAgainstItsAnchor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kSeeks = 20'000;
    Scene scene(static_cast<int>(state.range(0)));
    TextPosition followed = scene.text->PositionAt(0);
    TextPosition alone = scene.text->PositionAt(0);
    StyleAttributeResolver resolver(followed);
    std::mt19937 random(7);
    std::vector<int32_t> offsets(kSeeks);
    std::vector<double> ours;
    std::vector<double> anchor;
    std::vector<double> positions;
    const auto perSeek = [](Clock::time_point start) {
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kSeeks;
    };
    for (auto _ : state) {
        for (int32_t& offset : offsets) {
            offset = static_cast<int32_t>(random() % kLength);
        }
        const size_t round = ours.size();
        for (size_t turn = 0; turn < 3; ++turn) {
            const auto start = Clock::now();
            switch ((turn + round) % 3) {
            case 0: {
                double sum = 0;
                for (const int32_t offset : offsets) {
                    followed = scene.text->PositionAt(offset);
                    double size = 0;
                    (void)resolver.GetMeasure(style_attr::FontSize, size);
                    sum += size;
                }
                benchmark::DoNotOptimize(sum);
                ours.push_back(perSeek(start));
                break;
            }
            case 1:
                for (const int32_t offset : offsets) {
                    benchmark::DoNotOptimize(
                        std::upper_bound(scene.runStarts.begin(), scene.runStarts.end(), offset));
                }
                anchor.push_back(perSeek(start));
                break;
            default:
                for (const int32_t offset : offsets) {
                    alone = scene.text->PositionAt(offset);
                    benchmark::DoNotOptimize(alone.Marker());
                }
                positions.push_back(perSeek(start));
                break;
            }
        }
        state.SetIterationTime(ours.back() * kSeeks * 1e-9);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["ours_ns"] = median(ours);
    state.counters["ours_lowest_ns"] = *std::min_element(ours.begin(), ours.end());
    state.counters["ours_highest_ns"] = *std::max_element(ours.begin(), ours.end());
    state.counters["anchor_ns"] = median(anchor);
    state.counters["position_alone_ns"] = median(positions);
}
BENCHMARK(BM_SeekAgainstItsAnchor)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(25);

} // namespace
