// The device-mode service: with a service, the driver names it is offered, the device mode it
// receives, and what of its reply is kept; the service of a print server's printer, answering
// from the printer's options; the byte-array conversions at its boundary.

#include "pr/DevModeService.h"

#include "pr/DestinationDevModeService.h"

#include "WindowsUtility/WU_PrinterQuery.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"
#include "pr/PrintSetup.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Refuses the default media query with the NoPrinter error and leaves the driver query to the base
// class. With it the tests see the plain driver name they pass in offered first.
class NoPrinters : public WU_PrinterQuery {
public:
    UT_TypedError DefaultMedia(std::string_view, WU_PrinterMedia&) override {
        return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
    }
};

// Answers any device name with one driver, a name and a driver file. The file is what takes the
// place of the plain driver name in the first offer.
class OnePrinter : public NoPrinters {
public:
    UT_TypedError DriverInfo(std::string_view, WU_PrinterDriver& driver) override {
        driver = {"Laser PS", "/drivers/laser.ppd"};
        return UT_TypedError::Ok();
    }
};

// Every printer is driven by the same make and model.
class ModelPrinters : public NoPrinters {
public:
    UT_TypedError DriverInfo(std::string_view, WU_PrinterDriver& driver) override {
        // Both fields hold the make and model that Office() puts into a printer's options, so the
        // printer's service accepts this driver unless a test changes the option.
        driver = {"Laser 4000 PS", "Laser 4000 PS"};
        return UT_TypedError::Ok();
    }
};

// A service that accepts one driver name and answers a prepared reply.
class FakeService : public DevModeServiceDriver {
public:
    // Compared whole and with case against the last driver name offered; "LASER" does not match
    // "LASER.dll".
    std::string accepts;
    // Set to false, the service still accepts its driver but has no update, which separates a
    // refused driver from an unchanged device mode.
    bool offers = true;
    ByteArrayVariant reply;
    // What it was told, in order.
    std::vector<std::string> drivers;
    std::string device;
    std::string port;
    // Stays empty until a device mode is sent, so an empty vector proves that none was.
    std::vector<uint8_t> received;

    void SetDriver(std::string_view d) override { drivers.emplace_back(d); }
    void SetDevice(std::string_view d) override { device = d; }
    void SetPort(std::string_view p) override { port = p; }
    void SetDevMode(const ByteArrayVariant& v) override { received = v.data; }
    ByteArrayVariant GetDevMode() override { return reply; }
    // Judges the latest name alone, so SetDriver must have been called before: back() on an empty
    // vector is undefined.
    bool AcceptsDriver() override { return drivers.back() == accepts; }
    bool OffersUpdate() override { return offers; }
};

// Builds a device mode as raw bytes: the name "P", the two sizes as little-endian words at 36 and
// 38, and the fill byte elsewhere. A header of 156 becomes 0x9C 0x00, an extra of 1024 becomes
// 0x00 0x04. The total is independent of both sizes, so a test can make a block whose sizes
// contradict its length; it must be at least 40, or the writes run past the vector.
std::vector<uint8_t> Block(uint16_t header, uint16_t extra, std::size_t total, uint8_t fill) {
    std::vector<uint8_t> bytes(total, fill);
    bytes[0] = 'P';
    // Ends the name; without it the non-zero fill bytes that follow would read as part of it.
    bytes[1] = 0;
    bytes[36] = static_cast<uint8_t>(header & 0xFF);
    bytes[37] = static_cast<uint8_t>(header >> 8);
    bytes[38] = static_cast<uint8_t>(extra & 0xFF);
    bytes[39] = static_cast<uint8_t>(extra >> 8);
    return bytes;
}

// Packs the bytes with the conversion under test, giving a well-formed variant that a test then
// spoils in one respect. The check is an EXPECT because a fatal assertion cannot stand in a
// function that returns a value.
ByteArrayVariant Reply(const std::vector<uint8_t>& bytes) {
    ByteArrayVariant v;
    EXPECT_EQ(ByteArrayFromBuffer(v, bytes), 1);
    return v;
}

