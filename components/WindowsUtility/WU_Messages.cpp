/*
 * Shows an error only when services are installed and report an application; otherwise it returns
 * silently.
 */
#include "WindowsUtility/WU_Messages.h"

#include "Utility/UT_ApplicationServices.h"

void WU_ShowProblem(std::string_view text) {
    UT_ApplicationServices* services = UT_GetApplicationServices();
    if (services != nullptr && services->HasApplication()) {
        (void)services->ShowMessageBox(UT_MessageKind::Error, text);
    }
}
