#pragma once

#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_MessageFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Messages to the user. Every text the program shows is a numbered string of its resources
// whose printf conversions are filled from up to ten arguments; the result is shown in a
// message box or in the status bar of the main window through the installed application
// services. Without an application nothing is shown and each function gives a fixed answer,
// so start-up, shut-down and batch runs need no window.

// The most arguments one message takes.
inline constexpr size_t UT_MaxMessageArguments = 10;
// Resource strings are used up to this many bytes.
inline constexpr size_t UT_MessageFormatLimit = 249;

// True when there is no application object (or no services are installed).
bool NoApplication();

namespace UT_MessageDetail {
std::optional<std::string> Format(uint32_t id, std::span<const UT_FormatArg> args);
UT_MessageAnswer Show(UT_MessageKind kind, uint32_t id, std::span<const UT_FormatArg> args);
bool ShowStatus(uint32_t id, std::span<const UT_FormatArg> args);

template <typename... Args>
std::array<UT_FormatArg, sizeof...(Args)> Pack(const Args&... args) {
    static_assert(sizeof...(Args) <= UT_MaxMessageArguments, "a message takes up to ten arguments");
    return {UT_FormatArg(args)...};
}
} // namespace UT_MessageDetail

// The message's text; nothing without an application or when the string does not exist.
template <typename... Args>
std::optional<std::string> FormatResourceString(uint32_t id, const Args&... args) {
    return UT_MessageDetail::Format(id, UT_MessageDetail::Pack(args...));
}

// An information box. Ok without an application, None when the string does not exist.
template <typename... Args>
UT_MessageAnswer ShowInfoMessage(uint32_t id, const Args&... args) {
    return UT_MessageDetail::Show(UT_MessageKind::Information, id, UT_MessageDetail::Pack(args...));
}

// An error box. Ok without an application, None when the string does not exist.
template <typename... Args>
UT_MessageAnswer ShowErrorMessage(uint32_t id, const Args&... args) {
    return UT_MessageDetail::Show(UT_MessageKind::Error, id, UT_MessageDetail::Pack(args...));
}

// Ok or Cancel; Cancel without an application and when the string does not exist.
template <typename... Args>
UT_MessageAnswer AskOkCancel(uint32_t id, const Args&... args) {
    return UT_MessageDetail::Show(UT_MessageKind::OkCancel, id, UT_MessageDetail::Pack(args...));
}

// Yes or No; No without an application, but Cancel (neither yes nor no) when the string does
// not exist, so a caller that tests for Yes treats both as a refusal.
template <typename... Args>
UT_MessageAnswer AskYesNo(uint32_t id, const Args&... args) {
    return UT_MessageDetail::Show(UT_MessageKind::YesNo, id, UT_MessageDetail::Pack(args...));
}

// Yes, No or Cancel; Cancel without an application and when the string does not exist, so
// that nothing is given up or changed on a question nobody saw.
template <typename... Args>
UT_MessageAnswer AskYesNoCancel(uint32_t id, const Args&... args) {
    return UT_MessageDetail::Show(UT_MessageKind::YesNoCancel, id, UT_MessageDetail::Pack(args...));
}

// The message in pane 0 of the main window's status bar. True without an application, false
// when the string does not exist, otherwise as SetStatusText.
template <typename... Args>
bool ShowStatusMessage(uint32_t id, const Args&... args) {
    return UT_MessageDetail::ShowStatus(id, UT_MessageDetail::Pack(args...));
}

// A given text in pane 0 of the main window's status bar.
bool SetStatusText(std::string_view text);
// A given text in a pane of the main window's status bar; false when there is no main window
// or it has no status bar.
bool SetStatusPaneText(int pane, std::string_view text);
