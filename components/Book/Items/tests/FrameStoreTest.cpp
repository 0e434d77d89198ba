// The stored framed items: the current form of each kind round trips and comes back through the
// item factory as its kind; every older form of the shape, of a text frame's range and of an
// image frame's placement reads with its defaults; damaged records fail at their first error.

#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/TextFrameItem.h"
#include "FileStorage/FileNameRecord.h"
#include "FrameTesting.h"
#include "Graphic/RecordingPageRenderer.h"
#include "Shape/ShapeError.h"
#include "Style/PlacementGeometry.h"
#include "Style/StyleAttributeIds.h"
#include "Text/Text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using booktest::BoundsOf;
using booktest::FrameRecord;
using booktest::OwnStyle;
using booktest::RecordBytes;
using booktest::ShapePart;
using booktest::StoredBytes;

// These tests turn frames into bytes and back. The bytes come either from storing a live item or
// from FrameRecord, which wraps hand-built parts for the shape, font, range or placement in the
// base fields of a chosen minor version. ReadRecord reads them when the class is known beforehand,
// while PageItemInlineRef finds the kind in the bytes and makes the item itself. The parts must
// follow one another in the order the chosen version stored them, since nothing in a record marks
// where one ends.
class FrameStoreTest : public booktest::PageItemFixture {};

// Reads the record into a new item of the kind; the item when it read, and read whole.
template <class Kind>
std::unique_ptr<Kind> ReadRecord(const std::string& record) {
    // A failed read gives null, so callers check the result before using it. The position check
    // catches a reader that succeeds but leaves bytes behind, which would shift whatever is stored
    // after the item.
    coll::MemoryBinaryStream in(record);
    auto item = std::make_unique<Kind>();
    if (!item->ReadVersioned(in).IsOk()) {
        return nullptr;
    }
    EXPECT_EQ(in.Buf().ReadPosition(), record.size());
    return item;
}

std::string FontPart(double size) {
    FontDescription font;
    font.size = size;
    coll::MemoryBinaryStream out;
    EXPECT_TRUE(font.Write(out).IsOk());
    return out.Data();
}

// Only the fit mode and the horizontal length differ from a default placement; a length of 250
// here is what GetLength gives after reading.
std::string PlacementPart(int32_t fitMode, double horizontal) {
    PlacementGeometry placement;
    placement.fitMode = fitMode;
    placement.horizontal.Set(3, horizontal);
    coll::MemoryBinaryStream out;
    WritePlacementRecord(out, placement);
    return out.Data();
}

TEST_F(FrameStoreTest, EachKindRoundTripsAndComesBackAsItself) {
    // Declared before the items, so that the text outlives the range that points into it.
    Text story(u"Hello world");
    auto text = std::make_unique<TextFrameItem>();
    // An ellipse is given by its centre and two radii, so these bounds run from 430, 520 to 570,
    // 680. A shape other than the default rectangle shows that the kind of shape is stored too.
    ASSERT_TRUE(text->AdoptShape(std::make_unique<EllipseShape>(RealPoint(500, 600), 70, 80)));
    FontDescription font;
    font.size = 4000.0;
    font.logFont.SetFaceName("Liberation Serif");
    ASSERT_TRUE(text->SetFontDescription(font).IsOk());
    text->GetTextRange() = TextRange(story.PositionAt(2), story.PositionAt(6));
    auto image = std::make_unique<ImageFrameItem>();
    image->SetName("Picture");
    ASSERT_TRUE(image->SetShape(RectangleShape(10, 20, 300, 400)));
    auto basic = std::make_unique<BasicFrameItem>();
    (void)basic->SetLocked(true);

    for (PageItem* item : std::vector<PageItem*>{text.get(), image.get(), basic.get()}) {
        SCOPED_TRACE(item->GetKind());
        // The holder takes the item over and stores its kind ahead of its record, which is what
        // lets an empty holder make the right class when reading.
        PageItemInlineRef holder(item);
        const std::string bytes = StoredBytes(holder);
        coll::MemoryBinaryStream in(bytes);
        PageItemInlineRef back;
        ASSERT_TRUE(back.ReadVersioned(in).IsOk());
        EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
        ASSERT_NE(back.Get(), nullptr);
        EXPECT_EQ(back->GetKind(), item->GetKind());
        EXPECT_EQ(BoundsOf(*back), BoundsOf(*item));
        EXPECT_EQ(back->GetName(), item->GetName());
        EXPECT_EQ(back->IsLocked(), item->IsLocked());
        // Storing the copy again and comparing bytes also covers fields that the getters above do
        // not ask about.
        EXPECT_EQ(StoredBytes(back), bytes);
        // The basic frame is left out of this comparison; for it the equal bytes and getters have
        // to do.
        if (item->GetKind() != BasicFrameItem::kKind) {
            EXPECT_TRUE(back->IsEqual(*item));
        }
    }
    // The holders in the loop owned the items and deleted them, so the unique pointers must let go
    // without deleting a second time.
    text.release();
    image.release();
    basic.release();
}

