/*
 * Holds one book together: its sections, the flat list of their pages, the published sections, two
 * master links and the book-wide tables. Edits to sections go through the section list, which
 * works on the same page list, while page edits must keep a section's set references and the list
 * in step. Storing has two halves: Write and Read handle the members as one ordered record,
 * WriteChildren and ReadChildren the sections, pages and published sections. Steps that can fail
 * hand on a status, and the first failure stops the steps after it.
 */
#include "Book/BookWorkspace/BookWorkspace.h"

#include "Book/BookError.h"
#include "Book/BookStreamStatus.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/CloneContext.h"
#include "Book/Sections/BundleVisitor.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "Book/Sets/PageFrameSet.h"
#include "Utility/UT_StreamHelpers.h"

namespace {

// The page list's own form of a placement.
InsertPosition PositionOf(PagePlacement placement) {
    return {placement.page, placement.code};
}

// Declared ahead because the two release functions call each other: a master is itself a section
// with two links. The recursion ends where a link holds no bundle.
void ReleaseSectionStorages(PageBundle& section);

// The masters of the two links, and theirs, let go of their storages.
void ReleaseMasterStorages(BundleLink& leading, BundleLink& trailing) {
    for (BundleLink* link : {&leading, &trailing}) {
        if (PageBundle* master = link->GetBundle()) {
            ReleaseSectionStorages(*master);
        }
    }
}

void ReleaseSectionStorages(PageBundle& section) {
    section.ReleaseStorage();
    ReleaseMasterStorages(section.GetLeadingLink(), section.GetTrailingLink());
}

void EmptyWorkspaceItems(NamedWorkspace& items) {
    // Removing from the back leaves the indexes of the remaining items alone. The loop ends when
    // the count reaches zero.
    while (items.GetCount() > 0) {
        (void)items.RemoveAt(items.GetCount() - 1);
    }
}

} // namespace

// Members are built in the order the class declares them, so sections_ receives the address of
// pages_ before that list exists, and may do no more than keep it during construction.
BookWorkspace::BookWorkspace(std::string_view title)
    : title_(title), sections_(&pages_, this), publishedBundles_(this),
      pages_(this, [] { return std::make_unique<Page>(); }), trailingLink_(this),
      leadingLink_(this), workspaceItems_(kWorkspaceItemsName),
      impositionSettings_(UT_PaperSize(UT_PaperSize::DefaultType, 0)),
      palette_(kPaletteRows, kPaletteColumns) {
    palette_.EnsureScheme();
    SetCurrentPalette(&palette_);
}

BookWorkspace::~BookWorkspace() {
    // A workspace made later may have put its own palette in place, and that one must stay. This
    // book's palette is withdrawn because the pointer would otherwise outlive it.
    if (CurrentPalette() == &palette_) {
        SetCurrentPalette(nullptr);
    }
}

std::unique_ptr<BookWorkspace> CreateBookWorkspace(std::string_view title) {
    auto workspace = std::make_unique<BookWorkspace>(title);
    (void)workspace->BuildDefaultStyles();
    return workspace;
}

// Everything of the book before goes, the title, extra text and loose items included, so that
// nothing of one book is shown in or saved into the next.
void BookWorkspace::Initialise() {
    // Pages refer to their section and set reference, so they go first and the list never holds a
    // page whose section is gone.
    pages_.Clear();
    sections_.Clear();
    publishedBundles_.Clear();
    leadingLink_.Reset();
    trailingLink_.Reset();
    guides_.Clear();
    definitions_.Clear();
    palette_.Clear();
    palette_.EnsureScheme();
    ReleaseStorage();
    styleTable_.AssignPointer(nullptr);
    // BuildDefaultStyles then starts from a new table, so no style of the book before survives
    // beside the defaults.
    styleTable_.AssignPointer(new StyleTable);
    (void)BuildDefaultStyles();
    currentPage_ = 1;
    extraProperties_.clear();
    title_.clear();
    extraText_.clear();
    EmptyWorkspaceItems(workspaceItems_);
}

StyleTable& BookWorkspace::EnsuredStyleTable() {
    if (styleTable_.Get() == nullptr) {
        styleTable_.AssignPointer(new StyleTable);
    }
    return *styleTable_.Get();
}

PersistentRef<StyleTable> BookWorkspace::GetStyleTableRef() {
    return PersistentRef<StyleTable>(&EnsuredStyleTable());
}