// The service the factory makes: it hands every call to the test's fake, which outlives it.
class Forward : public DevModeServiceDriver {
public:
    explicit Forward(FakeService& fake) : fake_(fake) {}
    void SetDriver(std::string_view d) override { fake_.SetDriver(d); }
    void SetDevice(std::string_view d) override { fake_.SetDevice(d); }
    void SetPort(std::string_view p) override { fake_.SetPort(p); }
    void SetDevMode(const ByteArrayVariant& v) override { fake_.SetDevMode(v); }
    ByteArrayVariant GetDevMode() override { return fake_.GetDevMode(); }
    bool AcceptsDriver() override { return fake_.AcceptsDriver(); }
    bool OffersUpdate() override { return fake_.OffersUpdate(); }

private:
    // A reference, so what the service was told is recorded in the fixture's fake and can be read
    // after the service itself is gone.
    FakeService& fake_;
};

// Every test starts with a 156-byte device mode filled with 0x11, while the replies use other fill
// bytes. One byte of the buffer then tells whether the old block or the reply is in place.
struct DevModeServiceTest : ::testing::Test {
    PrintSetup setup;
    FakeService fake;
    NoPrinters noPrinters;

    DevModeServiceTest() {
        DevModeBuffer old;
        EXPECT_TRUE(old.SetFrom(Block(156, 0, 156, 0x11)));
        setup.ReplaceDevMode(old);
        // The first name offered by Adjust with noPrinters, so by default the exchange goes past
        // the driver check at once.
        fake.accepts = "LASER";
    }

    // Runs one exchange for the driver "LASER" and returns 1 when the device mode was replaced, 0
    // when it was kept.
    int32_t Adjust(WU_PrinterQuery& printers, int32_t* created = nullptr) {
        // Neither 0 nor 1, so a flag that the call leaves unwritten shows up in a test that checks
        // it.
        int32_t made = -1;
        const int32_t result =
            setup.AdjustDevModeByDriverService("LASER", "Office", "usb://1", made, printers,
                                               [this]() -> std::unique_ptr<DevModeServiceDriver> {
                                                   // The exchange owns and destroys what the factory
                                                   // returns, which is why it gets a forwarder and not
                                                   // the fixture's own fake.
                                                   return std::make_unique<Forward>(fake);
                                               });
        if (created != nullptr) {
            *created = made;
        }
        return result;
    }

    // Byte 100 lies beyond the name and the two sizes but inside the 156-byte header, so it still
    // carries the fill byte: 0x11 for the old block, 0x22 for most replies.
    uint8_t Kept() const { return setup.GetDevModeBuffer().Bytes()[100]; }
};

TEST_F(DevModeServiceTest, TheServiceGetsTheDeviceModeAndItsUpdateIsKept) {
    fake.accepts = "LASER.dll";
    fake.reply = Reply(Block(156, 8, 164, 0x22));
    int32_t created = 0;
    EXPECT_EQ(Adjust(noPrinters, &created), 1);
    EXPECT_EQ(created, 1);
    // The names are tried in this order, and the offers stop at the first one accepted; here that
    // is the third.
    EXPECT_EQ(fake.drivers, (std::vector<std::string>{"LASER", "LASER.drv", "LASER.dll"}));
    EXPECT_EQ(fake.device, "Office");
    EXPECT_EQ(fake.port, "usb://1");
    // The service gets the block as the setup held it, byte for byte, before any update.
    EXPECT_EQ(fake.received, Block(156, 0, 156, 0x11));
    // Header 156 plus 8 bytes of driver data, the full length of the reply: the buffer grows with
    // it.
    EXPECT_EQ(setup.GetDevModeBuffer().GetByteCount(), 164u);
    EXPECT_EQ(Kept(), 0x22);
}

TEST_F(DevModeServiceTest, AKnownPrinterIsOfferedByItsDriverFile) {
    OnePrinter printers;
    fake.accepts = "nothing";
    fake.reply = Reply(Block(156, 0, 156, 0x22));
    EXPECT_EQ(Adjust(printers), 0);
    // The driver file replaces just the first offer; the two fallbacks are still built from the
    // name passed in.
    EXPECT_EQ(fake.drivers,
              (std::vector<std::string>{"/drivers/laser.ppd", "LASER.drv", "LASER.dll"}));
    EXPECT_TRUE(fake.received.empty()); // no driver accepted: the device mode is not sent
    EXPECT_EQ(Kept(), 0x11);
}

