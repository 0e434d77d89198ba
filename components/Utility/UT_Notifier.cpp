/*
 * Keeps each registration in two records, a Link in the notifier and a back pointer in the
 * listener, so that either side can be destroyed first. AddListener writes both and DropLink takes
 * out both. NotifyListeners runs over a copy of the links, and uses serials and a chain of Walk
 * records on the stack to learn what its callees removed or destroyed.
 */
#include "Utility/UT_Notifier.h"

#include <algorithm>
#include <cstddef>

namespace {

void EraseOne(std::vector<UT_Notifier*>& notifiers, UT_Notifier* notifier) {
    const auto found = std::find(notifiers.begin(), notifiers.end(), notifier);
    if (found != notifiers.end())
        notifiers.erase(found);
}

} // namespace

UT_Notifier::~UT_Notifier() {
    for (const Link& link : links_)
        EraseOne(link.listener->notifiers_, this);
    // Nested NotifyListeners calls may still be on the stack; each must learn that it can no
    // longer touch members.
    for (Walk* walk = walks_; walk != nullptr; walk = walk->outer)
        walk->notifierGone = true;
}

bool UT_Notifier::AddListener(UT_Listener* listener) {
    if (listener == nullptr)
        return false;
    OnListenerAdded(listener);
    links_.push_back(Link{listener, nextSerial_++});
    listener->notifiers_.push_back(this);
    return true;
}

void UT_Notifier::RemoveListener(UT_Listener* listener) {
    OnListenerRemoved(listener);
    // Searched only after the hook, which may change links_ and so invalidate an iterator.
    const auto found = std::find_if(links_.begin(), links_.end(),
                                    [&](const Link& link) { return link.listener == listener; });
    if (found != links_.end())
        DropLink(static_cast<size_t>(found - links_.begin()));
}

void UT_Notifier::RemoveAllListeners() {
    OnListenersRemoved();
    while (!links_.empty())
        DropLink(links_.size() - 1);
}

void UT_Notifier::DropLink(size_t index) {
    EraseOne(links_[index].listener->notifiers_, this);
    links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool UT_Notifier::IsRegistered(const Link& link) const {
    return std::any_of(links_.begin(), links_.end(),
                       [&](const Link& current) { return current.serial == link.serial; });
}

void UT_Notifier::NotifyListeners(int32_t event) {
    struct Scope {
        UT_Notifier* notifier;
        Walk walk;
        // Runs on every exit, exceptions included, so walks_ never keeps a pointer to a dead stack
        // frame.
        ~Scope() {
            if (!walk.notifierGone)
                notifier->walks_ = walk.outer;
        }
    } scope{this, Walk{walks_, false}};
    walks_ = &scope.walk;

    OnNotify(event);
    if (scope.walk.notifierGone)
        return;
    // Walk a copy: listeners may change the registrations while they are called.
    const std::vector<Link> snapshot = links_;
    for (const Link& link : snapshot) {
        // Checked before the pointer is used, as the listener may be destroyed by now. A listener
        // removed and added again gets a new serial, say 7 for 3, and waits for the next event.
        if (IsRegistered(link))
            link.listener->OnNotify(this, event);
        if (scope.walk.notifierGone)
            return;
    }
}

UT_Listener::~UT_Listener() {
    // Each removal takes one entry off notifiers_.
    while (!notifiers_.empty()) {
        UT_Notifier* notifier = notifiers_.back();
        const size_t before = notifiers_.size();
        notifier->RemoveListener(this);
        if (notifiers_.size() == before)
            EraseOne(notifiers_, notifier); // cannot happen while the records agree
    }
}

void UT_Listener::OnNotify(UT_Notifier*, int32_t) {}
