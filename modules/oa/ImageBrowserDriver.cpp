#include "oa/ImageBrowserDriver.h"

#include "oa/AutomationServers.h"

namespace {

constexpr const char* kAllImages = "All Images";

// The one version of the server that Browse Images goes on with.
constexpr double kDrivenVersion = 0.0;

// Lets the server go however the calls end.
class Released {
public:
    explicit Released(AutomationDriver& driver) : driver_(driver) {}
    ~Released() { driver_.ReleaseDispatch(); }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;

private:
    AutomationDriver& driver_;
};

} // namespace

ImageBrowserDriver::ImageBrowserDriver(QDBusConnection bus)
    : AutomationDriver(std::move(bus), {image_server::kServiceName, image_server::kObjectPath,
                                        image_server::kInterface}) {}

int32_t ImageBrowserDriver::Invoke2(int32_t handle) {
    return CallFor<int32_t>("Invoke2", {handle});
}

int32_t ImageBrowserDriver::Invoke5(const QString& text) {
    return CallFor<int32_t>("Invoke5", {text});
}

int32_t ImageBrowserDriver::Invoke6(const QString& text, bool flag) {
    return CallFor<int32_t>("Invoke6", {text, flag});
}

int32_t ImageBrowserDriver::Invoke7(int32_t handle) {
    return CallFor<int32_t>("Invoke7", {handle});
}

double ImageBrowserDriver::GetVersion() {
    return CallFor<double>("GetVersion");
}

BrowseImagesResult BrowseAllImages(ImageBrowserDriver& driver) {
    const Released released(driver);
    if (!driver.CreateDispatch()) {
        return BrowseImagesResult::NoServer;
    }
    if (driver.GetVersion() != kDrivenVersion) {
        return BrowseImagesResult::OtherVersion;
    }
    const int32_t handle = driver.Invoke6(kAllImages, false);
    if (handle != 0) {
        driver.Invoke7(handle);
    }
    driver.Invoke2(handle);
    driver.Invoke5(kAllImages);
    return BrowseImagesResult::Shown;
}
