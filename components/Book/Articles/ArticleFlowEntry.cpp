/*
 * Keeps a story's content, its page-flow pairs, its style table and its layout switches consistent
 * while the story is copied, read, written, edited and destroyed. Frames and page flows refer back
 * to the story and its content, so copying and reading connect them once the parts they need are
 * in place, and the destructor disconnects them first. Read and Write go through the parts in the
 * same order, with version checks for what older records lack. Removing a page's pair also
 * releases the story from that page's flow when no other pair leads there.
 */
#include "Book/Articles/ArticleFlowEntry.h"

#include "Book/BookError.h"
#include "Book/BookStreamStatus.h"
#include "Graphic/Image.h"
#include "PersistentStorage/InlineRefVector.h"
#include "Style/LocalStyleTable.h"
#include "Text/Text.h"
#include "Utility/UT_StreamHelpers.h"

#include <algorithm>

// Such a story has no style table until it is read or AddStyle makes one.
ArticleFlowEntry::ArticleFlowEntry() = default;

ArticleFlowEntry::ArticleFlowEntry(std::string_view name, StyleTable* parentTable) : name_(name) {
    styleTable_.AssignPointer(new ArticleStyleTable(parentTable));
}

ArticleFlowEntry::ArticleFlowEntry(const ArticleFlowEntry& source, UT_ReferenceResolver& context)
    : PersistentComposite(source), name_(source.name_), flowText_(source.flowText_, context),
      pairs_(this, source.pairs_, context), autoAddPages_(source.autoAddPages_),
      takeOverContent_(source.takeOverContent_), framewise_(source.framewise_), tag_(source.tag_) {
    RecordCopyOf(source, context);
    TakeCopyOf(styleTable_, source.styleTable_, context);
    // The text was copied before the style table, so it can be prepared only now. A pending layout
    // is not copied: the new story starts with none.
    if (styleTable_ && GetText() != nullptr) {
        PrepareText(*GetText());
    }
    (void)PlaceImage(GetImage());
}

// Members are destroyed after this body, so the content and the pairs still exist while they are
// being disconnected.
ArticleFlowEntry::~ArticleFlowEntry() {
    // No frame may go on showing content that the FlowText deletes.
    ClearTextFrames();
    (void)PlaceImage(nullptr);
    // Page flows that outlive the story must not point at it.
    for (const auto& pair : pairs_) {
        pair->ReleaseStory(*this);
    }
}

// Content -----------------------------------------------------------------------------------

void ArticleFlowEntry::TakeImageFileName(FileName& name) {
    // The image leaves the story and is deleted on return; only its file name is handed on.
    const std::unique_ptr<Image> image = TakeImage();
    name = ImageFileNameOf(image.get());
}

UT_TypedError ArticleFlowEntry::TakeOverContentFrom(ArticleFlowEntry& other) {
    UT_TypedError status = UT_TypedError::Ok();
    // A story without content gives nothing, and this one then keeps what it has.
    if (!other.HasContent()) {
        return status;
    }
    if (other.HasText()) {
        status = SetText(other.DetachText());
    }
    if (status.IsOk() && other.HasImage()) {
        status = SetImage(other.TakeImage());
    }
    return status;
}

// Styles ------------------------------------------------------------------------------------

VirtualRef<StyleTable> ArticleFlowEntry::GetStyleTable() {
    return VirtualRef<StyleTable>(styleTable_.Get());
}

const Style* ArticleFlowEntry::FindStyle(std::string_view name) const {
    // Without a table of its own the story has no way to the parent's styles either, so nothing is
    // found.
    return styleTable_ ? styleTable_->FindStyle(name) : nullptr;
}

UT_TypedError ArticleFlowEntry::AddStyle(std::unique_ptr<Style> style) {
    if (!styleTable_) {
        // The new table gets no parent here; LinkStyleTable sets one.
        styleTable_.AssignPointer(new ArticleStyleTable);
    }
    (void)styleTable_->Styles().Insert(std::move(style));
    return UT_TypedError::Ok();
}

