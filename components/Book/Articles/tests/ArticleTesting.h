#pragma once

// The fixture of the story tests: the kinds a book names and the image handlers registered, no
// search roots, nothing left registered afterwards.

#include "FileStorage/FileName.h"
#include "Graphic/ImageHandlers.h"
#include "PageItemTesting.h"

namespace booktest {

class StoryFixture : public PageItemFixture {
protected:
    void SetUp() override {
        PageItemFixture::SetUp();
        RegisterImageHandlerKinds();
    }
    void TearDown() override {
        SetSearchRoots(UT_StringList());
        PageItemFixture::TearDown();
    }
};

} // namespace booktest
