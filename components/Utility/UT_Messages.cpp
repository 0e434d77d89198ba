/*
 * Turns a string number and its arguments into text for a message box or the status bar. Format
 * loads and fills the string, and Show and ShowStatus hand the result to the application services.
 * The services pointer may be null, so NoApplication is asked before each use of it.
 */
#include "Utility/UT_Messages.h"

bool NoApplication() {
    const UT_ApplicationServices* services = UT_GetApplicationServices();
    return !services || !services->HasApplication();
}

namespace UT_MessageDetail {

std::optional<std::string> Format(uint32_t id, std::span<const UT_FormatArg> args) {
    if (NoApplication())
        return std::nullopt;
    const std::optional<std::string> format = UT_GetApplicationServices()->LoadString(id);
    if (!format)
        return std::nullopt;
    // The string is cut before its conversions are read, so a conversion split by the cut shows up
    // as a "bad conversion" text.
    return UT_FormatMessage(UT_CutUtf8(*format, UT_MessageFormatLimit), args);
}

UT_MessageAnswer Show(UT_MessageKind kind, uint32_t id, std::span<const UT_FormatArg> args) {
    struct Answers {
        UT_MessageAnswer noApplication;
        UT_MessageAnswer noString;
    };
    // These first values serve the boxes that ask nothing; the question kinds replace them with
    // refusals.
    Answers answers{UT_MessageAnswer::Ok, UT_MessageAnswer::None};
    if (kind == UT_MessageKind::OkCancel || kind == UT_MessageKind::YesNoCancel)
        answers = {UT_MessageAnswer::Cancel, UT_MessageAnswer::Cancel};
    else if (kind == UT_MessageKind::YesNo)
        answers = {UT_MessageAnswer::No, UT_MessageAnswer::Cancel};

    // Checked before Format, whose empty result does not tell a missing application from a missing
    // string.
    if (NoApplication())
        return answers.noApplication;
    const std::optional<std::string> text = Format(id, args);
    if (!text)
        return answers.noString;
    return UT_GetApplicationServices()->ShowMessageBox(kind, *text);
}

bool ShowStatus(uint32_t id, std::span<const UT_FormatArg> args) {
    if (NoApplication())
        return true;
    const std::optional<std::string> text = Format(id, args);
    if (!text)
        return false;
    return SetStatusText(*text);
}

} // namespace UT_MessageDetail

bool SetStatusText(std::string_view text) {
    return SetStatusPaneText(0, text);
}

bool SetStatusPaneText(int pane, std::string_view text) {
    if (NoApplication())
        return false;
    return UT_GetApplicationServices()->SetStatusPaneText(nullptr, pane, text);
}
