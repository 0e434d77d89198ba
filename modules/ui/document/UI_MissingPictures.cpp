/*
 * Lists the pictures of a book that cannot be read and shows them in one message box, as
 * information or as a question before printing. Both entry points search the book afresh and
 * return early when nothing is missing. The list is built separately from the heading and question
 * around it, so it can be had as plain text too.
 */
#include "ui/document/UI_MissingPictures.h"

#include "Utility/UT_Messages.h"

#include <cstddef>
#include <optional>

namespace {

constexpr uint32_t kMissingOnOpen = 15700;
constexpr uint32_t kMissingLine = 15701;
constexpr uint32_t kMissingBeforePrint = 15702;
constexpr uint32_t kNoSearchFolder = 15703;
constexpr uint32_t kMoreMissing = 15704;
constexpr uint32_t kPrintAnyway = 15705;
constexpr size_t kLinesShown = 12;

std::string FoldersText(const std::vector<std::string>& folders) {
    if (folders.empty()) {
        return FormatResourceString(kNoSearchFolder).value_or("");
    }
    std::string text;
    for (const std::string& folder : folders) {
        text += (text.empty() ? "" : ", ") + folder;
    }
    return text;
}

// The message's own text, the list, then the question if any: the list goes whole, past the
// length a numbered message is cut to.
UT_MessageAnswer ShowWithList(UT_MessageKind kind, uint32_t id,
                              const std::vector<MissingPicture>& missing, uint32_t question = 0) {
    // Without its heading no box is shown, and the answer is chosen for the caller: Cancel where a
    // question was to be asked, so that a print does not go on unasked, and Ok for plain
    // information.
    const std::optional<std::string> head = FormatResourceString(id);
    if (!head) {
        return kind == UT_MessageKind::OkCancel ? UT_MessageAnswer::Cancel : UT_MessageAnswer::Ok;
    }
    std::string text = *head + "\n\n" + UI_MissingPicturesText(missing);
    if (question != 0) {
        text += "\n\n" + FormatResourceString(question).value_or("");
    }
    return UT_GetApplicationServices()->ShowMessageBox(kind, text);
}

} // namespace

std::string UI_MissingPicturesText(const std::vector<MissingPicture>& missing) {
    std::string text;
    for (size_t i = 0; i < missing.size() && i < kLinesShown; ++i) {
        // The stored path is the fallback when the line's resource string cannot be formatted, so
        // each listed picture is named either way.
        const std::string line =
            FormatResourceString(kMissingLine, missing[i].stored, FoldersText(missing[i].lookedIn))
                .value_or(missing[i].stored);
        text += (text.empty() ? "" : "\n") + line;
    }
    // For 13 pictures, 12 lines are written and this one counts the remaining 1.
    if (missing.size() > kLinesShown) {
        const int32_t more = static_cast<int32_t>(missing.size() - kLinesShown);
        text += "\n" + FormatResourceString(kMoreMissing, more).value_or("");
    }
    return text;
}

// The result says whether pictures are missing, not whether a box was shown: it is true even when
// ShowWithList found no heading.
bool UI_TellMissingPictures(BookWorkspaceInterface& book) {
    const std::vector<MissingPicture> missing = FindMissingPictures(book);
    if (missing.empty()) {
        return false;
    }
    (void)ShowWithList(UT_MessageKind::Information, kMissingOnOpen, missing);
    return true;
}

bool UI_PrintDespiteMissingPictures(BookWorkspaceInterface& book) {
    const std::vector<MissingPicture> missing = FindMissingPictures(book);
    return missing.empty() || ShowWithList(UT_MessageKind::OkCancel, kMissingBeforePrint, missing,
                                           kPrintAnyway) == UT_MessageAnswer::Ok;
}
