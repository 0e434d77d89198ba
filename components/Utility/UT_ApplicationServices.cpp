#include "Utility/UT_ApplicationServices.h"

#include <utility>

namespace {

UT_ApplicationServices*& Installed() {
    static UT_ApplicationServices* services = nullptr;
    return services;
}

} // namespace

UT_ApplicationServices::~UT_ApplicationServices() = default;

bool UT_ApplicationServices::ShowHelp(UT_HelpCommand, uint32_t) {
    return false;
}

UT_ApplicationServices* UT_InstallApplicationServices(UT_ApplicationServices* services) {
    return std::exchange(Installed(), services);
}

UT_ApplicationServices* UT_GetApplicationServices() {
    return Installed();
}

bool UT_ShowHelp(UT_HelpCommand command, uint32_t context) {
    UT_ApplicationServices* services = Installed();
    return services != nullptr && services->ShowHelp(command, context);
}