TEST_F(FrameStoreTest, TheTextRangeKeepsItsStoredPositions) {
    Text story(u"Hello world");
    TextFrameItem frame;
    frame.GetTextRange() = TextRange(story.PositionAt(2), story.PositionAt(6));
    const std::string bytes = StoredBytes(frame);
    // The new frame is not connected to the story, yet its range must still carry the serials it
    // was stored with, or storing it again would change the record.
    std::unique_ptr<TextFrameItem> back = ReadRecord<TextFrameItem>(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTextRange().Start().Serial(), frame.GetTextRange().Start().Serial());
    EXPECT_EQ(back->GetTextRange().End().Serial(), frame.GetTextRange().End().Serial());
    EXPECT_EQ(StoredBytes(*back), bytes);
}

TEST_F(FrameStoreTest, EveryOlderShapeFormReadsWithItsDefaults) {
    // From 1.6 the shape's handle; 1.3 to 1.5 its kind and geometry; before, the oldest corners.
    for (int16_t minor = 0; minor <= 13; ++minor) {
        // The range takes in both sides of each change of form: 2 and 3, 5 and 6, and also 7 and 8
        // and 12 and 13, between which the unused angle comes and goes.
        SCOPED_TRACE(minor);
        const RealRect rect(10, 20, 30, 40);
        std::unique_ptr<BasicFrameItem> frame =
            ReadRecord<BasicFrameItem>(FrameRecord(minor, ShapePart(minor, rect)));
        ASSERT_NE(frame, nullptr);
        // For minors 0 to 2 the part holds 1, 2, 3, 4 in tens of micrometres, so the reader has to
        // multiply by ten to reach 10, 20, 30, 40.
        EXPECT_EQ(BoundsOf(*frame), rect);
        EXPECT_EQ(frame->GetShape()->Kind(), Shape::Rectangle);
    }
}

// The four numbers are read as the named kind understands them: centre 100, 200 and radii 30, 40
// give 70 to 130 across and 160 to 240 down. Taken as corners they would give another rectangle.
TEST_F(FrameStoreTest, AnOldRecordNamingAnotherKindGetsThatShape) {
    const std::string ellipse =
        RecordBytes().Put(int32_t{Shape::Ellipse}).Put(100.0).Put(200.0).Put(30.0).Put(40.0).Data();
    std::unique_ptr<BasicFrameItem> frame = ReadRecord<BasicFrameItem>(FrameRecord(4, ellipse));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetShape()->Kind(), Shape::Ellipse);
    EXPECT_EQ(BoundsOf(*frame), RealRect(70, 160, 130, 240));
}

TEST_F(FrameStoreTest, OlderTextFramesHoldNoRangeBefore1_2) {
    Text story(u"Hello world");
    RecordBytes range;
    // The range is stored as the serial of its start followed by that of its end.
    range.Put(story.PositionAt(1).Serial()).Put(story.PositionAt(5).Serial());
    // Minor 1 is the last without a range and 2 the first with one; 7 adds a version whose shape
    // is stored as a handle.
    for (const int16_t minor : {int16_t{1}, int16_t{2}, int16_t{7}}) {
        SCOPED_TRACE(minor);
        std::string contents = ShapePart(minor, RealRect(0, 0, 10, 10)) + FontPart(5000.0);
        if (minor >= 2) {
            contents += range.Data();
        }
        std::unique_ptr<TextFrameItem> frame =
            ReadRecord<TextFrameItem>(FrameRecord(minor, contents));
        ASSERT_NE(frame, nullptr);
        FontDescription font;
        frame->GetFontDescription(font);
        // The right size shows that the font was read from its place between the shape and the
        // range.
        EXPECT_EQ(font.size, 5000.0);
        EXPECT_EQ(frame->GetStartPosition().IsEmpty(), minor < 2);
    }
}

