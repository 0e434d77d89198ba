#pragma once

// The fixture of the story tests (the kinds a book names and the image handlers registered, no
// search roots, nothing left registered afterwards) and pages described in one line.

#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sets/PageFrameSet.h"
#include "Book/Sets/SetRef.h"
#include "FileStorage/FileName.h"
#include "Graphic/ImageHandlers.h"
#include "PageItemTesting.h"

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace booktest {

// A page of alternative frames, described as the frames' page flows separated by "|", each flow
// a name with the kind of its first frame: "story:T side:I|story:-" is a page of two frames, the
// first with a flow "story" starting with a text frame and a flow "side" starting with an image
// frame, the second with an empty flow "story". The page is registered under the file and id so
// that pairs naming it can be stored.
inline std::unique_ptr<SetRef> MakePage(std::string_view description, int32_t id = 1) {
    auto* set = new PageFrameSet;
    std::istringstream frames{std::string(description)};
    std::string frameText;
    while (std::getline(frames, frameText, '|')) {
        auto* frame = new PageFrame;
        std::istringstream flows(frameText);
        std::string flowText;
        while (flows >> flowText) {
            const size_t colon = flowText.find(':');
            const std::string name = flowText.substr(0, colon);
            const char kind = colon == std::string::npos ? '-' : flowText[colon + 1];
            EXPECT_TRUE(frame->AddFlow(std::make_unique<PageFlowEntry>(name)).IsOk());
            PageItem* item = kind == 'T'   ? static_cast<PageItem*>(new TextFrameItem)
                             : kind == 'I' ? static_cast<PageItem*>(new ImageFrameItem)
                                           : nullptr;
            if (item != nullptr) {
                EXPECT_TRUE(frame->AddFrameToFlowByName(*item, name, -1).IsOk());
            }
        }
        set->AddFrame(*frame, -1);
    }
    auto page = std::make_unique<SetRef>(*set);
    page->SetFileNameAndId(FileName("/books/stories.qmk"), id);
    return page;
}

class StoryFixture : public PageItemFixture {
protected:
    void SetUp() override {
        PageItemFixture::SetUp();
        // Books hold groups, whose kind the frames enter.
        RegisterAllPageItemKinds();
        RegisterImageHandlerKinds();
    }
    void TearDown() override {
        SetSearchRoots(UT_StringList());
        PageItemFixture::TearDown();
    }
};

} // namespace booktest