TEST_F(DevModeServiceTest, AMalformedReplyKeepsTheOldDeviceMode) {
    ByteArrayVariant twoDimensions = Reply(Block(156, 0, 156, 0x33));
    twoDimensions.dimensions = 2;
    ByteArrayVariant otherType = Reply(Block(156, 0, 156, 0x33));
    otherType.kind = ByteArrayVariant::Kind::Other;
    ByteArrayVariant boundsBeyondData = Reply(Block(156, 0, 156, 0x33));
    // Claims 4001 elements, 0 to 4000, over 156 bytes of data; trusting the bounds would read far
    // beyond them.
    boundsBeyondData.upperBound = 4000;
    ByteArrayVariant unreachable = Reply(Block(156, 0, 156, 0x33));
    unreachable.dataAccessible = false;
    // The first four are spoiled in the variant, the last three in the bytes: no data at all, 20
    // bytes that end before the size words at 36 to 39, and a header size of 8, too small to reach
    // its own size field.
    const ByteArrayVariant replies[] = {
        twoDimensions,
        otherType,
        boundsBeyondData,
        unreachable,
        Reply({}),
        Reply(std::vector<uint8_t>(20, 0x33)),
        Reply(Block(8, 0, 156, 0x33)),
    };
    // The setup is not renewed between replies, so the old block has to survive the whole series.
    for (const ByteArrayVariant& reply : replies) {
        fake.reply = reply;
        EXPECT_EQ(Adjust(noPrinters), 0);
        EXPECT_EQ(setup.GetDevModeBuffer().GetByteCount(), 156u);
        EXPECT_EQ(Kept(), 0x11);
    }
}

// The header promises its size plus the driver's extra. In the first block 156 + 1024 = 1180
// exceeds the 600 bytes present, so 600 are kept; in the second 156 + 100 = 256 is less than 600,
// so the remaining 344 bytes are dropped.
TEST_F(DevModeServiceTest, TheReplysCountIsTheSmallerOfHeaderAndArray) {
    for (const auto& [block, count] : std::vector<std::pair<std::vector<uint8_t>, std::size_t>>{
             {Block(156, 1024, 600, 0x44), 600}, {Block(156, 100, 600, 0x44), 256}}) {
        fake.reply = Reply(block);
        EXPECT_EQ(Adjust(noPrinters), 1);
        EXPECT_EQ(setup.GetDevModeBuffer().GetByteCount(), count);
    }
}

TEST_F(DevModeServiceTest, NoUpdateOfferedChangesNothing) {
    fake.offers = false;
    // A well-formed reply, so the missing offer is the sole reason for the old block to stay.
    fake.reply = Reply(Block(156, 0, 156, 0x55));
    EXPECT_EQ(Adjust(noPrinters), 0);
    EXPECT_EQ(Kept(), 0x11);
}

// A printer named "Office", not the default, with the given options. The make and model is added
// by emplace, which leaves an entry already in the map untouched.
WU_PrinterDestination Office(std::map<std::string, std::string, std::less<>> options) {
    options.emplace("printer-make-and-model", "Laser 4000 PS");
    return {"Office", false, std::move(options)};
}