TEST_F(FrameStoreTest, OldImageFramesMoveTheirPlacementIntoTheItemStyle) {
    // Before 1.4 a file name came first; before 1.7 the placement; from 1.7 nothing.
    FileName old("/pictures/old.png");
    coll::MemoryBinaryStream nameRecord;
    // The old name is three strings in this order: container, inner path and plain path. The
    // reader has to pass over all three to reach the placement.
    nameRecord.PutString(old.ContainerPath()).PutString(old.InnerPath()).PutString(old.PlainPath());
    struct Case {
        int16_t minor;
        bool hasName;
        bool hasPlacement;
    };
    // One version from each period: 3 has the name and the placement, 5 the placement alone, 7
    // neither.
    const Case cases[] = {{3, true, true}, {5, false, true}, {7, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minor);
        std::string contents = ShapePart(c.minor, RealRect(0, 0, 10, 10));
        if (c.hasName) {
            contents += nameRecord.Data();
        }
        if (c.hasPlacement) {
            contents += PlacementPart(0, 250.0);
        }
        std::unique_ptr<ImageFrameItem> frame =
            ReadRecord<ImageFrameItem>(FrameRecord(c.minor, contents));
        ASSERT_NE(frame, nullptr);
        PlacementGeometry placement;
        EXPECT_EQ(frame->GetPlacement(placement), c.hasPlacement);
        // The record names the item "F" but brings no style table. Keeping the placement takes a
        // style, so the item gets one and is renamed after it; without a placement nothing is
        // created and "F" stays.
        EXPECT_EQ(frame->GetName(), c.hasPlacement ? "_Page Item Style" : "F");
        if (c.hasPlacement) {
            EXPECT_EQ(placement.fitMode, 0);
            EXPECT_EQ(placement.horizontal.GetLength(), 250.0);
            EXPECT_NE(frame->GetStyleTable()->FindOwnStyle("_Page Item Style"), nullptr);
        }
    }
}

TEST_F(FrameStoreTest, EachOldImageFrameGetsAStyleOfItsOwnOrKeepsItsStyle) {
    const std::string record =
        FrameRecord(5, ShapePart(5, RealRect(0, 0, 10, 10)) + PlacementPart(4, 10.0));
    std::unique_ptr<ImageFrameItem> a = ReadRecord<ImageFrameItem>(record);
    std::unique_ptr<ImageFrameItem> b = ReadRecord<ImageFrameItem>(record);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // Both frames come from the same bytes and end up with a style of the same name. Were the
    // table or the style shared, changing the placement of one frame would move the picture in the
    // other.
    EXPECT_NE(a->GetStyleTable(), b->GetStyleTable());
    EXPECT_NE(a->GetOwnStyle(), b->GetOwnStyle());

    // An item stored with a style of its name keeps that style and its other attributes.
    StyleTable table;
    // "F" is the name FrameRecord gives its item, so the item finds this style as its own.
    Style* named = table.Styles().Insert(std::make_unique<Style>("F", nullptr, ""));
    named->SetShort(style_attr::PaletteColoursOn, 0);
    const std::string styledRecord =
        FrameRecord(5, ShapePart(5, RealRect(0, 0, 10, 10)) + PlacementPart(4, 10.0), &table);
    std::unique_ptr<ImageFrameItem> styled = ReadRecord<ImageFrameItem>(styledRecord);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->GetName(), "F");
    PlacementGeometry placement;
    // The placement goes into the style that was already there, which is why the name remains "F",
    // the other attribute can still be read and the table still holds one style.
    EXPECT_TRUE(styled->GetPlacement(placement));
    EXPECT_EQ(placement.fitMode, 4);
    int16_t outline = 1;
    EXPECT_TRUE(styled->GetOwnStyle()->GetShort(style_attr::PaletteColoursOn, outline));
    EXPECT_EQ(styled->GetStyleTable()->Styles().Count(), 1u);
}

