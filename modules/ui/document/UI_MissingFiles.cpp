/*
 * Gathers a book's unreadable pictures and masters, turns them into one text and shows it in a
 * single message box, either as information or as a question before printing. Both entry points
 * search the book afresh and stop without a box when both lists are empty. Each list gets its own
 * heading and its own line limit. A resource string that cannot be formatted is replaced by plain
 * text or nothing, so the message still appears.
 */
#include "ui/document/UI_MissingFiles.h"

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
constexpr uint32_t kMastersMissingOnOpen = 15706;
constexpr uint32_t kMastersMissingBeforePrint = 15707;
// The limit holds for each list by itself: a message can show twelve pictures and twelve masters,
// each with its own line counting the rest.
constexpr size_t kLinesShown = 12;

// Joins the folders with commas, so A and B give "A, B"; a file with no folder to look in gets a
// resource text in their place.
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

struct MissingLists {
    std::vector<MissingFile> pictures;
    std::vector<MissingFile> masters;
    bool Empty() const { return pictures.empty() && masters.empty(); }
};

MissingLists FindMissingFiles(BookWorkspaceInterface& book) {
    return {FindMissingPictures(book), FindMissingMasters(book)};
}

// A heading and its list, after what is there already; nothing for an empty list.
void AppendMissingList(std::string& text, uint32_t heading,
                       const std::vector<MissingFile>& missing) {
    if (missing.empty()) {
        return;
    }
    // The blank line before a heading is added only after earlier text, so a message with masters
    // alone starts with the masters' heading.
    text += (text.empty() ? "" : "\n\n") + FormatResourceString(heading).value_or("") + "\n\n" +
            UI_MissingFilesText(missing);
}

// The pictures' list, then the masters', then the question if any, in one message: the lists go
// whole, past the length a numbered message is cut to.
UT_MessageAnswer ShowWithLists(UT_MessageKind kind, const MissingLists& missing,
                               uint32_t picturesHeading, uint32_t mastersHeading,
                               uint32_t question = 0) {
    std::string text;
    AppendMissingList(text, picturesHeading, missing.pictures);
    AppendMissingList(text, mastersHeading, missing.masters);
    // Question 0 stands for no question, which is how the information message calls this.
    if (question != 0) {
        text += "\n\n" + FormatResourceString(question).value_or("");
    }
    return UT_GetApplicationServices()->ShowMessageBox(kind, text);
}

} // namespace

std::string UI_MissingFilesText(const std::vector<MissingFile>& missing) {
    std::string text;
    for (size_t i = 0; i < missing.size() && i < kLinesShown; ++i) {
        // Without the line's resource string the stored path stands alone, so the file is still
        // named.
        const std::string line =
            FormatResourceString(kMissingLine, missing[i].stored, FoldersText(missing[i].lookedIn))
                .value_or(missing[i].stored);
        text += (text.empty() ? "" : "\n") + line;
    }
    // With 15 files the loop writes 12 lines and this adds one for the other 3; with exactly 12 no
    // such line appears.
    if (missing.size() > kLinesShown) {
        const int32_t more = static_cast<int32_t>(missing.size() - kLinesShown);
        text += "\n" + FormatResourceString(kMoreMissing, more).value_or("");
    }
    return text;
}

bool UI_TellMissingFiles(BookWorkspaceInterface& book) {
    const MissingLists missing = FindMissingFiles(book);
    if (missing.Empty()) {
        return false;
    }
    (void)ShowWithLists(UT_MessageKind::Information, missing, kMissingOnOpen,
                        kMastersMissingOnOpen);
    return true;
}

// With nothing missing the test short-circuits and no box is shown. Otherwise only the answer Ok
// lets the print go on; any other answer stops it.
bool UI_PrintDespiteMissingFiles(BookWorkspaceInterface& book) {
    const MissingLists missing = FindMissingFiles(book);
    return missing.Empty() ||
           ShowWithLists(UT_MessageKind::OkCancel, missing, kMissingBeforePrint,
                         kMastersMissingBeforePrint, kPrintAnyway) == UT_MessageAnswer::Ok;
}
