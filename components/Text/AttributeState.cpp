#include "Text/AttributeState.h"

#include "Text/Text.h"

#include <algorithm>
#include <ostream>

AttributeState::~AttributeState() {
    // The text destroys its states when they are detached, when their list goes and when the
    // text itself goes; the owning set must then stop pointing at this one.
    if (owner_ != nullptr && owner_->state_ == this) {
        owner_->state_ = nullptr;
        owner_->text_ = nullptr;
    }
}

void AttributeState::MovedTo(const TextPosition&, int32_t n) {
    Moved(n);
}

void AttributeState::Dump(std::ostream& out) const {
    out << "Dump not implemented for attribute state";
}

void AttributeState::SetOwner(AttributeStateSet* set) {
    owner_ = set;
    if (set != nullptr) {
        set->state_ = this;
    }
}

void AttributeState::NotifyOwner(uint32_t code) {
    if (owner_ != nullptr) {
        owner_->Notify(code);
    }
}

AttributeStateSet::AttributeStateSet(uint32_t kindId) : kindId_(kindId) {
    links_.reserve(10);
}

AttributeStateSet::~AttributeStateSet() {
    while (!links_.empty()) {
        links_.back()->set_ = nullptr;
        links_.pop_back();
    }
    // Not the virtual Detach: a derived set is already gone.
    AttributeStateSet::Detach();
}

void AttributeStateSet::AttachAt(const TextPosition& position, uint32_t subKind) {
    Detach();
    text_ = position.GetText();
    BindText(position);
    if (text_ == nullptr) {
        return;
    }
    state_ = text_->AttachState(position, kindId_, this, subKind);
}

void AttributeStateSet::Detach() {
    if (state_ == nullptr) {
        return;
    }
    AttributeState* state = state_;
    state_ = nullptr;
    if (text_ != nullptr) {
        text_->DetachState(state);
    }
}

void AttributeStateSet::BindText(const TextPosition&) {}

size_t AttributeStateSet::FirstOf(uint32_t code) const {
    const auto it = std::lower_bound(
        links_.begin(), links_.end(), code,
        [](const AttributeStateLink* link, uint32_t c) { return link->Code() < c; });
    if (it == links_.end() || (*it)->Code() != code) {
        return links_.size();
    }
    return static_cast<size_t>(it - links_.begin());
}

size_t AttributeStateSet::CountOf(uint32_t code) const {
    size_t count = 0;
    for (size_t i = FirstOf(code); i < links_.size() && links_[i]->Code() == code; ++i) {
        ++count;
    }
    return count;
}

void AttributeStateSet::AddLink(AttributeStateLink* link) {
    link->SetSet(nullptr);
    link->set_ = this;
    // After every link of the same or a smaller code: equal codes are called in adding order.
    const auto at = std::upper_bound(
        links_.begin(), links_.end(), link->Code(),
        [](uint32_t c, const AttributeStateLink* other) { return c < other->Code(); });
    links_.insert(at, link);
    link->Handle(*this);
}

void AttributeStateSet::RemoveLink(AttributeStateLink* link) {
    for (size_t i = FirstOf(link->Code()); i < links_.size() && links_[i]->Code() == link->Code();
         ++i) {
        if (links_[i] == link) {
            links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (link->set_ == this) {
        link->set_ = nullptr;
    }
}

void AttributeStateSet::Notify(uint32_t code) {
    if (links_.empty()) {
        return;
    }
    // By index and re-checked on every step: a handler may add or remove links.
    for (size_t i = FirstOf(code); i < links_.size() && links_[i]->Code() == code; ++i) {
        links_[i]->Handle(*this);
    }
}

AttributeStateLink::~AttributeStateLink() {
    SetSet(nullptr);
}

void AttributeStateLink::SetSet(AttributeStateSet* set) {
    if (set_ != nullptr) {
        set_->RemoveLink(this);
    }
    set_ = set;
}