TEST_F(FrameStoreTest, AnOldImageFileNameIsDroppedUnopened) {
    // Whatever the old record names, the frame reads past it and shows no image.
    for (const char* name : {"/etc/passwd", "../../../../etc/shadow", "//server/share/x.png"}) {
        SCOPED_TRACE(name);
        // The path goes in as the third string, the plain one, between a valid shape and a valid
        // placement, so the read succeeds only if the name is passed over at its exact length.
        const std::string contents = ShapePart(3, RealRect(0, 0, 10, 10)) +
                                     RecordBytes().Text("").Text("").Text(name).Data() +
                                     PlacementPart(3, 0.0);
        std::unique_ptr<ImageFrameItem> frame =
            ReadRecord<ImageFrameItem>(FrameRecord(3, contents));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetShownImage(), nullptr);
        // Moving the placement gave the frame a style, and a style that does not set
        // PaletteColoursOn draws the outline; that makes two calls where an unstyled frame would
        // record one.
        RecordingPageRenderer renderer;
        ASSERT_TRUE(frame->Render(renderer).IsOk());
        EXPECT_EQ(renderer.calls.size(), 2u); // the frame's outline and its end, no image
    }
}

TEST_F(FrameStoreTest, DamagedRecordsFailAtTheFirstError) {
    // The oldest form counts in tens of micrometres, so this corner overflows a double to infinity
    // once multiplied by ten.
    const double huge = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sound shape parts for the cases where the damage comes later, or which cut or alter them on
    // purpose.
    const std::string shape6 = ShapePart(6, RealRect(0, 0, 10, 10));
    const std::string shape4 = ShapePart(4, RealRect(0, 0, 10, 10));
    // The geometry is a plain 10 by 10 square, so that only the kind can make the read fail.
    auto kindAndRect = [](int32_t kind) {
        return RecordBytes().Put(kind).Put(0.0).Put(0.0).Put(10.0).Put(10.0).Data();
    };
    struct Case {
        const char* name;
        int16_t minor;
        std::string contents;
        int32_t kind;
    };
    // The last column is the kind asked of the item factory: 1 in the text frame cases, 3 in the
    // image frame cases. Each record is sound up to its damage. In "geometry cut short", 20 bytes
    // hold the kind (4) and two of the four numbers (8 each), so the read runs out at the third.
    const Case cases[] = {
        {"a shape kind the factory cannot make", 4, kindAndRect(4), 2},
        {"shape kind 0", 4, kindAndRect(0), 2},
        {"a negative shape kind", 5, kindAndRect(-1), 2},
        {"a shape kind beyond the table", 3, kindAndRect(0x7FFFFFFF), 2},
        {"geometry cut short", 4, kindAndRect(1).substr(0, 20), 2},
        {"geometry that is no number", 4,
         RecordBytes().Put(int32_t{1}).Put(nan).Put(0.0).Put(1.0).Put(1.0).Data(), 2},
        {"the oldest corners beyond any length", 0,
         RecordBytes().Put(int32_t{0}).Put(0.0).Put(0.0).Put(huge).Put(1.0).Data(), 2},
        {"the oldest corners cut short", 2, RecordBytes().Put(int32_t{0}).Put(1.0).Data(), 2},
        {"a shape handle of an unknown kind", 6,
         [&] {
             // Works on a copy, since later cases still use the sound part.
             std::string damaged = shape6;
             // The kind is stored right before the shape's version words.
             const size_t at = damaged.find(RecordBytes()
                                                .Put(int32_t{Shape::Rectangle})
                                                .Put(int16_t{0})
                                                .Put(int16_t{0})
                                                .Data());
             damaged[at] = 4;
             return damaged;
         }(),
         2},
        {"a shape handle cut short", 6, shape6.substr(0, shape6.size() - 3), 2},
        {"the unused angle missing", 10, shape6, 2},
        {"a text frame without its font", 13, shape6 + FontPart(1.0).substr(0, 50), 1},
        {"a text frame without its range", 13, shape6 + FontPart(1.0), 1},
        {"an image file name longer than the record", 3,
         ShapePart(3, RealRect(0, 0, 1, 1)) + RecordBytes().Put(uint32_t{0xFFFFFFF0}).Data(), 3},
        {"an image placement cut short", 4, shape4 + PlacementPart(1, 1.0).substr(0, 9), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The properties are left off so that nothing after the contents can stand in for them.
        std::string record = FrameRecord(c.minor, c.contents);
        // From minor 9 on, FrameRecord ends in a four-byte zero for the properties; earlier
        // versions have nothing to cut off. With it gone, the case without the angle ends right
        // after the shape.
        if (c.minor >= 9) {
            record.resize(record.size() - 4);
        }
        coll::MemoryBinaryStream in(record);
        // These records do not start with a kind, so the item is made first and then reads its own
        // record.
        std::unique_ptr<PageItem> item = ItemFactory::Shared().Create(c.kind);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->ReadVersioned(in).IsOk());
    }
}