UT_TypedError ArticleFlowEntry::LinkStyleTable(StyleTable* parent) {
    // The cast gives null for a missing table as well as for one of another kind; both are left
    // alone and count as success.
    if (auto* table = dynamic_cast<ArticleStyleTable*>(styleTable_.Get())) {
        (void)table->SetLinkedTable(parent);
    }
    return UT_TypedError::Ok();
}

UT_TypedError ArticleFlowEntry::RelinkStyleListener(StyleTable* itemTable) {
    auto* table = dynamic_cast<ArticleStyleTable*>(styleTable_.Get());
    if (table == nullptr) {
        return UT_TypedError::Ok();
    }
    // The old chaining is undone first, so a null `itemTable`, or one that is not a
    // LocalStyleTable, simply ends it.
    table->UnchainNext();
    if (auto* local = dynamic_cast<LocalStyleTable*>(itemTable)) {
        (void)table->ChainTable(local);
    }
    return UT_TypedError::Ok();
}

// Names -------------------------------------------------------------------------------------

UT_TypedError ArticleFlowEntry::SetName(std::string_view name) {
    // The collection holding the story is not told; it notices the new name at its next Rekey.
    name_ = name;
    return UT_TypedError::Ok();
}

UT_TypedError ArticleFlowEntry::GetName(std::string& name) const {
    name = name_;
    return UT_TypedError::Ok();
}

UT_TypedError ArticleFlowEntry::SetTag(std::string_view tag) {
    tag_ = tag;
    return UT_TypedError::Ok();
}

UT_TypedError ArticleFlowEntry::GetTag(std::string& tag) const {
    tag = tag_;
    return UT_TypedError::Ok();
}

// Comparison --------------------------------------------------------------------------------

bool ArticleFlowEntry::IsEqualTo(const ArticleFlowEntry& other) const {
    return name_ == other.name_ && flowText_.GetLabel() == other.flowText_.GetLabel() &&
           pairs_.Equals(other.pairs_) && autoAddPages_ == other.autoAddPages_ &&
           takeOverContent_ == other.takeOverContent_ && framewise_ == other.framewise_;
}

int32_t ArticleFlowEntry::MatchScore(const ArticleFlowEntry& other) const {
    constexpr int32_t kSameNamePlaced = 1000;
    // Two placed stories named "Intro" score 1000, while "Intro" and "intro" score 0.
    // ArticleFlow::BestMatchFor takes only scores above 0, so a 0 means no match.
    return IsPlaced() && other.IsPlaced() && name_ == other.name_ ? kSameNamePlaced : 0;
}

// Stored form -------------------------------------------------------------------------------

UT_TypedError ArticleFlowEntry::Read(coll::BinaryInStream& in) {
    ReadString(in, name_);
    // ReadString's outcome is checked through the stream, before the name is followed by parts
    // that report their own status.
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    UT_TypedError status = styleTable_.ReadVersioned(in);
    if (status.IsOk()) {
        status = pairs_.ReadVersioned(in);
    }
    if (!status.IsOk()) {
        return status;
    }
    // Duplicates go before any content is connected to the page flows the pairs name.
    if (!VersionAtLeast(1, 3)) {
        (void)pairs_.RemoveDuplicates();
    }
    status = flowText_.ReadVersioned(in);
    if (!status.IsOk()) {
        return status;
    }
    // A 0.9 record, for example, has its text here, between the content's record and the switches,
    // so it must be consumed before ReadSwitches.
    if (!VersionAtLeast(1, 0)) {
        status = ReadOldText(in);
    }
    // Connecting the text needs both the pairs and the text, whichever of the two forms it came
    // from.
    if (status.IsOk() && GetText() != nullptr) {
        AttachTextToPageFlows();
    }
    if (status.IsOk()) {
        status = ReadSwitches(in);
    }
    // The image is placed last, with pairs and switches read; a failed read does not get this far.
    if (status.IsOk() && GetImage() != nullptr) {
        (void)PlaceImage(GetImage());
    }
    return status;
}

