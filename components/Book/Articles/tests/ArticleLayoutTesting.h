#pragma once

// A story's chain of frames for the layout tests, without sections: pages are page flows of
// text frames, each frame known by a one-letter label, and the engine calls of a layout are
// recorded as short strings ("basic#0: a b c": the engine, the layout index, the frames it
// walked).

#include "Book/Articles/ArticleFlowFrameIterator.h"
#include "Book/Articles/ArticleFlowLayout.h"
#include "Book/Articles/FlowChain.h"
#include "Book/Flows/FlowSegment.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Shape/ShapeKinds.h"
#include "Style/IntPair.h"
#include "TypesetterTesting/EngineTest.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace layout_testing {

// The pairs of a story: each resolves to a page flow, or to none (null). Adding a page makes a
// page flow of one frame of the given rectangle and puts its pair where `insertAt` says (the
// end when past it).
class ChainDouble : public FlowChain {
public:
    size_t PairCount() const override { return pairs.size(); }
    PageFlowEntry* ResolvePair(size_t index) const override {
        return index < pairs.size() ? pairs[index] : nullptr;
    }
    PageFlowEntry* AddPageAfterLastPair() override {
        ++requests;
        if (!addPage) {
            return nullptr;
        }
        PageFlowEntry* added = addPage();
        pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(std::min(insertAt, pairs.size())),
                     added);
        return added;
    }

    std::vector<PageFlowEntry*> pairs;
    std::function<PageFlowEntry*()> addPage;
    size_t insertAt = static_cast<size_t>(-1);
    int requests = 0;
};

// An engine that lays nothing out and records what it was asked: the kind, the index, the
// copy-fit range and the frames its walk yields. With `takesText` each frame it walks is told
// that text ends in it.
class RecordingEngine : public BasicTypesetterEngine {
public:
    void LayOut(const TextRange& range, TypesetRegionSource& source, int32_t index,
                const IntPair* copyFit) override {
        std::string call = name + "#" + std::to_string(index);
        if (copyFit != nullptr) {
            call += "(" + std::to_string(copyFit->GetFirst()) + "," +
                    std::to_string(copyFit->GetSecond()) + ")";
        }
        call += ":";
        std::unique_ptr<TypesetRegionIterator> regions = source.NewRegionIterator();
        while (regions->Advance()) {
            auto* segment = dynamic_cast<FlowSegment*>(regions->Current());
            call += " " + (label ? label(segment) : std::string("?"));
            if (takesText) {
                segment->SetTextStart(range.Start());
                segment->SetTextEnd(range.Start());
            }
        }
        calls->push_back(call);
    }

    std::string name;
    std::vector<std::string>* calls = nullptr;
    std::function<std::string(const FlowSegment*)> label;
    bool takesText = false;
};

class LayoutTest : public engine_testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
    }
    void TearDown() override {
        ArticleFlowLayout::SetEngineLookupForTest(nullptr);
        CurrentRecorders() = nullptr;
        flows_.clear();
        frames_.clear();
        EngineTest::TearDown();
    }

    // A page flow of text frames, labelled in order from the next free letter.
    PageFlowEntry& Page(const std::vector<RealRect>& rects) {
        flows_.push_back(std::make_unique<PageFlowEntry>("story"));
        for (const RealRect& rect : rects) {
            frames_.push_back(std::make_unique<TextFrameItem>());
            TextFrameItem& frame = *frames_.back();
            EXPECT_TRUE(frame.SetShape(RectangleShape(rect)));
            EXPECT_TRUE(flows_.back()->InsertSegment(frame, -1).IsOk());
        }
        return *flows_.back();
    }
    TextFrameItem& Frame(char label) { return *frames_.at(static_cast<size_t>(label - 'a')); }
    std::string Label(const FlowSegment* segment) const {
        for (size_t i = 0; segment != nullptr && i < frames_.size(); ++i) {
            if (segment->GetItem() == frames_[i].get()) {
                return std::string(1, static_cast<char>('a' + i));
            }
        }
        return "?";
    }

    // Layouts from here on go to recording engines.
    void Record(bool takesText = false) {
        recorders_.basic.name = "basic";
        recorders_.fitting.name = "fitting";
        for (RecordingEngine* engine : {&recorders_.basic, &recorders_.fitting}) {
            engine->calls = &calls_;
            engine->label = [this](const FlowSegment* s) { return Label(s); };
            engine->takesText = takesText;
        }
        CurrentRecorders() = &recorders_;
        ArticleFlowLayout::SetEngineLookupForTest([](EngineKind kind) -> TypesetterEngine& {
            return kind == EngineKind::CopyFitting
                       ? static_cast<TypesetterEngine&>(CurrentRecorders()->fitting)
                       : CurrentRecorders()->basic;
        });
    }

    struct EngineRecorders {
        RecordingEngine basic;
        RecordingEngine fitting;
    };
    static EngineRecorders*& CurrentRecorders() {
        static EngineRecorders* current = nullptr;
        return current;
    }

    std::vector<std::unique_ptr<TextFrameItem>> frames_;
    std::vector<std::unique_ptr<PageFlowEntry>> flows_;
    EngineRecorders recorders_;
    std::vector<std::string> calls_;
    ChainDouble chain_;
};

} // namespace layout_testing
