/*
 * Collects the files a book refers to but cannot find, as plain strings that outlive the trees and
 * links they were read from. Pictures are found by composing the frame tree of each page and
 * walking its nodes, groups and group members; masters are found through the four links that apply
 * to a page. Both searches pass their finds through NoteMissingOnce, which keeps the order of
 * first discovery and drops repeats.
 */
#include "Book/BookWorkspace/MissingFiles.h"

#include "Book/BookWorkspace/BookWorkspaceInterface.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItem.h"
#include "Book/Sections/BookHost.h"
#include "Book/Sections/BundleLink.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "FileStorage/FileName.h"
#include "Graphic/Image.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Two finds are the same only when the stored path and the list of folders both match. The search
// is linear, which keeps the result in the order of discovery.
void NoteMissingOnce(MissingFile found, std::vector<MissingFile>& missing) {
    if (std::find(missing.begin(), missing.end(), found) == missing.end()) {
        missing.push_back(std::move(found));
    }
}

// Items that are not frames, frames without a story and stories without an image all end in a null
// image and are passed over.
void NoteMissingPicture(PageItemInterface& item, std::vector<MissingFile>& missing) {
    auto* frame = dynamic_cast<FrameItemInterface*>(&item);
    ArticleFlowEntryInterface* story = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    Image* image = story != nullptr ? story->GetImage() : nullptr;
    if (image == nullptr || !image->IsMissing()) {
        return;
    }
    const FileName& file = image->ImageFileName();
    MissingFile found;
    file.StoredPath(found.stored);
    if (file.IsRelative()) {
        for (const std::string& root : SearchRoots()) {
            found.lookedIn.push_back(root);
        }
    } else {
        // For a stored path /pics/a.png this notes the folder /pics.
        found.lookedIn.push_back(std::filesystem::path(found.stored).parent_path().string());
    }
    NoteMissingOnce(std::move(found), missing);
}

// The item itself is examined before its members, and a group inside a group is followed to any
// depth.
void NoteMissingInGroup(PageItemInterface& item, std::vector<MissingFile>& missing) {
    NoteMissingPicture(item, missing);
    ListPageItems* members = item.IsGroup() ? item.GetMemberList() : nullptr;
    for (size_t i = 0; members != nullptr && i < members->Count(); ++i) {
        if (PageItem* member = members->ItemAt(i)) {
            NoteMissingInGroup(*member, missing);
        }
    }
}

// Depth first: a node's own item comes before its children, which keeps the finds in tree order.
void NoteMissingInTree(const FrameNode& node, std::vector<MissingFile>& missing) {
    if (PageItemInterface* item = node.GetItemInterface()) {
        NoteMissingInGroup(*item, missing);
    }
    const FrameNodeList& children = node.GetChildList();
    for (int32_t i = 0; i < children.GetCount(); ++i) {
        if (const FrameNode* child = children.At(i)->GetNode()) {
            NoteMissingInTree(*child, missing);
        }
    }
}

} // namespace

std::vector<MissingFile> FindMissingPictures(BookWorkspaceInterface& book) {
    std::vector<MissingFile> missing;
    for (uint32_t number = 1; number <= book.GetPageCount(); ++number) {
        Page* page = book.GetPage(number);
        // The tree lives for one round of the loop only; what is found in it has been copied into
        // strings by then.
        const std::unique_ptr<FrameNode> tree =
            page != nullptr ? page->ComposeFrameTree(true) : nullptr;
        if (tree != nullptr) {
            NoteMissingInTree(*tree, missing);
        }
    }
    return missing;
}

std::vector<MissingFile> FindMissingMasters(Page& page) {
    std::vector<MissingFile> missing;
    BookHost* book = page.GetWorkspace();
    PageBundle* section = page.GetBundle();
    // Leading links stand before trailing ones, and the book's before the section's. A page
    // without a book or section leaves null entries, which the loop skips.
    const BundleLink* links[] = {
        book != nullptr ? book->GetLeadingLink() : nullptr,
        section != nullptr ? &section->GetLeadingLink() : nullptr,
        book != nullptr ? book->GetTrailingLink() : nullptr,
        section != nullptr ? &section->GetTrailingLink() : nullptr,
    };
    for (const BundleLink* link : links) {
        if (link == nullptr || !link->GetMissing()) {
            continue;
        }
        // Sections kept in other files are only ever looked for below the search roots.
        MissingFile found;
        // Only the path of the containing file is kept, so two masters missing from the same file
        // make one entry.
        found.stored = link->GetMissing()->name.ContainerPath();
        for (const std::string& root : SearchRoots()) {
            found.lookedIn.push_back(root);
        }
        NoteMissingOnce(std::move(found), missing);
    }
    return missing;
}

std::vector<MissingFile> FindMissingMasters(BookWorkspaceInterface& book) {
    std::vector<MissingFile> missing;
    for (uint32_t number = 1; number <= book.GetPageCount(); ++number) {
        if (Page* page = book.GetPage(number)) {
            // The book's own links are examined again for every page, so the same file can turn up
            // many times; NoteMissingOnce keeps the first.
            for (MissingFile& found : FindMissingMasters(*page)) {
                NoteMissingOnce(std::move(found), missing);
            }
        }
    }
    return missing;
}