TEST_F(FrameStoreTest, AFrameWhoseShapeCannotBeMadeIsNeitherKeptNorDrawn) {
    PageItemInlineRef holder(new BasicFrameItem);
    std::string bytes = StoredBytes(holder);
    // The frame's inline rectangle: its kind, then its version words and corners.
    const std::string rectangle = RecordBytes()
                                      .Put(int32_t{Shape::Rectangle})
                                      .Put(int16_t{0})
                                      .Put(int16_t{0})
                                      .Put(0.0)
                                      .Put(0.0)
                                      .Put(1000.0)
                                      .Put(1000.0)
                                      .Data();
    // The pattern includes the corners of a new frame, 0 and 1000, so it depends on that default
    // shape. The assertion below stops the test before a failed search could be used as an index.
    const size_t at = bytes.find(rectangle);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 4; // a kind the shape factory cannot make
    coll::MemoryBinaryStream in(bytes);
    PageItemInlineRef back;
    // The error of the inner shape has to reach the outer holder, which then stays empty and does
    // not keep a half-read frame.
    EXPECT_FALSE(back.ReadVersioned(in).IsOk());
    EXPECT_EQ(back.Get(), nullptr);
}

// A record whose shape handle is null reads as a frame without a shape; it stays readable and
// unchanged, equals itself and its copy, and never equals a frame that has a shape.
TEST_F(FrameStoreTest, AFrameStoredWithoutAShapeEqualsItselfAndItsCopy) {
    for (int32_t kind : {TextFrameItem::kKind, ImageFrameItem::kKind}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<PageItem> item = ItemFactory::Shared().Create(kind);
        // A null shape is accepted here and replaces the rectangle the factory gave the item.
        ASSERT_TRUE(item->GetFrameItem()->AdoptShape(nullptr));
        PageItemInlineRef holder(item.release());
        const std::string bytes = StoredBytes(holder);
        coll::MemoryBinaryStream in(bytes);
        PageItemInlineRef back;
        ASSERT_TRUE(back.ReadVersioned(in).IsOk());
        ASSERT_NE(back.Get(), nullptr);
        // An item is made with a rectangle before it reads, so a null handle has to clear that
        // shape; keeping the default would change both the frame and the bytes stored next.
        EXPECT_EQ(back->GetFrameItem()->GetShape(), nullptr);
        EXPECT_EQ(StoredBytes(back), bytes);

        EXPECT_TRUE(back->IsEqual(*back));
        const std::unique_ptr<PageItemInterface> copy = back->Clone();
        // Clone returns the interface, while IsEqual is asked of a PageItem.
        const auto* copied = dynamic_cast<const PageItem*>(copy.get());
        ASSERT_NE(copied, nullptr);
        EXPECT_TRUE(copied->IsEqual(*back));
        const std::unique_ptr<PageItem> shaped = ItemFactory::Shared().Create(kind);
        // Asked from both sides, because the missing shape is once in the argument and once in the
        // item itself.
        EXPECT_FALSE(shaped->IsEqual(*back));
        EXPECT_FALSE(back->IsEqual(*shaped));
    }
}

} // namespace
