#pragma once

// Frame sets for the tests: frames named after their letter, each holding one item that counts
// the items alive (so a test sees a frame deleted, or kept alive by mistake), and a set
// reference written as one line of frame names with the shown frame in brackets: "a [b] c".

#include "Book/Sets/ListSetRefs.h"
#include "Book/Sets/PageBundleLayout.h"
#include "Book/Sets/PageFrameSet.h"
#include "Book/Sets/SetRef.h"
#include "Collections/MemoryStreamBuf.h"
#include "PageFrameTesting.h"
#include "PersistentStorage/Persistent.h"
#include "StoredFormTesting/StoredBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace setstest {

using test_support::StoredBytes;

using frametest::LiveItem;

// A new frame, named, with one counted item; nothing owns it yet.
inline PageFrame& NewFrame(std::string_view name) {
    auto* frame = new PageFrame;
    frame->SetName(name);
    EXPECT_TRUE(frame->AddItem(*new LiveItem(name)).IsOk());
    return *frame;
}

// Frames of the given names, one a letter, appended and owned.
inline void AddFrames(PageFrameSet& set, std::string_view names) {
    for (char name : names) {
        set.AddFrame(NewFrame(std::string(1, name)), -1);
    }
}

// A new set owning frames of the given names; nothing owns the set yet.
inline PageFrameSet& NewSet(std::string_view names) {
    auto* set = new PageFrameSet;
    AddFrames(*set, names);
    return *set;
}

inline std::string Names(const PageFrameSet& set, const PageFrame* shown = nullptr) {
    std::string text;
    for (uint32_t i = 0; i < set.GetCount(); ++i) {
        const PageFrame* frame = set.FrameAt(i);
        const std::string name = frame->GetName();
        text += (i > 0 ? " " : "") + (frame == shown ? '[' + name + ']' : name);
    }
    return text;
}

inline std::string Shown(const SetRef& ref) {
    return ref.GetFrameSet() != nullptr ? Names(*ref.GetFrameSet(), ref.GetCurrentFrame()) : "-";
}

// Counts what a set reference asks of its section.
class CountingBundle : public PageBundleLayout {
public:
    void RelinkArticleFlows() override { ++relinks; }
    UT_TypedError RelayoutArticles() override {
        ++relayouts;
        return UT_TypedError::Ok();
    }
    int relinks = 0;
    int relayouts = 0;
};

class SetsFixture : public frametest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        liveBefore_ = LiveItem::live;
    }
    void TearDown() override {
        EXPECT_EQ(LiveItem::live, liveBefore_) << "frames left alive or deleted twice";
        FrameFixture::TearDown();
    }

    int liveBefore_ = 0;
};

} // namespace setstest
