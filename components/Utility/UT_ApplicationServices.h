#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The kinds of message box the program shows.
enum class UT_MessageKind {
    Information, // an information icon and an OK button
    Error,       // an error icon and an OK button
    OkCancel,    // a question icon with OK and Cancel
    YesNo,       // a question icon with Yes and No
    YesNoCancel, // a question icon with Yes, No and Cancel
};

// The answer of a message box. The numbers are fixed: callers keep and compare them as integers.
enum class UT_MessageAnswer : int { None = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// What a help request asks for: a topic by its context id, the same topic in a small pop-up
// window (controls of dialogs), the contents page of a topic, the whole help with its
// contents and index (the Help menu's topics and search, which name no context), the help's
// index of subjects, or the page on how to use the help itself.
enum class UT_HelpCommand { Context, ContextPopup, Contents, Index, SubjectIndex, UsingHelp };

// The sounds the program makes in place of a message: a limit reached (information), a
// refused action (warning), a failure (error).
enum class UT_BeepKind { Information, Warning, Error };

// A file the user is asked for: one to open, which must exist, or one to save to.
enum class UT_FileChoice { Open, Save };

// What the utilities need of the running application: its numbered strings, its message boxes
// and questions, its status bar, its file choosers, help and beeps: everything that would stop
// and ask a person passes here. The application installs its implementation at start-up;
// tests install a fake that answers as scripted. The utilities never open a window of their
// own.
class UT_ApplicationServices {
public:
    virtual ~UT_ApplicationServices();

    // False before the application object exists and after it is gone.
    virtual bool HasApplication() const = 0;
    // The numbered string of the loaded resources; nothing when there is no such string.
    virtual std::optional<std::string> LoadString(uint32_t id) = 0;
    // Shows a modal message box titled with the application's name and owned by its main
    // window (no owner when there is none); returns the button the user chose.
    virtual UT_MessageAnswer ShowMessageBox(UT_MessageKind kind, std::string_view text) = 0;
    // Writes `text` into pane `pane` of the status bar of `window` (null: the main window) and
    // repaints it at once. False when there is no such window or it has no status bar.
    virtual bool SetStatusPaneText(const void* window, int pane, std::string_view text) = 0;
    // Shows the help for `context`; false when nothing was shown. The default shows nothing,
    // for services that have no help viewer.
    virtual bool ShowHelp(UT_HelpCommand command, uint32_t context);
    // Asks for a file; `extension` (without a dot) is the one a name without its own gets, and
    // the files offered; `title` heads the chooser (empty: the standard title). Nothing when
    // the user cancelled. The default cancels, for services that cannot ask.
    virtual std::optional<std::string> ChooseFile(UT_FileChoice choice, std::string_view extension,
                                                  std::string_view title);
    // The same, offering the files of the filters ("Name (*.a *.b)" each, the first chosen) in
    // place of the extension's files alone. The default asks without them.
    virtual std::optional<std::string> ChooseFileFiltered(UT_FileChoice choice,
                                                          std::string_view extension,
                                                          std::span<const std::string> filters);
    // A file to save to: the chooser starts in the folder of `proposed` with its name filled
    // in, offering the files of the filters (none: those of the extension). The default asks
    // as ChooseFileFiltered does.
    virtual std::optional<std::string> ChooseSaveFile(std::string_view proposed,
                                                      std::string_view extension,
                                                      std::span<const std::string> filters);
    // Makes the system's sound of that kind. The default is silent.
    virtual void Beep(UT_BeepKind kind);
};

// Installs the services (null removes them, also between tests) and returns the ones installed
// before. The services are borrowed: whoever installs them keeps them alive while installed.
UT_ApplicationServices* UT_InstallApplicationServices(UT_ApplicationServices* services);
// The installed services, or null.
UT_ApplicationServices* UT_GetApplicationServices();

// Routes a help request (F1, a dialog's Help button, the Help menu) to the installed services;
// false without services or when nothing was shown.
bool UT_ShowHelp(UT_HelpCommand command, uint32_t context);

// Asks the installed services for a file; nothing (cancelled) without services or without an
// application.
std::optional<std::string> UT_ChooseFile(UT_FileChoice choice, std::string_view extension,
                                         std::string_view title = {});
std::optional<std::string> UT_ChooseFile(UT_FileChoice choice, std::string_view extension,
                                         std::span<const std::string> filters);

std::optional<std::string> UT_ChooseSaveFile(std::string_view proposed, std::string_view extension,
                                             std::span<const std::string> filters = {});

// Beeps through the installed services; silent without them.
void UT_Beep(UT_BeepKind kind = UT_BeepKind::Information);
