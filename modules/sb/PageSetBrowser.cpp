/*
 * Lists the page sets of one design and hands the chosen one on by its caption, either to the
 * client on OK or to the drag starter on a drag. The constructor and SetDocument both go through
 * SetDesignName, which queries the group record and notifies the listeners. The thumbnail view
 * then draws its count and items from that record while it is open.
 */
#include "sb/PageSetBrowser.h"

#include "Book/BookWorkspace/BookWorkspaceInterface.h"
#include "bd/BrowserClient.h"

namespace {

// A null workspace gives an empty name, which SetDesignName takes as no design.
std::string BookName(BookWorkspaceInterface* workspace) {
    std::string name;
    if (workspace != nullptr) {
        workspace->GetTitle(name);
    }
    return name;
}

} // namespace

BrowserRecord* PageSetThumbnails::GetCountSource() {
    return groups_.IsOpen() ? &groups_ : nullptr;
}

BrowserRecord* PageSetThumbnails::GetItemSource() {
    return groups_.IsOpen() ? &groups_ : nullptr;
}

bool PageSetThumbnails::GetNoun(std::string& out) {
    out = "Page Set";
    return true;
}

void PageSetThumbnails::StartDrag(int32_t index) {
    std::string pageSet;
    // An index without a caption, such as 1 in a list of one, starts nothing.
    if (dragStarter_ && GetCaption(index, pageSet) && !pageSet.empty()) {
        (void)dragStarter_(pageSet);
    }
}

int32_t PageSetThumbnails::SetDesignName(const std::string& name) {
    if (name == designName_) {
        return 0;
    }
    // Kept even when the selection below fails, so repeating an unknown name returns 0 without
    // another query.
    designName_ = name;
    if (!groups_.SelectByBookName(designName_)) {
        // No design, or none of its page sets: an empty list, not the last design's.
        groups_.Close();
    }
    NotifyListeners(kContentsChanged);
    return 1;
}

bool PageSetInstructionsPane::GetTitle(std::string& out) {
    out = "Instructions";
    return true;
}

bool PageSetInstructionsPane::GetInstructions(std::string& out) {
    out = "Select a new set of pages to add to the document.\n"
          "They will be inserted before the currently selected page.";
    return true;
}

PageSetBrowser::PageSetBrowser(const std::string& designName, BookWorkspaceInterface* workspace,
                               BrowserClient* client, OdbcConnection* connection)
    : items_(connection), workspace_(workspace), client_(client) {
    (void)items_.Thumbnails().SetDesignName(designName.empty() ? BookName(workspace) : designName);
}

int32_t PageSetBrowser::SetDocument(BookWorkspaceInterface* workspace) {
    // Replaced even when the new book has the same name and the list stays as it is.
    workspace_ = workspace;
    return items_.Thumbnails().SetDesignName(BookName(workspace));
}

bool PageSetBrowser::GetInstructions(std::string& out) {
    out = "Highlight the desired set of Pages then press OK.";
    return true;
}

bool PageSetBrowser::OnOK() {
    std::string pageSet;
    if (items_.GetCurrentCaption(pageSet) && !pageSet.empty() && client_ != nullptr) {
        (void)client_->InsertLayout(pageSet);
    }
    return true;
}

bool PageSetBrowser::GetTitle(std::string& out) {
    out = "Pages";
    return true;
}
