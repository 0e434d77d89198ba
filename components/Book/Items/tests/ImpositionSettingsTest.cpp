// Imposition settings: the default record byte for byte, older records with their defaults,
// 16-bit fields that refuse what they cannot store, and the page size each layout type cuts.

#include "Book/Items/ImpositionSettings.h"

#include "BookValueTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stores settings to bytes and reads them back, from complete records and from ones shortened to
// look like earlier versions, and checks setters and page sizes on settings built directly. The
// byte layout spelled out for the default record also fixes the lengths at which the shortened
// records are cut. AllChanged supplies settings far from the defaults, so a field that is dropped,
// reset or kept by mistake shows up. The two A4 sheets are shared by the byte, range and page size
// tests.
const UT_PaperSize kA4Portrait(1, 0);
const UT_PaperSize kA4Landscape(1, 1);

// A record of an older version: the current one cut to that version's length.
std::string OlderRecord(ImpositionSettings settings, int16_t minor, size_t length) {
    // The record is always written in the current layout; only the minor version and the length
    // are altered. This works as long as later versions add their fields at the end, so a new
    // field in the middle would invalidate the lengths the callers pass.
    std::string bytes = StoredBytes(settings);
    // Byte 2 is the low byte of the minor version, after the two bytes of the major one. Its high
    // byte is already 0, as the current minor is 5.
    bytes[2] = static_cast<char>(minor);
    return bytes.substr(0, length);
}

// Margins, rotate-to-fit, tile spacing, clip margin and the rest are moved off the values in the
// default record. A new field belongs here too, or the round trip below could not tell a field
// that was read from one left at its default.
ImpositionSettings AllChanged() {
    ImpositionSettings s(UT_PaperSize(4, 1));
    EXPECT_TRUE(s.SetAreaMode(ImpositionSettings::kPrintableArea));
    EXPECT_TRUE(s.SetScaleMode(ImpositionSettings::kScaleBySmaller));
    EXPECT_TRUE(s.SetLayoutType(ImpositionSettings::kTiledLayout));
    EXPECT_TRUE(s.SetOrientation(ImpositionSettings::kLandscape));
    EXPECT_TRUE(s.SetMirrorMode(ImpositionSettings::kMirrorPages));
    EXPECT_TRUE(s.SetTurnOddSheets(1));
    s.SetHorizontalPlacement(UT_LengthChoice(3, 2500.0));
    s.SetVerticalPlacement(UT_LengthChoice(2, 0.0));
    s.SetSpareLength(7.5);
    s.SetRotateToFit(0);
    s.SetTileSpacing(100.0, 200.0);
    s.SetReserveMargins(1);
    s.SetMargins(1000.0, 2000.0);
    s.SetClipMargin(3000.0);
    return s;
}

} // namespace

TEST(ImpositionSettingsTest, DefaultRecordBytes) {
    ImpositionSettings settings(kA4Portrait);
    const std::string expected = RecordBytes()
                                     .Version(1, 5)
                                     .Put(int16_t{1}) // sheet: A4, portrait
                                     .Put(210000.0)
                                     .Put(297000.0)
                                     .Put(int16_t{0})
                                     .Put(int16_t{1}) // whole sheet
                                     .Put(int16_t{0}) // no scaling
                                     .Put(int32_t{0}) // both placements centred
                                     .Put(0.0)
                                     .Put(int32_t{0})
                                     .Put(0.0)
                                     .Put(int16_t{0}) // layout type
                                     .Put(0.0)        // spare length
                                     .Put(int16_t{0}) // portrait
                                     .Put(int32_t{1}) // rotate to fit
                                     .Put(0.0)        // tile spacing
                                     .Put(0.0)
                                     .Put(int32_t{0}) // margins not reserved
                                     .Put(10000.0)
                                     .Put(15000.0)
                                     .Put(int16_t{5}) // not mirrored
                                     .Put(int16_t{0}) // odd sheets not turned
                                     .Put(0.0)        // clip margin
                                     .Data();
    EXPECT_EQ(StoredBytes(settings), expected);
}

