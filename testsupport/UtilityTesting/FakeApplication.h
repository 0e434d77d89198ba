#pragma once

#include "Utility/UT_ApplicationServices.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Application services for tests: a table of numbered strings, message boxes and questions that
// answer as scripted and record what they showed, a status bar that records its panes, file
// choosers that hand out scripted paths, and help requests and beeps recorded.
class FakeApplication : public UT_ApplicationServices {
public:
    struct Box {
        UT_MessageKind kind;
        std::string text;
    };
    struct PaneText {
        const void* window;
        int pane;
        std::string text;
    };
    struct FileRequest {
        UT_FileChoice choice;
        std::string extension;
        std::string title;
        std::vector<std::string> filters;
        std::string proposed; // the path a save chooser was to start from
    };
    struct HelpRequest {
        UT_HelpCommand command;
        uint32_t context;
    };

    // Installed for the object's life; the services before it come back after.
    FakeApplication();
    ~FakeApplication() override;
    FakeApplication(const FakeApplication&) = delete;
    FakeApplication& operator=(const FakeApplication&) = delete;

    // Fills the string table with the program's own numbered strings.
    void LoadBuiltInStrings();

    bool HasApplication() const override { return hasApplication; }
    std::optional<std::string> LoadString(uint32_t id) override;
    UT_MessageAnswer ShowMessageBox(UT_MessageKind kind, std::string_view text) override;
    bool SetStatusPaneText(const void* window, int pane, std::string_view text) override;
    bool ShowHelp(UT_HelpCommand command, uint32_t context) override;
    std::optional<std::string> ChooseFile(UT_FileChoice choice, std::string_view extension,
                                          std::string_view title) override;
    std::optional<std::string> ChooseFileFiltered(UT_FileChoice choice, std::string_view extension,
                                                  std::span<const std::string> filters) override;
    std::optional<std::string> ChooseSaveFile(std::string_view proposed, std::string_view extension,
                                              std::span<const std::string> filters) override;
    void Beep(UT_BeepKind kind) override;

    bool hasApplication = true;
    bool hasStatusBar = true;
    // Boxes take the scripted answers in order; once they are used up, every box answers
    // `answer`.
    std::deque<UT_MessageAnswer> answers;
    UT_MessageAnswer answer = UT_MessageAnswer::Ok;
    // File choosers take the scripted paths in order (nothing: the user cancelled); once they
    // are used up, every chooser is cancelled.
    std::deque<std::optional<std::string>> files;
    // What ShowHelp answers.
    bool helpShown = true;

    std::map<uint32_t, std::string> strings;
    std::vector<Box> boxes;
    std::vector<PaneText> panes;
    std::vector<FileRequest> fileRequests;
    std::vector<HelpRequest> helpRequests;
    std::vector<UT_BeepKind> beeps;

private:
    UT_ApplicationServices* previous_;
};