// Before 1.0 the text follows the content's record: a flag, then the text versioned.
UT_TypedError ArticleFlowEntry::ReadOldText(coll::BinaryInStream& in) {
    int32_t hasText = 0;
    in.Get(hasText);
    if (!in.Good() || hasText == 0) {
        // One return serves both cases: the stream's state tells a failed read from a record
        // without text.
        return BookStreamStatus(in);
    }
    auto text = std::make_unique<Text>();
    const UT_TypedError status = text->ReadVersioned(in);
    if (!status.IsOk()) {
        return status;
    }
    // The choice must be set before reading starts. The text read from the record is deleted once
    // the copy replaces it.
    if (storedTextUse_ == StoredTextUse::FreshCopy) {
        text = std::make_unique<Text>(*text);
    }
    return SetText(std::move(text));
}

UT_TypedError ArticleFlowEntry::ReadSwitches(coll::BinaryInStream& in) {
    // The checks follow the order in which the fields are stored. A 1.2 record gives autoAddPages_
    // and takeOverContent_ but leaves framewise_ and tag_ as they were, which is 0 and empty in a
    // new story.
    if (VersionAtLeast(1, 1)) {
        in.Get(autoAddPages_);
    }
    if (VersionAtLeast(1, 2)) {
        in.Get(takeOverContent_);
    }
    if (VersionAtLeast(1, 4)) {
        in.Get(framewise_);
        ReadString(in, tag_);
    }
    return BookStreamStatus(in);
}

UT_TypedError ArticleFlowEntry::Write(coll::BinaryOutStream& out, bool inPlace) {
    // The current form is written whatever version the story was read from. The order must match
    // Read, and a further field needs a higher version and a check of its own in ReadSwitches.
    WriteString(out, name_);
    UT_TypedError status = styleTable_.WriteVersioned(out, inPlace);
    if (status.IsOk()) {
        status = pairs_.WriteVersioned(out, inPlace);
    }
    if (status.IsOk()) {
        status = flowText_.WriteVersioned(out, inPlace);
    }
    if (!status.IsOk()) {
        return status;
    }
    out.Put(autoAddPages_).Put(takeOverContent_).Put(framewise_);
    WriteString(out, tag_);
    return BookStreamStatus(out);
}

// Pairs -------------------------------------------------------------------------------------

UT_TypedError ArticleFlowEntry::AddFlowPair(SetRef& page, std::string_view pageFlowName,
                                            int32_t position) {
    return pairs_.Add(std::make_unique<FlowPair>(&page, pageFlowName), position);
}

UT_TypedError ArticleFlowEntry::InsertPairAfterPage(const SetRef& oldPage, SetRef& newPage) {
    for (size_t i = 0; i < pairs_.Count(); ++i) {
        // Pages are compared by address, so `oldPage` must be the very object the pair refers to.
        if (pairs_.At(i)->GetSetRef() == &oldPage) {
            const std::string name = pairs_.At(i)->GetName();
            // AddFlowPair counts positions from 1 while i counts from 0: an old pair at index 0 is
            // at position 1, so the new one goes to position 0 + 2 = 2.
            return AddFlowPair(newPage, name, static_cast<int32_t>(i) + 2);
        }
    }
    return UT_TypedError::Ok();
}

UT_TypedError ArticleFlowEntry::RemovePairOfPage(const SetRef& page,
                                                 std::unique_ptr<FlowLinkRecord>& record) {
    std::string pageFlowName;
    int32_t index = -1;
    const UT_TypedError status = pairs_.RemoveBySetRef(page, pageFlowName, index);
    // A story that does not run through the page is no failure; `record` is left as the caller
    // passed it.
    if (status == BookError(BookError::NoSuchEntry)) {
        return UT_TypedError::Ok();
    }
    if (status.IsOk()) {
        // The page's flow no longer runs this story, unless another pair still leads there.
        const bool stillLinked = std::any_of(pairs_.begin(), pairs_.end(), [&](const auto& pair) {
            return pair->GetSetRef() == &page && pair->GetName() == pageFlowName;
        });
        // If two pairs name the same page and the page flow "Main", removing the first leaves the
        // second, and the flow must go on naming this story.
        if (!stillLinked) {
            FlowPair::ReleaseStory(page, pageFlowName, *this);
        }
        // The page-flow name is moved into the record, so this has to follow its last use above.
        // The article's name stays empty until the article fills it in.
        record = std::make_unique<FlowLinkRecord>(
            FlowLinkRecord{std::move(pageFlowName), index, name_, std::string()});
    }
    return status;
}