// Makes no table, unlike EnsuredStyleTable: a book without one answers null, which keeps the
// lookup const.
const Style* BookWorkspace::FindStyle(std::string_view name) const {
    return styleTable_.Get() != nullptr ? styleTable_->FindStyle(name) : nullptr;
}

UT_TypedError BookWorkspace::AddStyle(std::unique_ptr<Style> style) {
    EnsuredStyleTable().Styles().Insert(std::move(style));
    return UT_TypedError::Ok();
}

// Null for numbers below 1, and also for a list entry that is not a Page.
Page* BookWorkspace::GetPage(int64_t number) const {
    if (number < 1) {
        return nullptr;
    }
    return dynamic_cast<Page*>(pages_.PageAt(number));
}

Page* BookWorkspace::GetPageAt(PagePlacement placement) const {
    if (placement.code == PagePlacement::AtPageNumber) {
        return GetPage(placement.page);
    }
    if (placement.code == 2) {
        return GetPage(1);
    }
    if (placement.IsEnd()) {
        // In an empty book this asks for page 0, which GetPage answers with null.
        return GetPage(GetPageCount());
    }
    return nullptr;
}

int32_t BookWorkspace::GetPageNumber(const Page& page) const {
    InsertPosition position;
    return pages_.FindPage(&page, position).IsOk() ? position.value : 1;
}

UT_TypedError BookWorkspace::CreateEmptyBundle(PagePlacement placement, Page** page) {
    auto* section = new PageBundle(kEmptyBundleName);
    auto* set = new PageFrameSet;
    set->AddFrame(*new PageFrame, -1);
    section->AddFrameSet(*set, -1);
    // The section belongs to the list once the list holds it. Otherwise DropIfRefused deletes it,
    // so the local pointer must not be used after that call.
    const UT_TypedError status = sections_.AddAt(*section, placement);
    DropIfRefused(*section);
    // Looked up after the insertion, so that an end placement finds the new last page: if 4 pages
    // became 5, page 5 is asked for. The caller should check the status before using the page.
    if (page != nullptr) {
        *page = GetPageAt(placement);
    }
    return status;
}

// A section the book made that did not get in goes, with any pages it published before.
void BookWorkspace::DropIfRefused(PageBundle& section) {
    // Membership decides, not the status: a section the list holds in spite of an error must stay
    // alive, or the list would keep a dead pointer. The pages go before the section because they
    // refer to it.
    if (!sections_.Contains(section)) {
        (void)pages_.RemovePagesOfBundle(&section);
        Bundle::DeleteSection(&section);
    }
}

UT_TypedError BookWorkspace::InsertBundle(PageBundle& section, PagePlacement placement) {
    // The place just past the last page is allowed. With 5 pages, 6 stays as asked and 7 becomes
    // 1. The cast turns a negative number into a very large one, so it becomes 1 as well.
    if (placement.code == PagePlacement::AtPageNumber &&
        static_cast<uint32_t>(placement.page) > GetPageCount() + 1) {
        placement.page = 1;
    }
    // Nothing here deletes a refused section; it stays with the caller, unlike the copies
    // InsertCopy makes.
    return sections_.AddAt(section, placement);
}

UT_TypedError BookWorkspace::InsertCopy(const PageBundle& section, PagePlacement placement) {
    CloneContext context(CopyPurpose::Insert);
    auto* copy = new PageBundle(section, context);
    (void)copy->ReflowArticles();
    // The stories of the copy are laid out before it is placed. The copy was made here, so it must
    // also be dropped here when it does not get in.
    const UT_TypedError status = InsertBundle(*copy, placement);
    DropIfRefused(*copy);
    return status;
}

UT_TypedError BookWorkspace::InsertPublishedCopy(std::string_view name, PagePlacement placement) {
    const PageBundle* published = publishedBundles_.FindByName(name);
    if (published == nullptr) {
        return BookError(BookError::SectionState);
    }
    // The published section itself stays published; a fresh copy is placed each time.
    return InsertCopy(*published, placement);
}

UT_TypedError BookWorkspace::PublishCopy(const PageBundle& section) {
    return publishedBundles_.PublishCopy(section);
}

UT_TypedError BookWorkspace::Publish(PageBundle& section) {
    return publishedBundles_.Publish(section);
}

UT_TypedError BookWorkspace::DeletePublishedBundle(std::string_view name) {
    return publishedBundles_.DeleteByName(name);
}

