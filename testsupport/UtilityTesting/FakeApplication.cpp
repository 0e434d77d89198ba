/*
 * Replaces the application services during a test, answering from scripted values and recording
 * requests in public containers. The three file choosers form a chain: the save chooser calls the
 * filtered one, which calls ChooseFile, and each adds its own details to the one record made
 * there.
 */
#include "UtilityTesting/FakeApplication.h"

#include "resources/Resources.h"

// Installing hands back the services that were active before. Nested fakes must therefore be
// destroyed in reverse order of creation, or the wrong services are put back.
FakeApplication::FakeApplication() : previous_(UT_InstallApplicationServices(this)) {}

FakeApplication::~FakeApplication() {
    UT_InstallApplicationServices(previous_);
}

void FakeApplication::LoadBuiltInStrings() {
    for (const resources::String& entry : resources::Strings()) {
        // An entry a test has already set under the same id is overwritten; other ids are kept.
        strings[entry.id] = std::string(entry.text);
    }
}

std::optional<std::string> FakeApplication::LoadString(uint32_t id) {
    const auto it = strings.find(id);
    if (it == strings.end())
        return std::nullopt;
    return it->second;
}

UT_MessageAnswer FakeApplication::ShowMessageBox(UT_MessageKind kind, std::string_view text) {
    // The box is recorded before an answer is picked. With one scripted answer, the first box
    // takes it and the second falls back to `answer`.
    boxes.push_back({kind, std::string(text)});
    if (answers.empty())
        return answer;
    const UT_MessageAnswer next = answers.front();
    answers.pop_front();
    return next;
}

bool FakeApplication::SetStatusPaneText(const void* window, int pane, std::string_view text) {
    if (!hasStatusBar)
        return false;
    panes.push_back({window, pane, std::string(text)});
    return true;
}

bool FakeApplication::ShowHelp(UT_HelpCommand command, uint32_t context) {
    // Requests are recorded even when `helpShown` makes the call report failure.
    helpRequests.push_back({command, context});
    return helpShown;
}

std::optional<std::string> FakeApplication::ChooseFile(UT_FileChoice choice,
                                                       std::string_view extension,
                                                       std::string_view title) {
    // Recording comes before the check for scripted paths, so cancelled choosers are listed too
    // and callers can rely on fileRequests.back().
    fileRequests.push_back({choice, std::string(extension), std::string(title), {}, {}});
    if (files.empty())
        return std::nullopt;
    // The path is moved out before pop_front destroys its entry. An entry holding nothing uses up
    // one turn and cancels that chooser only.
    std::optional<std::string> next = std::move(files.front());
    files.pop_front();
    return next;
}

std::optional<std::string>
FakeApplication::ChooseFileFiltered(UT_FileChoice choice, std::string_view extension,
                                    std::span<const std::string> filters) {
    std::optional<std::string> chosen = ChooseFile(choice, extension, {});
    // The last record is the one ChooseFile has just added, with an empty title.
    fileRequests.back().filters.assign(filters.begin(), filters.end());
    return chosen;
}

std::optional<std::string> FakeApplication::ChooseSaveFile(std::string_view proposed,
                                                           std::string_view extension,
                                                           std::span<const std::string> filters) {
    std::optional<std::string> chosen = ChooseFileFiltered(UT_FileChoice::Save, extension, filters);
    fileRequests.back().proposed = proposed;
    return chosen;
}

void FakeApplication::Beep(UT_BeepKind kind) {
    beeps.push_back(kind);
}
