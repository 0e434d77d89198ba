// Print setup: the print dialog's values both ways, the device-mode block copied by its own
// byte count, the print resolution, and printers' drivers and device modes from the print
// server seam.

#include "pr/PrintSetup.h"

#include "WindowsUtility/WU_PrinterQuery.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"
#include "pr/PrinterDriverInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A device-mode block of `total` bytes with the given header size and driver data, the rest
// filled with 0xAB (cut short after the size fields when `total` is less than 40).
std::vector<uint8_t> Block(uint16_t header, uint16_t extra, std::size_t total) {
    // At least 40 bytes are allocated so the size fields at 36 to 39 can be written for a shorter
    // block too; the final resize then cuts it. A total of 39 loses just the last size byte.
    std::vector<uint8_t> bytes(std::max<std::size_t>(total, 40), 0xAB);
    const std::string name = "Office Laser";
    std::copy(name.begin(), name.end(), bytes.begin());
    bytes[name.size()] = 0;
    // Both sizes are 16-bit values stored low byte first: 1024 is 0x0400, so byte 38 gets 0x00 and
    // byte 39 gets 0x04.
    bytes[36] = static_cast<uint8_t>(header & 0xFF);
    bytes[37] = static_cast<uint8_t>(header >> 8);
    bytes[38] = static_cast<uint8_t>(extra & 0xFF);
    bytes[39] = static_cast<uint8_t>(extra >> 8);
    bytes.resize(total);
    return bytes;
}

// The bytes taken are the header size plus the driver data size, capped at the block's real
// length: 156 + 1024 = 1180 out of 2000, but 300 out of 300. A header size of 12 ends before the
// size fields themselves, so that block is refused.
TEST(DevModeBufferTest, CopiesHeaderAndDriverDataNeverMoreThanTheBlock) {
    const struct {
        const char* name;
        std::size_t total;
        uint16_t header;
        uint16_t extra;
        bool taken;
        // Read for accepted rows only; a refused row is checked against 156, the size of the block
        // already held.
        std::size_t count;
    } rows[] = {
        {"header and driver data", 2000, 156, 1024, true, 1180},
        {"header only", 156, 156, 0, true, 156},
        {"header claims more than the block", 300, 156, 1024, true, 300},
        {"too short for the size fields", 39, 156, 0, false, 0},
        {"header shorter than its own fields", 200, 12, 100, false, 0},
    };
    for (const auto& row : rows) {
        DevModeBuffer buffer;
        const std::vector<uint8_t> old = Block(156, 0, 156);
        ASSERT_TRUE(buffer.SetFrom(old));
        EXPECT_EQ(buffer.SetFrom(Block(row.header, row.extra, row.total)), row.taken) << row.name;
        EXPECT_EQ(buffer.GetByteCount(), row.taken ? row.count : 156u) << row.name;
        EXPECT_EQ(buffer.DeviceName(), "Office Laser");
    }
    DevModeBuffer buffer;
    ASSERT_TRUE(buffer.SetFrom(Block(156, 0, 156)));
    // Passing no bytes is the way to clear the buffer: it succeeds and empties it, whereas 39
    // bytes fail and keep the old block.
    EXPECT_TRUE(buffer.SetFrom({}));
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.DeviceName(), "");
}

TEST(PrintSetupTest, DefaultsAndDialogRoundTrip) {
    PrintSetup setup;
    EXPECT_EQ(setup.copies, 1);
    EXPECT_EQ(setup.twoSided, 1);
    EXPECT_EQ(setup.resolution.DotsPerInch(), 200);
    EXPECT_TRUE(setup.GetDevModeBuffer().IsEmpty());

    PrintDialogValues dialog;
    dialog.flags = PrintDialogValues::kSelection | PrintDialogValues::kPageNumbers | 0x100;
    dialog.fromPage = 3;
    dialog.toPage = 9;
    dialog.minPage = 1;
    dialog.maxPage = 12;
    dialog.copies = 2;
    DevModeBuffer mode;
    ASSERT_TRUE(mode.SetFrom(Block(156, 4, 160)));
    dialog.devMode = mode;
    setup.ReadFromPrintDialog(dialog, true);
    EXPECT_EQ(setup.rangeKind, 1); // the selection wins over page numbers
    EXPECT_EQ(setup.firstPage, 3);
    EXPECT_EQ(setup.lastPage, 9);
    EXPECT_EQ(setup.highestPage, 12);
    EXPECT_EQ(setup.copies, 2);
    EXPECT_EQ(setup.GetDevModeBuffer(), mode);

    // With false as the second argument the page numbers are zeroed rather than kept, although the
    // dialog still holds 3 and 9.
    setup.ReadFromPrintDialog(dialog, false);
    EXPECT_EQ(setup.firstPage, 0);
    EXPECT_EQ(setup.lastPage, 0);
    // A dialog without a device mode empties the one the set-up took earlier; it does not mean
    // "unchanged".
    dialog.devMode.reset();
    setup.ReadFromPrintDialog(dialog, true);
    EXPECT_TRUE(setup.GetDevModeBuffer().IsEmpty());
}

