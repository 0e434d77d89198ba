#pragma once

#include "Utility/UT_ApplicationServices.h"

#include <map>
#include <string>
#include <vector>

// Application services for tests: a table of numbered strings, message boxes that answer as
// told and record what they showed, and a status bar that records its panes.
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

    // Installed for the object's life; the services before it come back after.
    FakeApplication();
    ~FakeApplication() override;
    FakeApplication(const FakeApplication&) = delete;
    FakeApplication& operator=(const FakeApplication&) = delete;

    bool HasApplication() const override { return hasApplication; }
    std::optional<std::string> LoadString(uint32_t id) override;
    UT_MessageAnswer ShowMessageBox(UT_MessageKind kind, std::string_view text) override;
    bool SetStatusPaneText(const void* window, int pane, std::string_view text) override;

    bool hasApplication = true;
    bool hasStatusBar = true;
    UT_MessageAnswer answer = UT_MessageAnswer::Ok;
    std::map<uint32_t, std::string> strings;
    std::vector<Box> boxes;
    std::vector<PaneText> panes;

private:
    UT_ApplicationServices* previous_;
};
