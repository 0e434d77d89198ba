// Reads arbitrary bytes as the device-mode service's reply: the first 12 bytes give the
// variant's kind, dimensions, bounds and access flags, the rest its array data. A reply that
// is taken must be a readable device mode no longer than the array; any other reply must leave
// the set-up's device mode exactly as it was.

#include "WindowsUtility/WU_PrinterQuery.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"
#include "pr/DevModeService.h"
#include "pr/PrintSetup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class NoPrinters : public WU_PrinterQuery {
public:
    UT_TypedError DefaultMedia(std::string_view, WU_PrinterMedia&) override {
        return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
    }
};

class ReplyingService : public DevModeServiceDriver {
public:
    explicit ReplyingService(ByteArrayVariant reply) : reply_(std::move(reply)) {}
    void SetDriver(std::string_view) override {}
    void SetDevice(std::string_view) override {}
    void SetPort(std::string_view) override {}
    void SetDevMode(const ByteArrayVariant&) override {}
    ByteArrayVariant GetDevMode() override { return reply_; }
    bool AcceptsDriver() override { return true; }
    bool OffersUpdate() override { return true; }

private:
    ByteArrayVariant reply_;
};

int32_t Int32At(const uint8_t* data) {
    uint32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::size_t kControl = 12;
    if (size < kControl) {
        return 0;
    }
    ByteArrayVariant reply;
    reply.kind = static_cast<ByteArrayVariant::Kind>(data[0] % 3);
    reply.dimensions = data[1] % 3;
    reply.boundsReadable = (data[2] & 1) == 0;
    reply.dataAccessible = (data[2] & 2) == 0;
    reply.lowerBound = static_cast<int16_t>(data[3] | (data[4] << 8));
    reply.upperBound = Int32At(data + 5) >> (data[9] % 32);
    reply.data.assign(data + kControl, data + size);

    PrintSetup setup;
    DevModeBuffer old = DevModeBuffer::ForPrinter("fuzz", WU_PrinterMedia{});
    setup.ReplaceDevMode(old);
    NoPrinters printers;
    int32_t created = 0;
    const int32_t replaced =
        setup.AdjustDevModeByDriverService("DRIVER", "fuzz", "port", created, printers,
                                           [&]() -> std::unique_ptr<DevModeServiceDriver> {
                                               return std::make_unique<ReplyingService>(reply);
                                           });
    const DevModeBuffer& now = setup.GetDevModeBuffer();
    if (replaced == 0 && !(now == old)) {
        std::abort();
    }
    if (replaced == 1 && (now.GetByteCount() > reply.data.size() ||
                          DevModeBuffer::BlockSize(now.Bytes()) != now.GetByteCount())) {
        std::abort();
    }
    return 0;
}