TEST(ImpositionSettingsTest, EveryFieldComesBack) {
    ImpositionSettings written = AllChanged();
    const std::string bytes = StoredBytes(written);
    ImpositionSettings read;
    ASSERT_TRUE(ReadStoredBytes(bytes, read).IsOk());
    // Storing the result again compares the whole record at once: a field the reader skipped would
    // still hold its default and give different bytes. The getters after it catch values that are
    // stored consistently but reported wrongly.
    EXPECT_EQ(StoredBytes(read), bytes);
    EXPECT_EQ(read.GetHorizontalPlacement(), UT_LengthChoice(3, 2500.0));
    EXPECT_EQ(read.GetClipMargin(), 3000.0);
    EXPECT_EQ(read.GetSheet().GetType(), 4);
}

TEST(ImpositionSettingsTest, OlderRecordsTakeDefaultsForLaterFields) {
    // Version 1.2 ends after the tile spacing: everything after it takes its default.
    ImpositionSettings read = AllChanged();
    // 84 bytes is where the tile spacing ends: version 4, sheet 20, area and scale 4, placements
    // 24, layout type 2, spare length 8, orientation 2, rotate-to-fit 4, spacing 16. The target
    // starts with changed values, so the defaults seen below must have been set by the read
    // itself.
    ASSERT_TRUE(ReadStoredBytes(OlderRecord(AllChanged(), 2, 84), read).IsOk());
    EXPECT_EQ(read.GetTileSpacingY(), 200.0);
    EXPECT_EQ(read.GetReserveMargins(), 0);
    EXPECT_EQ(read.GetMarginX(), 10000.0);
    EXPECT_EQ(read.GetMarginY(), 15000.0);
    EXPECT_EQ(read.GetMirrorMode(), 5);
    EXPECT_EQ(read.GetTurnOddSheets(), 0);
    EXPECT_EQ(read.GetClipMargin(), 0.0);

    // Version 1.0 has no rotate-to-fit field: the value the settings had stays.
    ImpositionSettings kept;
    // The constructor's value is 1, so a 0 after the read shows that the field was neither reset
    // nor taken from the record.
    kept.SetRotateToFit(0);
    // 64 bytes end right after the orientation, 20 bytes before the 84 of version 1.2: the 4 of
    // rotate-to-fit and the 16 of the tile spacing are gone.
    ASSERT_TRUE(ReadStoredBytes(OlderRecord(AllChanged(), 0, 64), kept).IsOk());
    EXPECT_EQ(kept.GetRotateToFit(), 0);
    EXPECT_EQ(kept.GetTileSpacingX(), 0.0);
    EXPECT_EQ(kept.GetOrientation(), ImpositionSettings::kLandscape);
}

TEST(ImpositionSettingsTest, ShortFieldsRefuseWhatTheyCannotStore) {
    using Setter = bool (ImpositionSettings::*)(int32_t);
    using Getter = int32_t (ImpositionSettings::*)() const;
    // Setters and getters are held as member pointers so that one loop can put the same limits to
    // each field. The name only labels a failure.
    struct Field {
        const char* name;
        Setter set;
        Getter get;
    };
    const Field fields[] = {
        {"areaMode", &ImpositionSettings::SetAreaMode, &ImpositionSettings::GetAreaMode},
        {"scaleMode", &ImpositionSettings::SetScaleMode, &ImpositionSettings::GetScaleMode},
        {"layoutType", &ImpositionSettings::SetLayoutType, &ImpositionSettings::GetLayoutType},
        {"orientation", &ImpositionSettings::SetOrientation, &ImpositionSettings::GetOrientation},
        {"mirrorMode", &ImpositionSettings::SetMirrorMode, &ImpositionSettings::GetMirrorMode},
        {"turnOddSheets", &ImpositionSettings::SetTurnOddSheets,
         &ImpositionSettings::GetTurnOddSheets},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        // The two ends of the signed 16-bit range must survive storing and reading, not just the
        // setter.
        for (const int32_t storable : {-32768, 32767}) {
            ImpositionSettings settings;
            // The parentheses around the member access are required, because a call binds more
            // tightly than the member pointer operator.
            ASSERT_TRUE((settings.*f.set)(storable));
            ImpositionSettings read;
            ASSERT_TRUE(ReadStoredBytes(StoredBytes(settings), read).IsOk());
            EXPECT_EQ((read.*f.get)(), storable);
        }
        ImpositionSettings settings;
        const int32_t before = (settings.*f.get)();
        // One step beyond either end is refused with false, and the field keeps its earlier value
        // instead of a truncated one.
        EXPECT_FALSE((settings.*f.set)(32768));
        EXPECT_FALSE((settings.*f.set)(-32769));
        EXPECT_EQ((settings.*f.get)(), before);
    }

    UT_PaperSize turned(1, 0);
    // The sheet's landscape flag is also stored in 16 bits, so 70000 does not fit. It is assigned
    // directly to the field, leaving the settings to do the range check.
    turned.landscape = 70000;
    ImpositionSettings settings(kA4Landscape);
    EXPECT_FALSE(settings.SetSheet(turned));
    // The old sheet is landscape, so a 1 here means the refused sheet changed nothing, not that
    // the flag was cleared.
    EXPECT_EQ(settings.GetSheet().landscape, 1);
    // A constructor has no result to refuse with, so it takes a flag that does not fit as 0.
    EXPECT_EQ(ImpositionSettings(turned).GetSheet().landscape, 0);
}