PageBundle* BookWorkspace::DetachSectionByName(std::string_view name) {
    return sections_.DetachByName(name);
}

UT_TypedError BookWorkspace::DetachSection(PageBundle& section) {
    return sections_.Remove(section);
}

UT_TypedError BookWorkspace::DeleteSectionByName(std::string_view name) {
    return sections_.DeleteByName(name);
}

UT_TypedError BookWorkspace::DeleteSection(PageBundle& section) {
    return sections_.Delete(section);
}

UT_TypedError BookWorkspace::DeletePage(Page& page) {
    PageBundle* section = page.GetBundle();
    // A page without a section has no set reference to keep in step, so it just leaves the list.
    if (section == nullptr) {
        return pages_.RemovePage(&page);
    }
    // A section with one set reference left goes as a whole, since it would otherwise remain
    // without any. One with 3 keeps 2 and takes the path below.
    if (section->GetSetRefCount() == 1) {
        return DeleteSection(*section);
    }
    // The reference goes first: if the section refuses, the page is still listed and the two
    // agree. A page that has a section must also have a set reference, because it is dereferenced
    // here.
    UT_TypedError status = section->RemoveSetRef(*page.GetSetRef());
    if (status.IsOk()) {
        status = pages_.RemovePage(&page);
    }
    return status;
}

UT_TypedError BookWorkspace::SetTrailingBundle(const PageBundle* section) {
    return trailingLink_.SetBundle(section);
}

UT_TypedError BookWorkspace::SetLeadingBundle(const PageBundle* section) {
    return leadingLink_.SetBundle(section);
}

UT_TypedError BookWorkspace::InsertPage(std::unique_ptr<Page> page, PagePlacement placement) {
    return pages_.InsertPage(std::move(page), PositionOf(placement));
}

std::unique_ptr<Page> BookWorkspace::TakePage(PagePlacement placement) {
    std::unique_ptr<ListedPage> listed = pages_.RemoveAt(PositionOf(placement));
    // An entry of another type cannot be handed out as a Page, so it is put back where it was and
    // the caller gets null.
    if (listed != nullptr && dynamic_cast<Page*>(listed.get()) == nullptr) {
        (void)pages_.InsertPage(std::move(listed), PositionOf(placement));
        return nullptr;
    }
    // The cast is settled by the check above. When nothing was at the position, the null pointer
    // passes through and the caller gets null.
    return std::unique_ptr<Page>(static_cast<Page*>(listed.release()));
}

UT_TypedError BookWorkspace::MovePage(PagePlacement from, PagePlacement to) {
    std::unique_ptr<ListedPage> page = pages_.RemoveAt(PositionOf(from));
    if (page == nullptr) {
        return BookError(BookError::NoSuchEntry);
    }
    // The page is already out of the list here, so the target counts the remaining ones: a book of
    // 5 has 4 at this moment. LandAtEnd covers a target that lies past them.
    return pages_.InsertPage(std::move(page), PositionOf(to), ListPage::PastEnd::LandAtEnd);
}

UT_TypedError BookWorkspace::RemoveSection(PageBundle& section) {
    return sections_.Remove(section);
}

UT_TypedError BookWorkspace::InsertSection(PageBundle& section, PagePlacement placement) {
    // Goes through InsertBundle, so a page number too far past the end becomes 1 here too.
    return InsertBundle(section, placement);
}

UT_TypedError BookWorkspace::AddGuide(std::unique_ptr<GuideLine> guide) {
    return guides_.InsertAt(std::move(guide), OrderedList::kAtEnd);
}

UT_TypedError BookWorkspace::RemoveGuide(const GuideLine& key) {
    return guides_.RemoveMatching(key);
}

DefinitionLoadReport BookWorkspace::LoadDefinitions(const FileName& file) {
    // The leading colons reach the free function; without them the name would find this member,
    // which takes one argument.
    return ::LoadDefinitions(file, definitions_);
}

UT_TypedError BookWorkspace::AddWorkspaceItem(WorkSpaceItem* item) {
    (void)workspaceItems_.AddItemReport(item);
    return UT_TypedError::Ok();
}

UT_TypedError BookWorkspace::RemoveWorkspaceItem(WorkSpaceItem* item) {
    (void)workspaceItems_.RemoveItem(item);
    return UT_TypedError::Ok();
}