TEST(PrintSetupTest, WritingARangeWithoutPageNumbersClearsBothRangeBits) {
    PrintSetup setup;
    setup.rangeKind = 2;
    setup.firstPage = 4;
    setup.lastPage = 6;
    PrintDialogValues dialog;
    // 0x100 is neither range bit, so it must outlive the rewriting of the range; the 7 is there to
    // be overwritten.
    dialog.flags = PrintDialogValues::kSelection | 0x100;
    dialog.fromPage = 7;
    setup.WriteToPrintDialog(dialog, true, false);
    EXPECT_EQ(dialog.flags, 0x100u);
    EXPECT_EQ(dialog.fromPage, 0);
    EXPECT_EQ(dialog.toPage, 0);
    EXPECT_FALSE(dialog.devMode.has_value()); // an empty device mode is not handed over

    // The same dialog is reused: with the last argument true, rangeKind 2 becomes the page numbers
    // bit and pages 4 to 6 are written.
    setup.WriteToPrintDialog(dialog, true, true);
    EXPECT_EQ(dialog.flags, 0x100u | PrintDialogValues::kPageNumbers);
    EXPECT_EQ(dialog.fromPage, 4);
    EXPECT_EQ(dialog.toPage, 6);

    DevModeBuffer mode;
    ASSERT_TRUE(mode.SetFrom(Block(156, 0, 156)));
    setup.ReplaceDevMode(mode);
    // The set-up now holds a device mode, so it is the false second argument that withholds it
    // here.
    setup.WriteToPrintDialog(dialog, false, true);
    EXPECT_FALSE(dialog.devMode.has_value());
    setup.WriteToPrintDialog(dialog, true, true);
    EXPECT_EQ(dialog.devMode, mode);

    PrintSetup copy;
    copy.CopyFrom(setup);
    EXPECT_EQ(copy.GetDevModeBuffer(), mode);
    EXPECT_EQ(copy.rangeKind, 2);
}

// Indexes 0 to 3 double from 100; an index on either side gives 0 instead of failing, so a caller
// dividing by the result must check it first.
TEST(PrintResolutionValueTest, DotsByIndex) {
    const struct {
        int32_t index;
        int32_t dpi;
    } rows[] = {{0, 100}, {1, 200}, {2, 400}, {3, 800}, {4, 0}, {-1, 0}};
    for (const auto& row : rows) {
        const PrintResolutionValue value(row.index);
        EXPECT_EQ(value.DotsPerInch(), row.dpi) << row.index;
    }
    EXPECT_NEAR(PrintResolutionValue().DotsPerMillimetre(), 7.874016, 1e-6);
}

// Answers printer queries from two separate tables, so a name can have a driver but no media. An
// unknown name returns NoPrinter and leaves the out value untouched.
class TablePrinters : public WU_PrinterQuery {
public:
    std::map<std::string, WU_PrinterDriver> drivers;
    std::map<std::string, WU_PrinterMedia> media;

    UT_TypedError DefaultMedia(std::string_view destination, WU_PrinterMedia& out) override {
        const auto found = media.find(std::string(destination));
        if (found == media.end()) {
            return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
        }
        out = found->second;
        return UT_TypedError::Ok();
    }
    UT_TypedError DriverInfo(std::string_view destination, WU_PrinterDriver& out) override {
        const auto found = drivers.find(std::string(destination));
        if (found == drivers.end()) {
            return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
        }
        out = found->second;
        return UT_TypedError::Ok();
    }
};

TEST(PrinterDriverInfoTest, NamesTheDriverOrKeepsThePath) {
    TablePrinters printers;
    printers.drivers["laser"] = {"Laser 4000 PS", "Laser 4000 PS"};
    std::string name = "old";
    std::string path = "kept";
    // An unlisted printer returns 0 and blanks the name but leaves the path; non-empty starting
    // texts make both effects visible.
    EXPECT_EQ(GetPrinterDriverInfo(printers, "inkjet", name, path), 0);
    EXPECT_EQ(name, "");
    EXPECT_EQ(path, "kept");
    EXPECT_EQ(GetPrinterDriverInfo(printers, "laser", name, path), 1);
    EXPECT_EQ(name, "Laser 4000 PS");
    EXPECT_EQ(path, "Laser 4000 PS");
}

TEST(DevModeBufferTest, APrintersDeviceModeCarriesItsNameAndPaper) {
    WU_PrinterMedia a4;
    a4.name = "iso_a4_210x297mm";
    // The media sizes are in hundredths of a millimetre, while the block stores tenths: 29700
    // becomes 2970 and 21000 becomes 2100.
    a4.width = 21000;
    a4.length = 29700;
    a4.pixelsPerInch = 600;
    const DevModeBuffer mode =
        DevModeBuffer::ForPrinter("a printer with a name longer than the field holds", a4);
    EXPECT_EQ(mode.GetByteCount(), DevModeBuffer::kHeaderSize);
    // A longer name is cut to its first 31 characters rather than refused.
    EXPECT_EQ(mode.DeviceName(), "a printer with a name longer th");
    EXPECT_EQ(DevModeBuffer::BlockSize(mode.Bytes()), DevModeBuffer::kHeaderSize);
    const auto word = [&](std::size_t at) {
        return mode.Bytes()[at] | (mode.Bytes()[at + 1] << 8);
    };
    EXPECT_EQ(word(48), 2970);
    EXPECT_EQ(word(50), 2100);
    EXPECT_EQ(word(58), 600);
}

} // namespace
