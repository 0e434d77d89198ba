/*
 * Checks how format names are registered and how the resulting numbers reach the table and its
 * drop entries. Stand-alone tables are filled through a registrar that gives predictable numbers,
 * so each expected id follows from a name's position. The last test instead goes through
 * RegisterClipboardFormats and reads back the shared table by ClipboardFormats(), so its two
 * registrations depend on their order.
 */
#include "dwu/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Numbers formats from 0xC000 in the order they are asked for, and remembers the names.
struct CountingRegistrar {
    std::vector<std::string> asked;
    uint32_t operator()(std::string_view name) {
        asked.emplace_back(name);
        // The name has already been added, hence the - 1: the first name gets 0xC000.
        return 0xC000 + static_cast<uint32_t>(asked.size() - 1);
    }
};

TEST(ClipboardFormats, RegistersTheTwelveNamesInOrderAfterTheTextFormat) {
    CountingRegistrar registrar;
    const ClipboardFormatTable table =
        ClipboardFormatTable::Register([&](std::string_view n) { return registrar(n); });

    const std::vector<std::string> names{"FileName",
                                         "Rich Text Format",
                                         "TIFF",
                                         "Image Path",
                                         "Image Description",
                                         "QM Private Text",
                                         "QM Private Image",
                                         "QM Private Page",
                                         "QM Private Page Bundle",
                                         "QM Private Page Item Box",
                                         "QM Private ColourIndex",
                                         "QM Private COLORREF"};
    // The sizes are asserted, not just expected, because the loop indexes both lists by the
    // positions in names.
    ASSERT_EQ(RegisteredFormatNames().size(), names.size());
    ASSERT_EQ(registrar.asked.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(RegisteredFormatNames()[i].name, names[i]);
        EXPECT_EQ(registrar.asked[i], RegisteredFormatNames()[i].travelName);
        // The text format comes ahead of the registered ones, hence i + 1: "FileName", with i = 0,
        // is expected at index 1 with 0xC000.
        EXPECT_EQ(table.Ids()[i + 1], 0xC000 + i);
    }
    EXPECT_EQ(table[ClipboardFormat::Text], kCF_TEXT);
    // "Rich Text Format" is the second name, so 0xC000 + 1; the colour reference is the twelfth,
    // so 0xC000 + 11 = 0xC00B.
    EXPECT_EQ(table[ClipboardFormat::RichText], 0xC001u);
    EXPECT_EQ(table[ClipboardFormat::PrivateColourRef], 0xC00Bu);
    EXPECT_TRUE(table.Complete());
    EXPECT_EQ(registrar.asked[1], "text/rtf");
    EXPECT_EQ(registrar.asked[2], "image/tiff");
}

TEST(ClipboardFormats, DropAcceptorEntriesNameTheirFormatsAndDescriptions) {
    CountingRegistrar registrar;
    const ClipboardFormatTable table =
        ClipboardFormatTable::Register([&](std::string_view n) { return registrar(n); });
    const DropAcceptorEntries& drop = table.DropEntries();

    struct Case {
        // A reference into the table's entries, so the table has to outlive the cases.
        const WU_PasteFormat& entry;
        uint32_t format;
        uint32_t description;
    };
    const Case cases[] = {
        {drop.text, kCF_TEXT, 15020},
        {drop.privateImage, table[ClipboardFormat::PrivateImage], 15021},
        {drop.imagePath, table[ClipboardFormat::ImagePath], 15022},
        {drop.tiff, table[ClipboardFormat::Tiff], 15023},
        {drop.pageItemBox, table[ClipboardFormat::PrivatePageItemBox], 15024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.entry, WU_PasteFormat(c.format, 1, c.description, 0, 0));
    }
}

TEST(ClipboardFormats, ARefusedNameLeavesItsEntryZeroAndTheTableIncomplete) {
    // Fills every entry with a number first, so that the zero found after the second registration
    // shows the old id was replaced and not merely never set.
    EXPECT_TRUE(RegisterClipboardFormats([](std::string_view) { return 0xC100u; }));
    EXPECT_EQ(ClipboardFormats()[ClipboardFormat::Tiff], 0xC100u);

    // The refusal goes by the name passed to the registrar, "image/tiff", not by the listed name
    // "TIFF".
    const bool complete = RegisterClipboardFormats(
        [](std::string_view name) { return name == "image/tiff" ? 0u : 0xC200u; });
    EXPECT_FALSE(complete);
    EXPECT_EQ(ClipboardFormats()[ClipboardFormat::Tiff], 0u);
    EXPECT_EQ(ClipboardFormats().DropEntries().tiff.GetFormat(), 0u);
    // The image path follows TIFF in the order of names, so its new number shows that a refusal
    // does not stop the registration of the rest.
    EXPECT_EQ(ClipboardFormats()[ClipboardFormat::ImagePath], 0xC200u);
}

} // namespace
