// The direct engine device's own behaviour: its object slots grow with the clip depth, and an
// engine document, which has no direct call, draws nothing without taking away what its slot
// held.

#include "rd/EngineApiDevice.h"
#include "FileStorage/FileName.h"
#include "Rendara/Rendara.h"
#include "RendaraUtility/RdDocumentHeader.h"

#include <gtest/gtest.h>

namespace {

class EngineApiDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RD_reset();
        ASSERT_NE(RD_init(0), 0);
    }
    RD_gob page_ = nullptr;
    EngineApiDevice device_{&page_};
};

TEST_F(EngineApiDeviceTest, SlotsGrowToTwiceADepthThatDoesNotFit) {
    EXPECT_EQ(device_.ObjectCapacity(), 10u);
    device_.SetClipDepth(9);
    EXPECT_EQ(device_.ObjectCapacity(), 10u);
    device_.SetClipDepth(12);
    EXPECT_EQ(device_.ObjectCapacity(), 24u);
    EXPECT_EQ(device_.SlotCapacity(), 24u);
}

TEST_F(EngineApiDeviceTest, AnEngineDocumentLeavesWhatItsSlotHeld) {
    device_.OpResetObjects();
    RdDocumentHeader document{FileName("/no/such/document.rdd")};
    device_.SetClipDepth(1);
    device_.OpDocumentImage(document, 1, false);
    const RD_gob empty = device_.SlotObject(1);
    EXPECT_NE(empty, nullptr);

    device_.SetClipDepth(2);
    device_.RectPath(0, 0, 1000, 1000);
    device_.DrawPathToSlot();
    const RD_gob fill = device_.SlotObject(2);
    device_.OpDocumentImage(document, 2, true);
    EXPECT_EQ(device_.SlotObject(2), fill);
    EXPECT_NE(fill, empty);
}

} // namespace
