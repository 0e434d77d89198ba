// What the story layer costs on top of the engine: a story of 1,000,000 characters (justified
// 10 pt Liberation Serif, paragraphs of about 100 words) laid through a chain of 400 text frames
// of 100 x 180 mm, two to a page, against the engine laying the same text into 400 bare regions
// of the same rectangles. Each round times both by the wall clock, in alternating order; the
// counters give the medians of the rounds, their spread (slowest less fastest, as a share of the
// median) and the median of the rounds' own overheads.

#include "BenchSupport.h"
#include "Book/Articles/ArticleFlowLayout.h"
#include "Book/Articles/FlowChain.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Font/FontSpec.h"
#include "Shape/ShapeKinds.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/AreaRegion.h"
#include "Typesetter/TypesetterEngine.h"
#include "Typesetter/TypesetterEngines.h"
#include "Typesetter/TypesettingAttributes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kMillimetre = 1000.0;
constexpr int kWordsPerParagraph = 100;
constexpr int kFrames = 400;
constexpr size_t kCharacters = 1'000'000;

using Clock = std::chrono::steady_clock;

// Words of 2 to 9 letters, about 6 characters with their space.
std::u16string Words(size_t characters) {
    return bench_support::Words(characters, 27, kWordsPerParagraph);
}

// The frame rectangles: two beside each other on each page, pages one below the other.
RealRect FrameRect(int i) {
    const double x = (i % 2) * 110 * kMillimetre;
    const double y = -(i / 2) * 200 * kMillimetre;
    return RealRect(x, y, x + 100 * kMillimetre, y + 180 * kMillimetre);
}

// Bare regions of the frames' rectangles.
class Regions : public TypesetRegionSource {
public:
    Regions() {
        for (int i = 0; i < kFrames; ++i) {
            regions_.push_back(std::make_unique<AreaRegion>(FrameRect(i)));
        }
    }
    std::unique_ptr<TypesetRegionIterator> NewRegionIterator() override {
        return std::make_unique<Iterator>(*this);
    }

private:
    class Iterator : public TypesetRegionIterator {
    public:
        explicit Iterator(Regions& regions) : regions_(regions) {}
        bool Advance() override { return ++next_ <= regions_.regions_.size(); }
        TypesetRegion* Current() const override { return regions_.regions_[next_ - 1].get(); }

    private:
        Regions& regions_;
        size_t next_ = 0;
    };

    std::vector<std::unique_ptr<AreaRegion>> regions_;
};

// A story's pairs: one page flow of two frames per page.
class Pages : public FlowChain {
public:
    Pages() {
        for (int i = 0; i < kFrames; ++i) {
            if (i % 2 == 0) {
                flows_.push_back(std::make_unique<PageFlowEntry>("story"));
            }
            frames_.push_back(std::make_unique<TextFrameItem>());
            (void)frames_.back()->SetShape(RectangleShape(FrameRect(i)));
            (void)flows_.back()->InsertSegment(*frames_.back(), -1);
        }
    }
    ~Pages() { flows_.clear(); }
    size_t PairCount() const override { return flows_.size(); }
    PageFlowEntry* ResolvePair(size_t index) const override {
        return index < flows_.size() ? flows_[index].get() : nullptr;
    }
    PageFlowEntry* AddPageAfterLastPair() override { return nullptr; }

private:
    std::vector<std::unique_ptr<TextFrameItem>> frames_;
    std::vector<std::unique_ptr<PageFlowEntry>> flows_;
};

struct Story {
    StyleTable table;
    std::unique_ptr<Text> text;

    Story() {
        RegisterStyleKinds();
        RegisterTypesettingKind();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
        Style* body = table.Styles().Insert(std::make_unique<Style>("Body", &table, ""));
        body->SetString(style_attr::FontFace, "Liberation Serif");
        body->SetMeasure(style_attr::FontSize, PointSize(10.0));
        body->SetUShort(style_attr::Alignment, 3);
        text = std::make_unique<Text>(Words(kCharacters));
        auto& runs =
            dynamic_cast<StyleAttributeList&>(*text->GetAttributeList(StyleAttributeList::kKindId));
        runs.SetTable(&table);
        runs.AddReference(text->PositionAt(0), "Body");
    }
    size_t Lines() const {
        const auto* list = dynamic_cast<const TypesettingAttributes*>(
            text->FindAttributeList(TypesettingAttributes::kKindId));
        return list != nullptr ? list->LineCount() : 0;
    }
};

template <class Run>
double Seconds(Run run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Spread(const std::vector<double>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return (*high - *low) / Median(values);
}

void BM_StoryAgainstBareRegions(benchmark::State& state) {
    Story story;
    Regions bare;
    Pages pages;
    ArticleFlowLayout layout(pages);
    TypesetterEngine& engine = GetTypesetterEngine(EngineKind::Basic);
    const TextRange whole(story.text->PositionAt(0), TextPosition());
    std::vector<double> engineTimes, storyTimes, overheads;
    size_t engineLines = 0, storyLines = 0;
    bool storyFirst = false;
    for (auto _ : state) {
        const auto bareRun = [&] {
            engine.LayOut(whole, bare, 0);
            engineLines = story.Lines();
        };
        const auto storyRun = [&] {
            (void)layout.LayOutText(story.text.get());
            storyLines = story.Lines();
        };
        double e = 0, s = 0;
        if (storyFirst) {
            s = Seconds(storyRun);
            e = Seconds(bareRun);
        } else {
            e = Seconds(bareRun);
            s = Seconds(storyRun);
        }
        storyFirst = !storyFirst;
        state.SetIterationTime(s);
        engineTimes.push_back(e);
        storyTimes.push_back(s);
        overheads.push_back(s / e - 1.0);
    }
    state.counters["engine_ms"] = 1e3 * Median(engineTimes);
    state.counters["story_ms"] = 1e3 * Median(storyTimes);
    state.counters["engine_spread"] = Spread(engineTimes);
    state.counters["story_spread"] = Spread(storyTimes);
    state.counters["overhead"] = Median(overheads);
    state.counters["lines"] = static_cast<double>(storyLines);
    state.counters["same_lines"] = engineLines == storyLines ? 1 : 0;
    state.counters["overflow"] = layout.LastReport().overflow ? 1 : 0;
    story.text.reset();
    ReleaseTypesetterEngines();
}
BENCHMARK(BM_StoryAgainstBareRegions)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace
