// Guide lists: insertion positions, removal of the first matching guide, and the stored form
// with each guide's kind.

#include "Book/Tables/OrderedList.h"

#include "Book/BookError.h"
#include "BookValueTesting.h"
#include "PersistentStorage/PersistentStorageError.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Makes a guide of the concrete kind but returns it as the base type the list holds, so one list
// can mix both kinds.
template <class Kind>
std::unique_ptr<GuideLine> Guide(double position) {
    auto guide = std::make_unique<Kind>();
    guide->SetPosition(position);
    return guide;
}

// "V10 H20": each guide's kind letter and position, in list order.
std::string Spelt(const OrderedList& list) {
    // The cast drops any fraction, so the spelling is exact only for whole positions, which the
    // guides put into these lists have.
    std::string out;
    for (size_t i = 0; i < list.Count(); ++i) {
        const GuideLine& guide = *list.ElementAt(i);
        out += (out.empty() ? "" : " ") +
               std::string(guide.GetKind() == GuideLine::Vertical ? "V" : "H") +
               std::to_string(static_cast<int>(guide.GetPosition()));
    }
    return out;
}

// Expects an empty list and returns the same one, so that a call can be chained to it.
OrderedList& ThreeGuides(OrderedList& list) {
    (void)list.Append(Guide<VerticalGuideLine>(1));
    (void)list.Append(Guide<VerticalGuideLine>(2));
    (void)list.Append(Guide<VerticalGuideLine>(3));
    return list;
}

} // namespace

TEST(OrderedListTest, InsertionPositions) {
    struct Case {
        int32_t position;
        const char* result;
    };
    // The inserted guide is horizontal and so stands out among the vertical ones. Position 3 puts
    // it before V3, the third guide; 4 is one past the count and appends, as 40 and 0 do.
    const Case cases[] = {
        {OrderedList::kAtEnd, "V1 V2 V3 H9"},
        {4, "V1 V2 V3 H9"},
        {40, "V1 V2 V3 H9"},
        {1, "H9 V1 V2 V3"},
        {3, "V1 V2 H9 V3"},
        {0, "V1 V2 V3 H9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        OrderedList list;
        ASSERT_TRUE(ThreeGuides(list).InsertAt(Guide<HorizontalGuideLine>(9), c.position).IsOk());
        EXPECT_EQ(Spelt(list), c.result);
    }
}

TEST(OrderedListTest, RemovesOnlyTheFirstGuideOfTheSameKindWithinTolerance) {
    OrderedList list;
    (void)list.Append(Guide<HorizontalGuideLine>(1000));
    (void)list.Append(Guide<VerticalGuideLine>(1000));
    (void)list.Append(Guide<VerticalGuideLine>(1000));
    // The key is an object of its own and never in the list: a match depends on kind and position,
    // not on identity. At 1000.05 it passes over the horizontal guide at 1000, which differs in
    // kind, and removes just one of the two equal vertical ones.
    VerticalGuideLine key;
    key.SetPosition(1000.05);
    ASSERT_TRUE(list.RemoveMatching(key).IsOk());
    EXPECT_EQ(Spelt(list), "H1000 V1000");

    // A distance of 0.2 is outside the tolerance where 0.05 was within it, so the remaining
    // vertical guide stays.
    key.SetPosition(1000.2);
    EXPECT_EQ(list.RemoveMatching(key), BookError(BookError::NoMatch));
    EXPECT_EQ(Spelt(list), "H1000 V1000");
    list.Clear();
    // An empty list gives the same error as a list without a match.
    EXPECT_EQ(list.RemoveMatching(key), BookError(BookError::NoMatch));
}

TEST(OrderedListTest, StoredWithKindsAndReadBackInOrder) {
    OrderedList list;
    (void)list.Append(Guide<VerticalGuideLine>(12));
    (void)list.Append(Guide<HorizontalGuideLine>(34));
    const std::string bytes = StoredBytes(list);
    // The kind number stands in front of each record, outside the record's own bytes, so it can be
    // read before the guide is made.
    EXPECT_EQ(bytes, RecordBytes()
                         .Version(0, 0)
                         .Put(uint32_t{2})
                         .Put(int32_t{GuideLine::Vertical})
                         .Raw(StoredBytes(*list.ElementAt(0)))
                         .Put(int32_t{GuideLine::Horizontal})
                         .Raw(StoredBytes(*list.ElementAt(1)))
                         .Data());
    OrderedList back;
    ASSERT_TRUE(ReadStoredBytes(bytes, back).IsOk());
    EXPECT_EQ(Spelt(back), "V12 H34");
    // Checks the concrete class as well, since reading has to choose it from the kind number.
    EXPECT_NE(dynamic_cast<HorizontalGuideLine*>(back.ElementAt(1)), nullptr);

    // A kind no factory makes stops the reading; the guides before it stay.
    std::string unknown = bytes;
    // The second guide's record ends the bytes and its four-byte kind lies just before it, so the
    // offset is the total size less the record size less 4. The length 4 given for the replacement
    // is needed because the string would otherwise end at its first zero byte.
    unknown.replace(unknown.size() - StoredBytes(*list.ElementAt(1)).size() - 4, 4,
                    std::string("\x07\0\0\0", 4));
    OrderedList partial;
    EXPECT_EQ(ReadStoredBytes(unknown, partial),
              PersistentStorageError(PersistentStorageError::UnknownKind));
    // V12 was added before the bad kind was met, and the failed reading does not take it out
    // again.
    EXPECT_EQ(Spelt(partial), "V12");
}
