#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class UT_Listener;

// The subject of change notification: browsers, list models and views tell their listeners of
// changes through it. Event numbers belong to each notifier class.
//
// Lifetimes are kept in step from both sides: a listener destroyed while registered leaves every
// notifier it is registered with, and a notifier destroyed first drops itself from its
// listeners' records. Listeners may add or remove listeners, or destroy the notifier, while
// being notified.
class UT_Notifier {
public:
    UT_Notifier() = default;
    // A copy starts without listeners; assignment keeps the listeners it has.
    UT_Notifier(const UT_Notifier&) {}
    UT_Notifier& operator=(const UT_Notifier&) { return *this; }
    virtual ~UT_Notifier();

    // Registers the listener after telling OnListenerAdded; a null listener is refused (false).
    // The same listener may be added twice and is then notified twice.
    bool AddListener(UT_Listener* listener);
    // Tells OnListenerRemoved, then takes out the first registration of the listener, if any.
    void RemoveListener(UT_Listener* listener);
    // Tells OnListenersRemoved, then drops every registration.
    void RemoveAllListeners();
    // Calls the notifier's own OnNotify, then each listener in the order they were added. The
    // listeners called are those registered when the call began and still registered when
    // their turn comes.
    void NotifyListeners(int32_t event);

    size_t ListenerCount() const { return links_.size(); }

protected:
    virtual void OnListenerAdded(UT_Listener*) {}
    virtual void OnListenerRemoved(UT_Listener*) {}
    virtual void OnListenersRemoved() {}
    virtual void OnNotify(int32_t) {}

private:
    friend class UT_Listener;

    struct Link {
        UT_Listener* listener;
        uint64_t serial; // tells a registration from a later one of the same listener
    };
    // One per NotifyListeners under way, innermost first, so that a notifier destroyed by one of
    // its listeners lets every walk know.
    struct Walk {
        Walk* outer;
        bool notifierGone;
    };

    bool IsRegistered(const Link& link) const;
    void DropLink(size_t index);

    std::vector<Link> links_;
    uint64_t nextSerial_ = 0;
    Walk* walks_ = nullptr;
};

class UT_Listener {
public:
    UT_Listener() = default;
    // A copy is registered nowhere; assignment keeps the registrations it has.
    UT_Listener(const UT_Listener&) {}
    UT_Listener& operator=(const UT_Listener&) { return *this; }
    // Leaves every notifier it is still registered with (each is told through OnListenerRemoved,
    // which must not call back into this listener: its derived parts are already gone).
    virtual ~UT_Listener();

    virtual void OnNotify(UT_Notifier* notifier, int32_t event);

private:
    friend class UT_Notifier;
    // One entry per registration.
    std::vector<UT_Notifier*> notifiers_;
};