UT_TypedError BookWorkspace::SetImpositionSettings(const ImpositionSettings& settings) {
    // Stored first, because the spreading copies from this member.
    impositionSettings_ = settings;
    SpreadImpositionSettings();
    return UT_TypedError::Ok();
}

void BookWorkspace::SpreadImpositionSettings() {
    for (uint32_t n = 1; n <= GetPageCount(); ++n) {
        // Entries that are not a Page come back as null and are skipped.
        if (Page* page = GetPage(n)) {
            page->SetImpositionSettings(impositionSettings_);
        }
    }
}

UT_TypedError BookWorkspace::SetExtraText(std::string_view text) {
    extraText_ = text;
    return UT_TypedError::Ok();
}

UT_TypedError BookWorkspace::GetExtraText(std::string& text) const {
    text = extraText_;
    return UT_TypedError::Ok();
}

int32_t BookWorkspace::GetCurrentPage() const {
    // The range is checked when asked, not when pages go. After page 9 was current and the book
    // shrank to 4, the answer is 1, yet the stored 9 stays and counts again once the book has 9
    // pages. An empty book answers 1.
    return currentPage_ >= 1 && static_cast<uint32_t>(currentPage_) <= GetPageCount() ? currentPage_
                                                                                      : 1;
}

int32_t BookWorkspace::SetCurrentPage(int32_t number) {
    // This is the stored number, which may lie beyond the last page, unlike the answer of
    // GetCurrentPage. A number out of range changes nothing but still returns it.
    const int32_t previous = currentPage_;
    if (number >= 1 && static_cast<uint32_t>(number) <= GetPageCount()) {
        currentPage_ = number;
    }
    return previous;
}

int32_t BookWorkspace::Accept(BundleVisitor& visitor) {
    return visitor.VisitWorkspace(*this);
}

UT_TypedError BookWorkspace::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, title_);
    UT_TypedError status = BookStreamStatus(out);
    // The order of this array is the stored layout, and Read must follow it. Adding or moving a
    // member needs a higher CurrentVersion and a matching branch in Read, or existing books would
    // be read out of step.
    Persistent* const members[] = {&styleTable_,     &trailingLink_,       &leadingLink_,
                                   &workspaceItems_, &impositionSettings_, &guides_,
                                   &palette_,        &definitions_};
    for (Persistent* member : members) {
        // After a failure the remaining members are skipped, so the first error is the one
        // returned.
        if (status.IsOk()) {
            status = member->WriteVersioned(out, inPlace);
        }
    }
    if (status.IsOk()) {
        WriteString(out, extraText_);
        out.Put(currentPage_);
        (void)WriteStringMap(out, extraProperties_);
        status = BookStreamStatus(out);
    }
    return status;
}

// Lists read append: each is emptied first, so that a book read never adds to what the book
// before left.
UT_TypedError BookWorkspace::Read(coll::BinaryInStream& in) {
    // Every book was written as version 1.x. A record of another version is not the book's:
    // zeroed bytes read as version 0.0, whose older form would take the zeros as an empty book
    // and open it as if nothing were wrong.
    if (MajorVersion() != 1) {
        return BookError(BookError::UnknownVersion);
    }
    // The title opens the record in every version, so it is read before the older form branches
    // off.
    ReadString(in, title_);
    UT_TypedError status = BookStreamStatus(in);
    // Below 1.3 the links come before the style table, so the sequence below would misread such a
    // record.
    if (status.IsOk() && !VersionAtLeast(1, 3)) {
        return ReadLegacy(in);
    }
    if (status.IsOk()) {
        styleTable_.AssignPointer(nullptr);
        status = styleTable_.ReadVersioned(in);
    }
    if (status.IsOk()) {
        status = trailingLink_.ReadVersioned(in);
    }
    if (status.IsOk()) {
        status = leadingLink_.ReadVersioned(in);
    }
    if (status.IsOk()) {
        EmptyWorkspaceItems(workspaceItems_);
        status = workspaceItems_.ReadVersioned(in);
    }
    // Version 1.10 alone lacks the settings, while 1.9 and 1.11 have them. Reading them from a
    // 1.10 record would consume the bytes of the guides and shift everything after.
    const bool hasSettings = !(MajorVersion() == 1 && MinorVersion() == 10);
    if (status.IsOk() && hasSettings) {
        status = impositionSettings_.ReadVersioned(in);
    }
    // From here on each member is read if the record is new enough to hold it. A 1.5 record ends
    // after the palette: definitions, extra text, current page and extra properties keep what they
    // held before, which after Initialise is their empty state.
    if (status.IsOk() && VersionAtLeast(1, 4)) {
        guides_.Clear();
        status = guides_.ReadVersioned(in);
    }
    if (status.IsOk() && VersionAtLeast(1, 5)) {
        palette_.Clear();
        status = palette_.ReadVersioned(in);
        // Runs even when the palette failed to read, since Clear has already emptied it.
        palette_.EnsureScheme();
    }
    if (status.IsOk() && VersionAtLeast(1, 6)) {
        definitions_.Clear();
        status = definitions_.ReadVersioned(in);
    }
    if (status.IsOk() && VersionAtLeast(1, 7)) {
        ReadString(in, extraText_);
        status = BookStreamStatus(in);
    }
    if (status.IsOk() && VersionAtLeast(1, 8)) {
        // Taken as stored, because the pages are not part of this record; GetCurrentPage checks
        // the number against the page count.
        in.Get(currentPage_);
        status = BookStreamStatus(in);
    }
    if (status.IsOk() && VersionAtLeast(1, 9)) {
        status = ReadStringMap(in, extraProperties_);
        if (status.IsOk()) {
            status = BookStreamStatus(in);
        }
    }
    return status;
}