TEST(ImpositionSettingsTest, PageSizeByLayoutType) {
    struct Case {
        int32_t layoutType;
        // A reference is enough because the rows name the constants at the top, which outlive the
        // table. A temporary sheet in a row would leave it dangling once the table is built.
        const UT_PaperSize& sheet;
        int32_t orientation;
        double width;
        double height;
    };
    // Cut pages are custom sizes; the others are the sheet itself.
    const Case cases[] = {
        {1, kA4Portrait, 0, 105000, 148500},
        {1, kA4Portrait, 1, 105000, 148500},
        // A quarter of a landscape sheet lies the same way as the sheet.
        {1, kA4Landscape, 0, 148500, 105000},
        {2, kA4Portrait, 0, 148500, 210000},
        {2, kA4Portrait, 1, 210000, 148500},
        {2, kA4Landscape, 0, 148500, 210000},
        {4, kA4Portrait, 1, 210000, 148500},
        {11, kA4Portrait, 0, 148500, 210000},
        {3, kA4Portrait, 0, 105000, 297000},
        {3, kA4Portrait, 1, 297000, 105000},
        {5, kA4Landscape, 1, 297000, 105000},
        {8, kA4Portrait, 0, 99000, 210000},
        {9, kA4Portrait, 1, 210000, 99000},
        {10, kA4Portrait, 0, 74250, 210000},
        // An orientation that is neither leaves the cut page as it comes.
        {10, kA4Portrait, 2, 74250, 210000},
        {0, kA4Landscape, 0, 297000, 210000},
        {6, kA4Portrait, 1, 210000, 297000},
        {7, kA4Landscape, 1, 297000, 210000},
        {12, kA4Portrait, 0, 210000, 297000},
        {-1, kA4Portrait, 0, 210000, 297000},
    };
    // Sizes come from dividing A4, 210000 by 297000. Type 1 halves both sides to 105000 by 148500,
    // type 2 halves the long side to 148500, type 3 the short side to 105000, type 8 takes a third
    // of the long side, 99000, and type 10 a quarter, 74250. For types 2 and 3 the orientation
    // then decides which side is the width, while type 1 ignores it and follows the sheet.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layoutType << " landscape sheet "
                                        << c.sheet.landscape << " orientation " << c.orientation);
        ImpositionSettings settings(c.sheet);
        ASSERT_TRUE(settings.SetLayoutType(c.layoutType));
        ASSERT_TRUE(settings.SetOrientation(c.orientation));
        // The page starts as a different paper type, so a layout type that left its argument
        // untouched would fail the checks.
        UT_PaperSize page(30, 0);
        settings.GetPageSize(page);
        EXPECT_DOUBLE_EQ(page.GetWidth(), c.width);
        EXPECT_DOUBLE_EQ(page.GetHeight(), c.height);
        // A row counts as cut when its area is less than the full sheet's. The margin of 1 absorbs
        // rounding, and is tiny next to the smallest cut, which removes half the sheet.
        const bool cut = c.width * c.height < 210000.0 * 297000.0 - 1.0;
        EXPECT_EQ(page.GetType(), cut ? UT_PaperSize::CustomType : 1);
    }
}