// Each option of the printer into its field of a device mode made for a printer with no paper;
// an option in a form the service does not read leaves its field as it was.
TEST(DestinationDevModeServiceTest, ThePrintersOptionsGoIntoTheirFields) {
    using F = DevModeField;
    // Paper sizes are in tenths of a millimetre: 210 mm gives 2100, and 8.5 inches are 215.9 mm,
    // hence 2159. Dots per centimetre are converted and rounded: 118 x 2.54 = 299.72 gives 300. A
    // resolution of 99999 does not fit the 16-bit field and is ignored.
    const struct Row {
        const char* option;
        const char* value;
        F field;
        // For an option that is not read, this is what the blank device mode answers: 0 for the
        // paper width and print quality, which it already holds, and no value for fields such as
        // duplex, colour and the second resolution, which it does not have.
        std::optional<int16_t> expected;
    } rows[] = {
        {"media", "iso_a4_210x297mm", F::PaperWidth, 2100},
        {"media", "iso_a4_210x297mm", F::PaperLength, 2970},
        {"media", "na_letter_8.5x11in", F::PaperWidth, 2159},
        {"media", "A5", F::PaperLength, 2100},
        {"media", "no such paper", F::PaperWidth, 0},
        {"sides", "two-sided-long-edge", F::Duplex, 2},
        {"sides", "two-sided-short-edge", F::Duplex, 3},
        {"sides", "one-sided", F::Duplex, 1},
        {"sides", "both", F::Duplex, std::nullopt},
        {"print-color-mode", "monochrome", F::Colour, 1},
        {"print-color-mode", "color", F::Colour, 2},
        {"print-color-mode", "auto", F::Colour, std::nullopt},
        {"orientation-requested", "4", F::Orientation, 2},
        {"orientation-requested", "3", F::Orientation, 1},
        {"orientation-requested", "7", F::Orientation, std::nullopt},
        {"printer-resolution", "300x600dpi", F::PrintQuality, 300},
        {"printer-resolution", "300x600dpi", F::YResolution, 600},
        {"printer-resolution", "1200dpi", F::YResolution, 1200},
        {"printer-resolution", "118dpcm", F::PrintQuality, 300},
        {"printer-resolution", "0dpi", F::PrintQuality, 0},
        {"printer-resolution", "99999dpi", F::PrintQuality, 0},
        // Dots per centimetre whose count per inch lies beyond int.
        {"printer-resolution", "2123308833dpcm", F::PrintQuality, 0},
        {"printer-resolution", "600x2123308833dpcm", F::YResolution, std::nullopt},
        {"printer-resolution", "600", F::PrintQuality, 0},
        {"printer-resolution", "600x-1dpi", F::YResolution, std::nullopt},
        {"print-quality", "3", F::PrintQuality, -1},
        {"print-quality", "5", F::PrintQuality, -4},
        {"print-quality", "9", F::PrintQuality, 0},
    };
    // Shared by all rows; it is const and Updated returns its result, so no row sees the changes
    // of another.
    const DevModeBuffer blank = DevModeBuffer::ForPrinter("Office", {});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.option) + "=" + row.value);
        const DestinationDevModeService service(Office({{row.option, row.value}}));
        EXPECT_EQ(service.Updated(blank).GetField(row.field), row.expected);
    }
    const DestinationDevModeService letter(Office({{"media", "na_letter_8.5x11in"}}));
    EXPECT_EQ(letter.Updated(blank).FormName(), "Letter");
    // The resolution decides the print quality when the printer names both.
    const DestinationDevModeService both(
        Office({{"printer-resolution", "600dpi"}, {"print-quality", "3"}}));
    EXPECT_EQ(both.Updated(blank).GetField(F::PrintQuality), 600);
}

// Through the exchange: the service serves only the printer's own driver, keeps the driver's
// private data of the device mode it is given, and offers nothing when the printer's options
// change nothing or the header is too short to hold them.
TEST(DestinationDevModeServiceTest, TheExchangeWithAPrintersService) {
    ModelPrinters printers;
    // Offers a printer's own service an empty driver name, so the driver it is asked about comes
    // from the printers query.
    const auto adjust = [&](PrintSetup& setup, const WU_PrinterDestination& printer) {
        int32_t created = 0;
        const int32_t replaced =
            setup.AdjustDevModeByDriverService("", "Office", "", created, printers, [&] {
                return std::make_unique<DestinationDevModeService>(printer);
            });
        // The service counts as created even when it refuses the driver or has nothing to change;
        // the return value alone tells whether the device mode was replaced.
        EXPECT_EQ(created, 1);
        return replaced;
    };
    const WU_PrinterDestination duplex = Office({{"sides", "two-sided-long-edge"}});

    PrintSetup setup;
    std::vector<uint8_t> withDriverData = Block(156, 4, 160, 0);
    // The last of the four private bytes, 156 + 4 - 1 = 159, marked so that a lost or shifted tail
    // is noticed.
    withDriverData[159] = 0x5A;
    DevModeBuffer given;
    ASSERT_TRUE(given.SetFrom(withDriverData));
    setup.ReplaceDevMode(given);
    EXPECT_EQ(adjust(setup, duplex), 1);
    EXPECT_EQ(setup.GetDevModeBuffer().GetField(DevModeField::Duplex), 2);
    EXPECT_EQ(setup.GetDevModeBuffer().GetByteCount(), 160u);
    EXPECT_EQ(setup.GetDevModeBuffer().Bytes()[159], 0x5A);
    // The block came in with the name "P"; the service writes its printer's name over it.
    EXPECT_EQ(setup.GetDevModeBuffer().DeviceName(), "Office");
    // Asked again, the printer's defaults are there already.
    EXPECT_EQ(adjust(setup, duplex), 0);

    WU_PrinterDestination otherDriver = duplex;
    // Assigned through the index, which overwrites the entry that Office() made; the model no
    // longer matches the one ModelPrinters reports.
    otherDriver.options["printer-make-and-model"] = "Inkjet";
    PrintSetup refused;
    refused.ReplaceDevMode(DevModeBuffer::ForPrinter("Office", {}));
    EXPECT_EQ(adjust(refused, otherDriver), 0);
    EXPECT_EQ(refused.GetDevModeBuffer().GetField(DevModeField::Duplex), std::nullopt);

    // A header too short for the fields takes only the printer's name.
    PrintSetup shortHeader;
    // Forty bytes end right after the two size words, so the duplex field would lie outside the
    // header.
    ASSERT_TRUE(given.SetFrom(Block(40, 0, 40, 0)));
    shortHeader.ReplaceDevMode(given);
    // Counts as a replacement, because the name changed from "P" to "Office" though no option
    // could be stored.
    EXPECT_EQ(adjust(shortHeader, duplex), 1);
    EXPECT_EQ(shortHeader.GetDevModeBuffer().GetByteCount(), 40u);
    EXPECT_EQ(shortHeader.GetDevModeBuffer().DeviceName(), "Office");
    EXPECT_EQ(shortHeader.GetDevModeBuffer().GetField(DevModeField::Duplex), std::nullopt);
}

