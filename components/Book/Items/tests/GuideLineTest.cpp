// Guide lines: equal by kind and position within 0.1, stored as kind then record, and made
// again by kind through the guide factory.

#include "Book/Items/GuideLine.h"
#include "Book/Tables/OrderedList.h"

#include "PersistentStorage/PersistentStorageError.h"
#include "Utility/UT_ReferenceResolver.h"

#include "BookValueTesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// GuideAt makes a guide of a given class at a position and hands it out as a GuideLine, and the
// tests below work through that base to see whether kind and position survive. They compare
// guides, write and read them with the kind in front, clone them, and move one inside a list.
// Reading by kind depends on RegisterGuideLineKinds having supplied the creators.
template <class Kind>
std::unique_ptr<GuideLine> GuideAt(double position) {
    auto guide = std::make_unique<Kind>();
    guide->SetPosition(position);
    return guide;
}

} // namespace

TEST(GuideLineTest, EqualByKindAndPositionWithinTolerance) {
    const auto vertical = GuideAt<VerticalGuideLine>(1000.0);
    struct Case {
        const char* other;
        std::unique_ptr<GuideLine> guide;
        bool equal;
    };
    // The differences are 0.05 on either side, which is within 0.1, and 0.2, which is not. The
    // last two rows have the same position, so only the kind can separate them.
    const Case cases[] = {
        {"vertical at 1000.05", GuideAt<VerticalGuideLine>(1000.05), true},
        {"vertical at 999.95", GuideAt<VerticalGuideLine>(999.95), true},
        {"vertical at 1000.2", GuideAt<VerticalGuideLine>(1000.2), false},
        {"horizontal at 1000", GuideAt<HorizontalGuideLine>(1000.0), false},
        {"plain guide at 1000", GuideAt<GuideLine>(1000.0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(vertical->Equals(*c.guide), c.equal);
        // The comparison has to give the same answer from either side.
        EXPECT_EQ(c.guide->Equals(*vertical), c.equal);
    }
}

TEST(GuideLineTest, StoredByKindAndMadeAgainByKind) {
    // Has to come before the reads below, which find the class to create through these
    // registrations.
    RegisterGuideLineKinds();
    for (const auto& guide :
         {GuideAt<VerticalGuideLine>(-12.5), GuideAt<HorizontalGuideLine>(4e5)}) {
        SCOPED_TRACE(guide->GetKind());
        coll::MemoryBinaryStream out;
        ASSERT_TRUE(WriteGuideWithKind(out, *guide).IsOk());
        EXPECT_EQ(
            out.Data(),
            RecordBytes().Put(guide->GetKind()).Version(0, 0).Put(guide->GetPosition()).Data());
        coll::MemoryBinaryStream in(out.Data());
        std::unique_ptr<GuideLine> back;
        ASSERT_TRUE(ReadGuideWithKind(in, back).IsOk());
        EXPECT_EQ(back->GetKind(), guide->GetKind());
        EXPECT_EQ(back->GetPosition(), guide->GetPosition());
        EXPECT_TRUE(back->Equals(*guide));
    }
    const auto horizontal = GuideAt<HorizontalGuideLine>(1.0);
    coll::MemoryBinaryStream out;
    ASSERT_TRUE(WriteGuideWithKind(out, *horizontal).IsOk());
    coll::MemoryBinaryStream in(out.Data());
    std::unique_ptr<GuideLine> back;
    ASSERT_TRUE(ReadGuideWithKind(in, back).IsOk());
    // Checks the class itself, since a matching kind number alone would not prove that the right
    // one was created.
    EXPECT_NE(dynamic_cast<HorizontalGuideLine*>(back.get()), nullptr);
}

TEST(GuideLineTest, KindsWithoutCreatorMakeNothing) {
    for (const int32_t kind : {0, 3, -1, 1 << 30}) {
        SCOPED_TRACE(kind);
        // The rest of the record is well formed, so the unknown kind is the only reason to fail,
        // and the result must stay null.
        coll::MemoryBinaryStream in(RecordBytes().Put(kind).Version(0, 0).Put(5.0).Data());
        std::unique_ptr<GuideLine> back;
        EXPECT_EQ(ReadGuideWithKind(in, back).GetType(),
                  PersistentStorageError(PersistentStorageError::UnknownKind).GetType());
        EXPECT_EQ(back, nullptr);
    }
}

TEST(GuideLineTest, CloneKeepsKindAndPosition) {
    UT_ReferenceResolver context;
    const auto horizontal = GuideAt<HorizontalGuideLine>(250.0);
    const std::unique_ptr<GuideLine> copy = horizontal->CloneGuide(context);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), GuideLine::Horizontal);
    EXPECT_EQ(copy->GetPosition(), 250.0);
    // A plain guide has no kind that could be made again, so its clone is null and callers have to
    // allow for that.
    EXPECT_EQ(GuideLine().CloneGuide(context), nullptr);
}

TEST(GuideLineTest, TheViewsInterfaceMovesTheGuideItsListHolds) {
    OrderedList guides;
    ASSERT_TRUE(guides.Append(GuideAt<HorizontalGuideLine>(10.0)).IsOk());
    // Refers to the guide the list owns, not to a copy, so it is good only while that guide stays
    // in the list.
    GuideLineInterface& face = *guides.ElementAt(0);
    face.SetPosition(42.0);
    EXPECT_EQ(face.GetKind(), GuideLine::Horizontal);
    EXPECT_EQ(&face.GetObject(), guides.ElementAt(0));
    EXPECT_EQ(&face.GetElement(), static_cast<PersistentObject*>(guides.ElementAt(0)));
    // The match is found at 42 only if the move through the interface reached the list's own
    // guide; a guide still at 10 would be outside the tolerance and remain.
    ASSERT_TRUE(guides.RemoveMatching(*GuideAt<HorizontalGuideLine>(42.0)).IsOk());
    EXPECT_EQ(guides.GetCount(), 0u);
}
