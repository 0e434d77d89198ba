#include "Book/Sets/ListSetRefs.h"

#include <memory>
#include <unordered_set>

ListSetRefs::ListSetRefs(PageBundleLayout* owner) : refs_(kNewCapacity), owner_(owner) {}

ListSetRefs::ListSetRefs(PageBundleLayout* owner, const ListSetRefs& source,
                         UT_ReferenceResolver& context)
    : PersistentStreamList<SetRefHandle>(source), refs_(kNewCapacity), owner_(owner) {
    // A reference only counted is the source's still: its page stays in the source's section.
    for (const SetRefHandle& element : source.refs_) {
        const SetRefHandle& copy = refs_.AppendCopy(element, context);
        if (copy && copy.HoldsInline()) {
            copy->SetList(this);
        }
    }
}

ListSetRefs::~ListSetRefs() {
    // References counted elsewhere outlive the list; they must not point to it afterwards.
    for (const SetRefHandle& element : refs_) {
        if (element && element->GetList() == this) {
            element->SetList(nullptr);
        }
    }
}

void ListSetRefs::InsertAt(SetRef& ref, int32_t position) {
    const bool append = position < 0 || static_cast<uint32_t>(position) >= refs_.Count();
    refs_.InsertTarget(append ? refs_.Count() : static_cast<size_t>(position), &ref,
                       RefHold::Inline);
    ref.SetList(this);
}

SetRef& ListSetRefs::AddNewSetRef(PageFrameSet& set, int32_t position) {
    auto ref = std::make_unique<SetRef>();
    ref->SetFrameSet(&set);
    InsertAt(*ref, position);
    return *ref.release();
}

UT_TypedError ListSetRefs::Remove(const SetRef& ref) {
    const int32_t index = IndexOf(&ref);
    if (index < 0) {
        return UT_TypedError::Ok();
    }
    const SetRefHandle removed = refs_.RemoveAt(static_cast<size_t>(index));
    const int32_t other = IndexOf(removed.Get());
    if (other >= 0 && removed.HoldsInline()) {
        // An element still counting it takes the hold, as on reading: the list goes on storing
        // the reference, and a copy of the list copies it as one of its own.
        SetRefHandle& element = refs_.At(static_cast<size_t>(other));
        element.AssignPointer(element.Get());
    } else if (other < 0 && removed->GetList() == this) {
        removed->SetList(nullptr);
    }
    return UT_TypedError::Ok();
}

UT_TypedError ListSetRefs::ReadElement(coll::BinaryInStream& in, SetRefHandle*& element) {
    const UT_TypedError status = refs_.ReadAppend(in, element);
    if (element != nullptr) {
        // The list owns what it reads, also a reference stored by identity only, unless another
        // element holds it already: the holder stays the one stored first, so the list is stored
        // as it was read.
        if ((*element)->InlineHolder() == nullptr) {
            element->AssignPointer(element->Get());
        }
        (*element)->SetList(this);
    }
    return status;
}

UT_TypedError ListSetRefs::WriteAllElements(coll::BinaryOutStream& out, bool inPlace) {
    HoldEachSetFirst();
    return PersistentStreamList<SetRefHandle>::WriteAllElements(out, inPlace);
}

void ListSetRefs::HoldEachSetFirst() {
    std::unordered_set<const PageFrameSet*> seen;
    for (size_t i = 0; i < refs_.Count(); ++i) {
        SetRef* ref = refs_.TargetAt(i);
        const PageFrameSet* set = ref != nullptr ? ref->GetFrameSet() : nullptr;
        if (set == nullptr || !seen.insert(set).second || ref->OwnsFrameSet()) {
            continue;
        }
        bool heldLater = set->InlineHolder() == nullptr;
        for (size_t j = i + 1; j < refs_.Count() && !heldLater; ++j) {
            const SetRef* later = refs_.TargetAt(j);
            heldLater = later != nullptr && later->GetFrameSet() == set && later->OwnsFrameSet();
        }
        if (heldLater) {
            ref->TakeFrameSetHold();
        }
    }
}
