/*
 * Keeps one process-wide pointer to the installed services and forwards help, file and beep
 * requests to it. The free functions look the pointer up on each call and return false, nothing or
 * silence when it is null. The default file methods form a chain, from ChooseSaveFile to
 * ChooseFileFiltered to ChooseFile, which cancels; an implementation that overrides only
 * ChooseFile therefore answers all three. The pointer is not owned, and no lock guards it.
 */
#include "Utility/UT_ApplicationServices.h"

#include <utility>

namespace {

// Returns a reference to the pointer itself, so that installing can replace it in place. It starts
// as null, even for calls made during static initialisation.
UT_ApplicationServices*& Installed() {
    static UT_ApplicationServices* services = nullptr;
    return services;
}

} // namespace

UT_ApplicationServices::~UT_ApplicationServices() = default;

bool UT_ApplicationServices::ShowHelp(UT_HelpCommand, uint32_t) {
    return false;
}

std::optional<std::string> UT_ApplicationServices::ChooseFile(UT_FileChoice, std::string_view,
                                                              std::string_view) {
    return std::nullopt;
}

std::optional<std::string>
UT_ApplicationServices::ChooseFileFiltered(UT_FileChoice choice, std::string_view extension,
                                           std::span<const std::string>) {
    // The filters are dropped here, and the empty title asks for the standard one.
    return ChooseFile(choice, extension, {});
}

std::optional<std::string>
UT_ApplicationServices::ChooseSaveFile(std::string_view, std::string_view extension,
                                       std::span<const std::string> filters) {
    // The proposed name is dropped; services that want to use it must override this method.
    return ChooseFileFiltered(UT_FileChoice::Save, extension, filters);
}

void UT_ApplicationServices::Beep(UT_BeepKind) {}

UT_ApplicationServices* UT_InstallApplicationServices(UT_ApplicationServices* services) {
    // Handing back the previous pointer lets a caller restore it later.
    return std::exchange(Installed(), services);
}

UT_ApplicationServices* UT_GetApplicationServices() {
    return Installed();
}

bool UT_ShowHelp(UT_HelpCommand command, uint32_t context) {
    UT_ApplicationServices* services = Installed();
    return services != nullptr && services->ShowHelp(command, context);
}

std::optional<std::string> UT_ChooseFile(UT_FileChoice choice, std::string_view extension,
                                         std::string_view title) {
    UT_ApplicationServices* services = Installed();
    // Services may be installed while no application object exists, so both conditions are checked
    // before asking. Help and beeps skip the second check and leave that case to the services.
    if (services == nullptr || !services->HasApplication()) {
        return std::nullopt;
    }
    return services->ChooseFile(choice, extension, title);
}

// This overload carries filters instead of a title and enters the chain at ChooseFileFiltered.
std::optional<std::string> UT_ChooseFile(UT_FileChoice choice, std::string_view extension,
                                         std::span<const std::string> filters) {
    UT_ApplicationServices* services = Installed();
    if (services == nullptr || !services->HasApplication()) {
        return std::nullopt;
    }
    return services->ChooseFileFiltered(choice, extension, filters);
}

// Gives nothing under the same two conditions as UT_ChooseFile, which a caller cannot tell apart
// from the user cancelling.
std::optional<std::string> UT_ChooseSaveFile(std::string_view proposed, std::string_view extension,
                                             std::span<const std::string> filters) {
    UT_ApplicationServices* services = Installed();
    if (services == nullptr || !services->HasApplication()) {
        return std::nullopt;
    }
    return services->ChooseSaveFile(proposed, extension, filters);
}

void UT_Beep(UT_BeepKind kind) {
    if (UT_ApplicationServices* services = Installed()) {
        services->Beep(kind);
    }
}
