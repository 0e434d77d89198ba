#include "UtilityTesting/FakeApplication.h"

FakeApplication::FakeApplication() : previous_(UT_InstallApplicationServices(this)) {}

FakeApplication::~FakeApplication() {
    UT_InstallApplicationServices(previous_);
}

std::optional<std::string> FakeApplication::LoadString(uint32_t id) {
    const auto it = strings.find(id);
    if (it == strings.end())
        return std::nullopt;
    return it->second;
}

UT_MessageAnswer FakeApplication::ShowMessageBox(UT_MessageKind kind, std::string_view text) {
    boxes.push_back({kind, std::string(text)});
    return answer;
}

bool FakeApplication::SetStatusPaneText(const void* window, int pane, std::string_view text) {
    if (!hasStatusBar)
        return false;
    panes.push_back({window, pane, std::string(text)});
    return true;
}