// A device name cut to 31 characters finds the longer printer name, as a 32-byte name field leaves
// room for 31 and the terminator. A shorter beginning does not count: 30 characters of the long
// name and "boo" find nothing. The default printer answers an empty name, never an unknown one.
TEST(DestinationDevModeServiceTest, APrinterIsFoundByNameCutNameOrAsTheDefault) {
    const std::string longName(40, 'q');
    const std::vector<WU_PrinterDestination> printers{
        {"book", false, {}}, {longName, false, {}}, {"main", true, {}}};
    // "-": none found.
    const struct {
        std::string device;
        std::string found;
    } rows[] = {{"book", "book"},
                {"", "main"},
                {longName.substr(0, 31), longName},
                {longName.substr(0, 30), "-"},
                {"boo", "-"},
                {"nowhere", "-"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.device);
        const WU_PrinterDestination* printer = FindDestination(printers, row.device);
        EXPECT_EQ(printer != nullptr ? printer->name : "-", row.found);
    }
}

TEST(ByteArrayVariantTest, ConversionsBothWays) {
    const std::vector<uint8_t> bytes{1, 2, 3};
    ByteArrayVariant v;
    // A wrong kind to begin with, to show that the conversion sets the kind itself.
    v.kind = ByteArrayVariant::Kind::Other;
    ASSERT_EQ(ByteArrayFromBuffer(v, bytes), 1);
    EXPECT_EQ(v.kind, ByteArrayVariant::Kind::ByteArray);
    EXPECT_EQ(v.lowerBound, 0);
    // The bounds are inclusive: three bytes run from 0 to 2.
    EXPECT_EQ(v.upperBound, 2);

    std::optional<std::vector<uint8_t>> out;
    EXPECT_EQ(BufferFromByteArray(v, out), 3);
    EXPECT_EQ(out, bytes);

    v.lowerBound = 1; // bounds 1-2: two elements
    EXPECT_EQ(BufferFromByteArray(v, out), 2);
    // The lower bound changes the count, 2 - 1 + 1 = 2, but not the start: the copy begins at the
    // first byte of the data.
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2}));

    v.dataAccessible = false;
    // The count is still reported from the bounds when the data cannot be reached, and the output
    // is cleared, so the bytes of the previous call do not linger. A caller has to check the
    // output as well as the count.
    EXPECT_EQ(BufferFromByteArray(v, out), 2);
    EXPECT_FALSE(out.has_value());

    v.boundsReadable = false;
    EXPECT_EQ(BufferFromByteArray(v, out), 0);
    v = ByteArrayVariant();
    v.kind = ByteArrayVariant::Kind::ByteArray;
    v.dimensions = 1;
    // The widest reversed bounds: computed in 32 bits, upper - lower + 1 would overflow and could
    // wrap to 2, a believable count. The result has to be 0.
    v.lowerBound = std::numeric_limits<int32_t>::max();
    v.upperBound = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(BufferFromByteArray(v, out), 0);
}

} // namespace
