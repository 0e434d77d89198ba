/*
 * Listeners and a notifier write to one shared log, and comparing that log with an expected list
 * checks both who was called and in what order. The tests cover the notifier's own hooks, either
 * side being destroyed first, and listeners that change the list or destroy the notifier in the
 * middle of a notification. Listeners are held by raw pointer, so each test keeps ownership of
 * them.
 */
#include "Utility/UT_Notifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The hooks log under fixed words, which lets them be told apart from the named listener entries.
// The log is held by reference and must outlive the notifier.
class RecordingNotifier : public UT_Notifier {
public:
    explicit RecordingNotifier(Log& log) : log_(log) {}

protected:
    void OnListenerAdded(UT_Listener*) override { log_.push_back("added"); }
    void OnListenerRemoved(UT_Listener*) override { log_.push_back("removed"); }
    void OnListenersRemoved() override { log_.push_back("all removed"); }
    void OnNotify(int32_t event) override { log_.push_back("notifier " + std::to_string(event)); }

private:
    Log& log_;
};

class RecordingListener : public UT_Listener {
public:
    RecordingListener(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnNotify(UT_Notifier*, int32_t event) override {
        log_.push_back(name_ + " " + std::to_string(event));
        // The entry is logged before the action runs, so the call is on record even if the action
        // removes listeners or destroys the notifier.
        if (action)
            action();
    }
    std::function<void()> action;

private:
    Log& log_;
    std::string name_;
};

TEST(Notifier, HooksAndOrder) {
    Log log;
    RecordingNotifier notifier(log);
    // With no listeners the notifier's own OnNotify still runs, and the expected log shows that it
    // comes before the listeners on later events.
    notifier.NotifyListeners(1);
    RecordingListener a(log, "a"), b(log, "b");
    // A null listener is refused without calling the added hook, so the log holds only two added
    // entries.
    EXPECT_FALSE(notifier.AddListener(nullptr));
    EXPECT_TRUE(notifier.AddListener(&a));
    EXPECT_TRUE(notifier.AddListener(&b));
    notifier.NotifyListeners(2);
    notifier.RemoveListener(&a);
    notifier.RemoveListener(&a); // absent: only the hook hears of it
    notifier.NotifyListeners(3);
    notifier.RemoveAllListeners();
    notifier.NotifyListeners(4);
    EXPECT_EQ(log, (Log{"notifier 1", "added", "added", "notifier 2", "a 2", "b 2", "removed",
                        "removed", "notifier 3", "b 3", "all removed", "notifier 4"}));
}

TEST(Notifier, LifetimesOnEitherSide) {
    Log log;
    auto notifier = std::make_unique<RecordingNotifier>(log);
    auto other = std::make_unique<RecordingNotifier>(log);
    auto listener = std::make_unique<RecordingListener>(log, "l");
    RecordingListener stays(log, "s");
    ASSERT_TRUE(notifier->AddListener(listener.get()));
    ASSERT_TRUE(notifier->AddListener(listener.get())); // twice: notified twice, both go
    ASSERT_TRUE(notifier->AddListener(&stays));
    ASSERT_TRUE(other->AddListener(listener.get()));
    ASSERT_TRUE(other->AddListener(&stays));

    // Destroying the listener removes both of its entries from the first notifier, taking the
    // count from 3 to 1, and its single entry from the other, from 2 to 1.
    listener.reset(); // leaves both notifiers
    EXPECT_EQ(notifier->ListenerCount(), 1u);
    EXPECT_EQ(other->ListenerCount(), 1u);
    log.clear();
    notifier->NotifyListeners(5);
    EXPECT_EQ(log, (Log{"notifier 5", "s 5"}));

    // Both notifiers go before the listener on the stack, which is the reverse of the order tested
    // above.
    other.reset(); // "stays" must not reach back into it when it dies
    notifier.reset();
}

// One listener acts while it is notified; the others show who is still called.
TEST(Notifier, ChangesDuringNotification) {
    struct Case {
        const char* name;
        // The listeners b and c are passed as owning pointers so that an action can destroy them
        // as well as remove them.
        std::function<void(UT_Notifier&, std::unique_ptr<RecordingListener>&,
                           std::unique_ptr<RecordingListener>&, RecordingListener& extra)>
            act; // by "a" on the first event; the listeners are a (held by the fixture), b, c
        Log firstRound;
        Log secondRound;
    };
    // Removing or destroying b while a is being called means b is skipped but c is still reached.
    // An added listener is left out of the current event and comes last in the next one. Removing
    // everyone ends the first round after a and leaves the second empty.
    const Case cases[] = {
        {"removes a later one",
         [](UT_Notifier& n, auto& b, auto&, auto&) { n.RemoveListener(b.get()); },
         {"a 1", "c 1"},
         {"a 2", "c 2"}},
        {"destroys a later one",
         [](UT_Notifier&, auto& b, auto&, auto&) { b.reset(); },
         {"a 1", "c 1"},
         {"a 2", "c 2"}},
        {"adds one: called from the next event on",
         [](UT_Notifier& n, auto&, auto&, auto& extra) { EXPECT_TRUE(n.AddListener(&extra)); },
         {"a 1", "b 1", "c 1"},
         {"a 2", "b 2", "c 2", "x 2"}},
        {"removes everyone",
         [](UT_Notifier& n, auto&, auto&, auto&) { n.RemoveAllListeners(); },
         {"a 1"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        // The plain notifier is used here because its hooks write nothing, so the log holds
        // listener calls alone.
        UT_Notifier notifier;
        RecordingListener a(log, "a"), extra(log, "x");
        auto b = std::make_unique<RecordingListener>(log, "b");
        auto c2 = std::make_unique<RecordingListener>(log, "c");
        bool acted = false;
        a.action = [&] {
            // The action must run only once: a is called again on the second event, and repeating
            // the act would, for example, add the extra listener twice.
            if (!acted) {
                acted = true;
                c.act(notifier, b, c2, extra);
            }
        };
        ASSERT_TRUE(notifier.AddListener(&a));
        ASSERT_TRUE(notifier.AddListener(b.get()));
        ASSERT_TRUE(notifier.AddListener(c2.get()));
        notifier.NotifyListeners(1);
        EXPECT_EQ(log, c.firstRound);
        log.clear();
        notifier.NotifyListeners(2);
        EXPECT_EQ(log, c.secondRound);
    }
}

TEST(Notifier, ListenerRemovingItselfOrDestroyingTheNotifier) {
    Log log;
    auto notifier = std::make_unique<UT_Notifier>();
    RecordingListener a(log, "a"), b(log, "b");
    // Removing itself during the call must not make the walk skip the next listener, so b still
    // receives event 1, and a receives nothing from event 2.
    a.action = [&] { notifier->RemoveListener(&a); };
    ASSERT_TRUE(notifier->AddListener(&a));
    ASSERT_TRUE(notifier->AddListener(&b));
    notifier->NotifyListeners(1);
    notifier->NotifyListeners(2);
    EXPECT_EQ(log, (Log{"a 1", "b 1", "b 2"}));

    // Destroying the notifier from inside its own notification ends the walk there.
    log.clear();
    b.action = [&] { notifier.reset(); };
    RecordingListener c(log, "c");
    // The listener c is added after b, so it would be next in the walk; its absence from the log
    // shows that the walk stopped when b destroyed the notifier.
    ASSERT_TRUE(notifier->AddListener(&c));
    notifier->NotifyListeners(3);
    EXPECT_EQ(log, (Log{"b 3"}));
    EXPECT_EQ(notifier, nullptr);
}

} // namespace
