// Setting long texts: justified 10 pt Liberation Serif, paragraphs of about 100 words, laid
// through a chain of 100 x 180 mm regions made as the text needs them (as a flow adds pages),
// for 100,000, 1,000,000 and 10,000,000 characters; and copy fitting a 5,000-word text into one
// frame. Reports lines a second and the time a paragraph takes.

#include "Font/FontSpec.h"
#include "Style/IntPair.h"
#include "Style/RelativeMeasure.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/AreaRegion.h"
#include "Typesetter/ExtendedTypesetterEngine.h"
#include "Typesetter/TypesetterEngines.h"
#include "Typesetter/TypesettingAttributes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kMillimetre = 1000.0;
constexpr int kWordsPerParagraph = 100;

// Regions of one size, one below the other, made while the layout asks for more.
class RegionChain : public TypesetRegionSource {
public:
    explicit RegionChain(RealRect first) : first_(first) {}

    std::unique_ptr<TypesetRegionIterator> NewRegionIterator() override {
        regions_.clear();
        return std::make_unique<Iterator>(*this);
    }
    size_t Count() const { return regions_.size(); }

private:
    class Iterator : public TypesetRegionIterator {
    public:
        explicit Iterator(RegionChain& chain) : chain_(chain) {}
        bool Advance() override {
            RealRect rect = chain_.first_;
            rect.Offset(0.0, -static_cast<double>(chain_.regions_.size()) * 200 * kMillimetre);
            chain_.regions_.push_back(std::make_unique<AreaRegion>(rect));
            return true;
        }
        TypesetRegion* Current() const override { return chain_.regions_.back().get(); }

    private:
        RegionChain& chain_;
    };

    RealRect first_;
    std::vector<std::unique_ptr<AreaRegion>> regions_;
};

// Words of 2 to 9 letters, about 6 characters with their space.
std::u16string Words(size_t characters, size_t* paragraphs) {
    std::mt19937 random(27);
    std::uniform_int_distribution<int> length(2, 9);
    std::uniform_int_distribution<int> letter(0, 25);
    std::u16string text;
    text.reserve(characters + 16);
    int words = 0;
    *paragraphs = 1;
    while (text.size() < characters) {
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            text += static_cast<char16_t>(u'a' + letter(random));
        }
        if (++words % kWordsPerParagraph == 0) {
            text += u'\n';
            ++*paragraphs;
        } else {
            text += u' ';
        }
    }
    return text;
}

struct Scene {
    StyleTable table;
    std::unique_ptr<Text> text;
    size_t paragraphs = 0;

    explicit Scene(size_t characters) {
        RegisterStyleKinds();
        RegisterTypesettingKind();
        Style* body = table.Styles().Insert(std::make_unique<Style>("Body", &table, ""));
        body->SetString(style_attr::FontFace, "Liberation Serif");
        body->SetMeasure(style_attr::FontSize, PointSize(10.0));
        body->SetUShort(style_attr::Alignment, 3);
        text = std::make_unique<Text>(Words(characters, &paragraphs));
        auto& runs =
            dynamic_cast<StyleAttributeList&>(*text->GetAttributeList(StyleAttributeList::kKindId));
        runs.SetTable(&table);
        runs.AddReference(text->PositionAt(0), "Body");
    }
    TextRange Whole() const { return TextRange(text->PositionAt(0), TextPosition()); }
    size_t Lines() const {
        const auto* list = dynamic_cast<const TypesettingAttributes*>(
            text->FindAttributeList(TypesettingAttributes::kKindId));
        return list != nullptr ? list->LineCount() : 0;
    }
};

void BM_JustifiedThroughChain(benchmark::State& state) {
    Scene scene(static_cast<size_t>(state.range(0)));
    RegionChain chain(RealRect(0.0, 0.0, 100 * kMillimetre, 180 * kMillimetre));
    TypesetterEngine& engine = GetTypesetterEngine(EngineKind::Basic);
    size_t lines = 0;
    for (auto _ : state) {
        engine.LayOut(scene.Whole(), chain, 0);
        lines = scene.Lines();
        benchmark::DoNotOptimize(lines);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["regions"] = static_cast<double>(chain.Count());
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines) * iterations, benchmark::Counter::kIsRate);
    state.counters["s/paragraph"] =
        benchmark::Counter(static_cast<double>(scene.paragraphs) * iterations,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    scene.text.reset();
    ReleaseTypesetterEngines();
}
BENCHMARK(BM_JustifiedThroughChain)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 5,000 words into one 297 x 420 mm frame, between 50 % and 150 %.
void BM_CopyFitting(benchmark::State& state) {
    Scene scene(30'000);
    AreaRegion frame(RealRect(0.0, 0.0, 297 * kMillimetre, 420 * kMillimetre));
    struct One : TypesetRegionSource {
        AreaRegion* region;
        std::unique_ptr<TypesetRegionIterator> NewRegionIterator() override {
            struct It : TypesetRegionIterator {
                AreaRegion* region;
                bool done = false;
                bool Advance() override { return !std::exchange(done, true); }
                TypesetRegion* Current() const override { return region; }
            };
            auto it = std::make_unique<It>();
            it->region = region;
            return it;
        }
    } source;
    source.region = &frame;
    auto& engine =
        dynamic_cast<ExtendedTypesetterEngine&>(GetTypesetterEngine(EngineKind::CopyFitting));
    const IntPair range(50, 150);
    for (auto _ : state) {
        engine.LayOut(scene.Whole(), source, 0, &range);
    }
    state.counters["passes"] = static_cast<double>(engine.Trials().size());
    state.counters["factor"] = engine.Factor();
    state.counters["lines"] = static_cast<double>(scene.Lines());
    scene.text.reset();
    ReleaseTypesetterEngines();
}
BENCHMARK(BM_CopyFitting)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
