// The device-mode service: not created on this system; with a service, the driver names it is
// offered, the device mode it receives, and what of its reply is kept; the byte-array
// conversions at its boundary.

#include "pr/DevModeService.h"

#include "WindowsUtility/WU_PrinterQuery.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"
#include "pr/PrintSetup.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class NoPrinters : public WU_PrinterQuery {
public:
    UT_TypedError DefaultMedia(std::string_view, WU_PrinterMedia&) override {
        return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
    }
};

class OnePrinter : public NoPrinters {
public:
    UT_TypedError DriverInfo(std::string_view, WU_PrinterDriver& driver) override {
        driver = {"Laser PS", "/drivers/laser.ppd"};
        return UT_TypedError::Ok();
    }
};

// A service that accepts one driver name and answers a prepared reply.
class FakeService : public DevModeServiceDriver {
public:
    std::string accepts;
    bool offers = true;
    ByteArrayVariant reply;
    // What it was told, in order.
    std::vector<std::string> drivers;
    std::string device;
    std::string port;
    std::vector<uint8_t> received;

    void SetDriver(std::string_view d) override { drivers.emplace_back(d); }
    void SetDevice(std::string_view d) override { device = d; }
    void SetPort(std::string_view p) override { port = p; }
    void SetDevMode(const ByteArrayVariant& v) override { received = v.data; }
    ByteArrayVariant GetDevMode() override { return reply; }
    bool AcceptsDriver() override { return drivers.back() == accepts; }
    bool OffersUpdate() override { return offers; }
};

std::vector<uint8_t> Block(uint16_t header, uint16_t extra, std::size_t total, uint8_t fill) {
    std::vector<uint8_t> bytes(total, fill);
    bytes[0] = 'P';
    bytes[1] = 0;
    bytes[36] = static_cast<uint8_t>(header & 0xFF);
    bytes[37] = static_cast<uint8_t>(header >> 8);
    bytes[38] = static_cast<uint8_t>(extra & 0xFF);
    bytes[39] = static_cast<uint8_t>(extra >> 8);
    return bytes;
}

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
    FakeService& fake_;
};

struct DevModeServiceTest : ::testing::Test {
    PrintSetup setup;
    FakeService fake;
    NoPrinters noPrinters;

    DevModeServiceTest() {
        DevModeBuffer old;
        EXPECT_TRUE(old.SetFrom(Block(156, 0, 156, 0x11)));
        setup.ReplaceDevMode(old);
        fake.accepts = "LASER";
    }

    int32_t Adjust(WU_PrinterQuery& printers, int32_t* created = nullptr) {
        int32_t made = -1;
        const int32_t result =
            setup.AdjustDevModeByDriverService("LASER", "Office", "usb://1", made, printers,
                                               [this]() -> std::unique_ptr<DevModeServiceDriver> {
                                                   return std::make_unique<Forward>(fake);
                                               });
        if (created != nullptr) {
            *created = made;
        }
        return result;
    }

    uint8_t Kept() const { return setup.GetDevModeBuffer().Bytes()[100]; }
};

TEST_F(DevModeServiceTest, TheServiceIsNotCreatedHere) {
    int32_t created = -1;
    EXPECT_EQ(setup.AdjustDevModeByDriverService("LASER", "Office", "usb://1", created), 0);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(setup.GetDevModeBuffer().GetByteCount(), 156u);
}

TEST_F(DevModeServiceTest, TheServiceGetsTheDeviceModeAndItsUpdateIsKept) {
    fake.accepts = "LASER.dll";
    fake.reply = Reply(Block(156, 8, 164, 0x22));
    int32_t created = 0;
    EXPECT_EQ(Adjust(noPrinters, &created), 1);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(fake.drivers, (std::vector<std::string>{"LASER", "LASER.drv", "LASER.dll"}));
    EXPECT_EQ(fake.device, "Office");
    EXPECT_EQ(fake.port, "usb://1");
    EXPECT_EQ(fake.received, Block(156, 0, 156, 0x11));
    EXPECT_EQ(setup.GetDevModeBuffer().GetByteCount(), 164u);
    EXPECT_EQ(Kept(), 0x22);
}

TEST_F(DevModeServiceTest, AKnownPrinterIsOfferedByItsDriverFile) {
    OnePrinter printers;
    fake.accepts = "nothing";
    fake.reply = Reply(Block(156, 0, 156, 0x22));
    EXPECT_EQ(Adjust(printers), 0);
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
    boundsBeyondData.upperBound = 4000;
    ByteArrayVariant unreachable = Reply(Block(156, 0, 156, 0x33));
    unreachable.dataAccessible = false;
    const ByteArrayVariant replies[] = {
        twoDimensions,
        otherType,
        boundsBeyondData,
        unreachable,
        Reply({}),
        Reply(std::vector<uint8_t>(20, 0x33)),
        Reply(Block(8, 0, 156, 0x33)),
    };
    for (const ByteArrayVariant& reply : replies) {
        fake.reply = reply;
        EXPECT_EQ(Adjust(noPrinters), 0);
        EXPECT_EQ(setup.GetDevModeBuffer().GetByteCount(), 156u);
        EXPECT_EQ(Kept(), 0x11);
    }
}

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
    fake.reply = Reply(Block(156, 0, 156, 0x55));
    EXPECT_EQ(Adjust(noPrinters), 0);
    EXPECT_EQ(Kept(), 0x11);
}

TEST(ByteArrayVariantTest, ConversionsBothWays) {
    const std::vector<uint8_t> bytes{1, 2, 3};
    ByteArrayVariant v;
    v.kind = ByteArrayVariant::Kind::Other;
    ASSERT_EQ(ByteArrayFromBuffer(v, bytes), 1);
    EXPECT_EQ(v.kind, ByteArrayVariant::Kind::ByteArray);
    EXPECT_EQ(v.lowerBound, 0);
    EXPECT_EQ(v.upperBound, 2);

    std::optional<std::vector<uint8_t>> out;
    EXPECT_EQ(BufferFromByteArray(v, out), 3);
    EXPECT_EQ(out, bytes);

    v.lowerBound = 1; // bounds 1-2: two elements
    EXPECT_EQ(BufferFromByteArray(v, out), 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2}));

    v.dataAccessible = false;
    EXPECT_EQ(BufferFromByteArray(v, out), 2);
    EXPECT_FALSE(out.has_value());

    v.boundsReadable = false;
    EXPECT_EQ(BufferFromByteArray(v, out), 0);
    v = ByteArrayVariant();
    v.kind = ByteArrayVariant::Kind::ByteArray;
    v.dimensions = 1;
    v.lowerBound = std::numeric_limits<int32_t>::max();
    v.upperBound = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(BufferFromByteArray(v, out), 0);
}

} // namespace