UT_TypedError BookWorkspace::ReadLegacy(coll::BinaryInStream& in) {
    // A 1.0 record holds no style table, so an empty one stands in. From 1.1 on the stored table
    // replaces it below.
    styleTable_.AssignPointer(new StyleTable);
    UT_TypedError status = trailingLink_.ReadVersioned(in);
    if (status.IsOk()) {
        status = leadingLink_.ReadVersioned(in);
    }
    if (status.IsOk() && VersionAtLeast(1, 1)) {
        styleTable_.AssignPointer(nullptr);
        status = styleTable_.ReadVersioned(in);
        if (status.IsOk()) {
            EmptyWorkspaceItems(workspaceItems_);
            status = workspaceItems_.ReadVersioned(in);
        }
    }
    if (status.IsOk() && VersionAtLeast(1, 2)) {
        status = impositionSettings_.ReadVersioned(in);
    }
    // The links are tied to this workspace again on every path, a failed read included.
    trailingLink_.SetWorkspace(this);
    leadingLink_.SetWorkspace(this);
    return status;
}

// Each section keeps the storage it was read from or saved into, and each storage its file.
void BookWorkspace::ReleaseStorage() {
    PersistentComposite::ReleaseStorage();
    for (Bundle* sections :
         {static_cast<Bundle*>(&sections_), static_cast<Bundle*>(&publishedBundles_)}) {
        // The list lets go of its own storage first, then each section in it of its own and its
        // masters'.
        sections->ReleaseStorage();
        for (size_t i = 0; i < sections->GetCount(); ++i) {
            ReleaseSectionStorages(*sections->At(i));
        }
    }
    pages_.ReleaseStorage();
    // The masters of the book's own links are reached through neither list above, so they need
    // this call.
    ReleaseMasterStorages(leadingLink_, trailingLink_);
}

UT_TypedError BookWorkspace::WriteChildren(Storage& storage, bool inPlace) {
    // The first failure ends the save, and the lists after it are not written.
    UT_TypedError status = sections_.SaveTo(storage, inPlace);
    if (status.IsOk()) {
        status = pages_.SaveTo(storage, inPlace);
    }
    if (status.IsOk()) {
        status = publishedBundles_.SaveTo(storage, inPlace);
    }
    return status;
}

UT_TypedError BookWorkspace::ReadChildren(Storage& storage) {
    pages_.Clear();
    sections_.Clear();
    publishedBundles_.Clear();
    // Sections load before the pages that belong to them, in the order WriteChildren saved them.
    UT_TypedError status = sections_.AttachAndLoad(storage);
    if (status.IsOk()) {
        status = pages_.AttachAndLoad(storage);
    }
    if (status.IsOk()) {
        status = publishedBundles_.AttachAndLoad(storage);
    }
    // This has to wait until the pages are loaded, because it walks the page list. Minor versions
    // compare as numbers: 1.9 is below 1.10 and gets the book's settings, while pages from 1.10 on
    // keep the ones they were stored with.
    if (status.IsOk() && !VersionAtLeast(1, 10)) {
        SpreadImpositionSettings();
    }
    return status;
}
