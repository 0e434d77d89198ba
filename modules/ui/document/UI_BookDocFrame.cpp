/*
 * Carries the book document's messages and questions to the user: the page position goes to a
 * status pane, while a save path, a section name or a line of text is asked for in a dialog. The
 * answers come back as optionals, and the methods here store nothing between calls. The insert
 * section command looks the returned name up in the list it passed in.
 */
#include "ui/document/UI_BookDocViews.h"

#include "Utility/UT_Messages.h"
#include "widgets/UT_ComboInputDialog.h"
#include "widgets/UT_TextInputDialog.h"

#include <QDialog>

namespace {
constexpr uint32_t kPagePositionString = 10001;
constexpr int kPagePositionPane = 3;
constexpr uint32_t kInsertSectionCaption = 10006;
constexpr uint32_t kInsertSectionPrompt = 10007;
} // namespace

UI_BookDocFrame::~UI_BookDocFrame() = default;

void UI_BookDocFrame::ShowPagePosition(int32_t current, int32_t count) {
    // Without the format string the pane keeps its old text.
    if (const std::optional<std::string> text =
            FormatResourceString(kPagePositionString, current, count)) {
        (void)SetStatusPaneText(kPagePositionPane, *text);
    }
}

std::optional<std::string> UI_BookDocFrame::ChooseSavePath(const std::string& proposed,
                                                           std::string_view extension,
                                                           std::string_view filter) {
    if (filter.empty()) {
        return UT_ChooseSaveFile(proposed, extension);
    }
    // An owned copy, since the chooser is given strings and not views.
    const std::string filters[] = {std::string(filter)};
    return UT_ChooseSaveFile(proposed, extension, filters);
}

std::optional<std::string>
UI_BookDocFrame::ChooseSectionName(const std::vector<std::string>& names) {
    UT_ComboInputDialog dialog(nullptr);
    for (const std::string& name : names) {
        (void)dialog.AddChoice(name);
    }
    std::string chosen;
    if (dialog.RunWithIds(kInsertSectionCaption, kInsertSectionPrompt, chosen) !=
        QDialog::Accepted) {
        return std::nullopt;
    }
    return chosen;
}

std::optional<std::string> UI_BookDocFrame::AskText(uint32_t captionId, uint32_t promptId,
                                                    const std::string& initial) {
    UT_TextInputDialog dialog(nullptr);
    // The dialog works on a copy, so cancelling leaves the caller's text alone. An accepted empty
    // text is still an answer, distinct from nullopt.
    std::string text = initial;
    if (dialog.RunWithIds(captionId, promptId, text) != QDialog::Accepted) {
        return std::nullopt;
    }
    return text;
}
