#include "Utility/UT_ApplicationServices.h"

#include <utility>

namespace {

UT_ApplicationServices*& Installed() {
    static UT_ApplicationServices* services = nullptr;
    return services;
}

} // namespace

UT_ApplicationServices::~UT_ApplicationServices() = default;

UT_ApplicationServices* UT_InstallApplicationServices(UT_ApplicationServices* services) {
    return std::exchange(Installed(), services);
}

UT_ApplicationServices* UT_GetApplicationServices() {
    return Installed();
}
