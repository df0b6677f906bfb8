/*
 * Tests the event bus, where a listener is registered under a context, an event name and an
 * optional tag. Trigger calls the listeners at once, while Dispatch queues the event and Update
 * delivers it, possibly within a time budget, and also sweeps out released listeners. The bus is
 * one shared instance, so the fixture puts its clock, limits and hooks back around each test and
 * gives each test a fresh context. Fake listeners write their calls into one list of texts, from
 * which tests read order and number of deliveries.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/EventManager.h"

namespace {

using Core::Interface::ITickObject;
using Core::Manager::EventArgs;
using Core::Manager::EventContext;
using Core::Manager::EventManager;
using Core::Manager::IEventListener;

// Stands in for a script function: records its calls; may be released or run an action.
class FakeListener : public IEventListener {
public:
    // Keeps a reference to the fixture's list, so it must not be called once that fixture is gone;
    // TearDown marks it as released for this reason.
    FakeListener(std::string name, std::vector<std::string>& calls)
        : _name(std::move(name)), _calls(calls) {}
    // Builds one text per call: the name, then a colon and the value for each string or int, so
    // "a" called with "x" gives "a:x". Arguments of other types leave no mark, a string literal
    // among them, which is why the tests wrap texts in std::string.
    void Call(const EventArgs& args) override {
        std::string entry = _name;
        for (const auto& arg : args) {
            if (const auto* text = std::any_cast<std::string>(&arg)) entry += ":" + *text;
            if (const auto* number = std::any_cast<int>(&arg))
                entry += ":" + std::to_string(*number);
        }
        _calls.push_back(entry);
        // Runs after the entry is stored, so an action that looks at the list already finds its
        // own call there.
        if (action) action();
    }
    bool IsAlive() const override { return alive; }
    bool Equals(const IEventListener& other) const override { return &other == this; }
    std::string TypeName() const override { return "FakeListener"; }

    // Set to false by tests to play a script function that has been released while still
    // registered.
    bool alive = true;
    std::function<void()> action;

private:
    std::string _name;
    std::vector<std::string>& _calls;
};

class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored as level and text, for example "2:Event Manager: ...", so one comparison covers
        // both.
        EventManager::Log().Set([this](int level, const std::string& text) {
            errors.push_back(std::to_string(level) + ":" + text);
        });
        // Start from a clean sweep clock: with a negative delay the next Update sweeps and
        // sets the gathered time back to 0.
        Bus().weakReferenceGCDelay = -1.0f;
        // A delta of 0 is enough: gathered time of 0 or more is above -1, so the sweep runs at
        // once. It also drops the listeners that the test before has released.
        Bus().Update(0.0f);
        Bus().weakReferenceGCDelay = 30.0f;
    }
    void TearDown() override {
        // The bus outlives the test: deliver what is left while this fixture still exists,
        // then release every listener made here so nothing calls into a finished test.
        Bus().LimitQueueProcesing = false;
        // With the limit off one Update empties the queue, so no event is carried over into the
        // next test.
        Bus().Update(0.0f);
        for (const auto& listener : _made) listener->alive = false;
        Bus().QueueProcessTime = 0.0f;
        Bus().weakReferenceGCDelay = 30.0f;
        // These hooks capture the fixture or locals of a test, so they may not stay on the shared
        // bus.
        EventManager::Log().Set(nullptr);
        EventManager::SetDeltaTimeSource(nullptr);
        EventManager::SetTickObjectRegistrar(nullptr);
    }
    static EventManager& Bus() { return EventManager::instance(); }

    // Keeps a second pointer in _made, so TearDown can release the listener even if the test
    // handed it straight to the bus.
    std::shared_ptr<FakeListener> Listener(const std::string& name) {
        _made.push_back(std::make_shared<FakeListener>(name, calls));
        return _made.back();
    }
    // A context of its own: a shared object, kept alive (so its address is never reused)
    // while the bus still holds listeners under it.
    static EventContext NewContext() { return EventContext::Of(std::make_shared<int>(0)); }

    EventContext context = NewContext();
    std::vector<std::string> calls;
    std::vector<std::string> errors;
    std::vector<std::shared_ptr<FakeListener>> _made;
};

TEST_F(EventManagerTest, OnceListenerFiresOnceOthersKeepFiring) {
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "once", Listener("a"), true));
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "keep", Listener("b")));
    EXPECT_TRUE(EventManager::Trigger(context, "hit", {std::string("x")}));
    EXPECT_TRUE(EventManager::Trigger(context, "hit", {std::string("y")}));
    // Both hear "x" in the order they were added; then "a" is dropped and "b" alone hears "y".
    EXPECT_EQ(calls, (std::vector<std::string>{"a:x", "b:x", "b:y"}));
    EXPECT_FALSE(EventManager::HasListener(context, "hit", "once"));
    EXPECT_TRUE(EventManager::HasListener(context, "hit", "keep"));
}

TEST_F(EventManagerTest, LastOnceListenerTakesTheContextWithIt) {
    ASSERT_TRUE(EventManager::AddListener(context, "hit", std::nullopt, Listener("a"), true));
    EXPECT_TRUE(EventManager::Trigger(context, "hit", {}));
    EXPECT_FALSE(EventManager::Trigger(context, "hit", {}));
    // With its last listener gone the context is unknown to the bus. Dispatch then refuses the
    // event and queues nothing, unlike for a known context that merely lacks this event.
    EXPECT_FALSE(EventManager::Dispatch(context, "hit", {}));
    EXPECT_EQ(Bus().QueuedCount(), 0u);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventManagerTest, OneIdentityInTwoScopesIsTwoContexts) {
    // A table of a new VM may lie where a table of an old one lay: its scope tells them apart.
    auto identity = std::make_shared<int>(0);
    int oldVm = 0, newVm = 0;
    // The address is the same in both contexts and the scope differs. So tag "t" is still free in
    // the second one, and an event raised there must not reach "old".
    const EventContext before(identity.get(), identity, &oldVm);
    const EventContext after(identity.get(), identity, &newVm);
    ASSERT_TRUE(EventManager::AddListener(before, "hit", "t", Listener("old")));
    EXPECT_FALSE(EventManager::HasListener(after, "hit", "t"));
    EXPECT_TRUE(EventManager::AddListener(after, "hit", "t", Listener("new")));
    EXPECT_TRUE(EventManager::Trigger(after, "hit", {}));
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(EventManagerTest, DuplicateTagIsRefused) {
    struct Case {
        EventManager::Tag tag;
    };
    // The first round uses a tag and adds a third listener without one; the second round starts
    // without a tag and adds one with the empty text. So the second round is the one that tells
    // absent from empty.
    for (const Case& c : {Case{"t"}, Case{std::nullopt}}) {
        errors.clear();
        const auto ctx = NewContext();
        ASSERT_TRUE(EventManager::AddListener(ctx, "hit", c.tag, Listener("a")));
        EXPECT_FALSE(EventManager::AddListener(ctx, "hit", c.tag, Listener("b")));
        // Exactly one error per refusal; the type name in it comes from the refused listener.
        EXPECT_EQ(errors, (std::vector<std::string>{
                              "2:Event Manager: Listener: FakeListener is already in list for "
                              "event: hit"}));
        // An absent tag and the empty text are different tags.
        EXPECT_TRUE(EventManager::AddListener(
            ctx, "hit", c.tag ? std::nullopt : EventManager::Tag(""), Listener("c")));
        EXPECT_TRUE(EventManager::RemoveListener(ctx, "hit", c.tag));
        EXPECT_TRUE(
            EventManager::RemoveListener(ctx, "hit", c.tag ? std::nullopt : EventManager::Tag("")));
    }
}

TEST_F(EventManagerTest, BadRegistrationsAreRefused) {
    auto released = Listener("r");
    released->alive = false;
    struct Case {
        const char* what;
        EventContext ctx;
        std::string name;
        std::shared_ptr<IEventListener> listener;
    };
    // All four rows must end in the same single message, so the row's name is printed to show
    // which one failed.
    const std::vector<Case> cases = {
        {"absent context", EventContext(), "hit", Listener("a")},
        {"no listener", context, "hit", nullptr},
        {"released listener", context, "hit", released},
        {"empty event name", context, "", Listener("a")},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_FALSE(EventManager::AddListener(c.ctx, c.name, "t", c.listener)) << c.what;
        EXPECT_EQ(errors, (std::vector<std::string>{"2:Event Manager: AddListener failed due to no "
                                                    "listener or event name specified."}))
            << c.what;
    }
    // The three rows with a usable context must have left nothing behind under it.
    EXPECT_FALSE(EventManager::HasListener(context, "hit", "t"));
}

// Removal needs context, event and tag to match: the first call fails on an unknown context, the
// next two on a wrong event and a wrong tag, and neither harms the listener that is there.
TEST_F(EventManagerTest, RemoveListenerResults) {
    EXPECT_FALSE(EventManager::RemoveListener(context, "hit", "t"));
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "t", Listener("a")));
    EXPECT_FALSE(EventManager::RemoveListener(context, "miss", "t"));
    EXPECT_FALSE(EventManager::RemoveListener(context, "hit", "other"));
    EXPECT_TRUE(EventManager::RemoveListener(context, "hit", "t"));
    EXPECT_FALSE(EventManager::Dispatch(context, "hit", {}));  // the context is gone
}

TEST_F(EventManagerTest, TriggerWithoutListenersCallsNobody) {
    // The context is still unknown here; after the next line it is known but has listeners for
    // another event. Both give false.
    EXPECT_FALSE(EventManager::Trigger(context, "hit", {}));
    ASSERT_TRUE(EventManager::AddListener(context, "other", "t", Listener("a")));
    EXPECT_FALSE(EventManager::Trigger(context, "hit", {}));
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, DispatchToAContextWithOtherEventsQueuesButDeliversToNobody) {
    ASSERT_TRUE(EventManager::AddListener(context, "other", "t", Listener("a")));
    // Dispatch asks whether the context is known, not whether anyone listens to this event. The
    // event is therefore accepted, and dropped when Update finds no listener for it.
    EXPECT_TRUE(EventManager::Dispatch(context, "hit", {}));
    EXPECT_EQ(Bus().QueuedCount(), 1u);
    Bus().Update(0.02f);
    EXPECT_EQ(Bus().QueuedCount(), 0u);
    EXPECT_TRUE(calls.empty());
}

// Events are queued on one thread and delivered on another: listeners run inside Update, on the
// test's own thread, so the list of calls needs no lock.
TEST_F(EventManagerTest, EventsQueuedFromAnotherThreadAreDeliveredInOrderOnUpdate) {
    ASSERT_TRUE(EventManager::AddListener(context, "SOCKET_DATA", "t", Listener("d")));
    constexpr int kEvents = 200;
    std::thread raiser([this] {
        for (int i = 0; i < kEvents; ++i) EventManager::Dispatch(context, "SOCKET_DATA", {i});
    });
    // Deliver while the other thread is still queueing, until everything has arrived.
    while (calls.size() < static_cast<std::size_t>(kEvents)) {
        Bus().Update(0.016f);
        std::this_thread::yield();
    }
    raiser.join();
    // One more drain after the other thread has ended: an event delivered twice would push the
    // count above 200.
    Bus().Update(0.016f);
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i) EXPECT_EQ(calls[i], "d:" + std::to_string(i));
}

TEST_F(EventManagerTest, NothingIsDeliveredBeforeUpdate) {
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "t", Listener("a")));
    EXPECT_TRUE(EventManager::Dispatch(context, "hit", {1}));
    EXPECT_TRUE(calls.empty());
    // Delivery does not depend on time passing; a delta of 0 drains the queue too.
    Bus().Update(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1"}));
}

// A delivery works through the listeners as they were when it began. The first event still reaches
// "later" although it was just removed, the second does not: two calls plus one make three. A
// released listener, by contrast, is skipped.
TEST_F(EventManagerTest, ListenerRemovedDuringDeliveryIsStillCalledThisTimeOnly) {
    auto remover = Listener("remover");
    remover->action = [this] { EventManager::RemoveListener(context, "hit", "later"); };
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "remover", remover));
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "later", Listener("later")));
    EXPECT_TRUE(EventManager::Trigger(context, "hit", {}));
    EXPECT_TRUE(EventManager::Trigger(context, "hit", {}));
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "later", "remover"}));
}

TEST_F(EventManagerTest, ListenerRemovingItselfDuringDispatchIsNotCalledAgain) {
    auto self = Listener("self");
    self->action = [this] { EventManager::RemoveListener(context, "hit", "self"); };
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "self", self));
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "other", Listener("other")));
    EventManager::Dispatch(context, "hit", {1});
    EventManager::Dispatch(context, "hit", {2});
    Bus().Update(0.0f);
    // Both events were queued while "self" was registered, but listeners are looked up at
    // delivery. So event 2 finds "other" alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"self:1", "other:1", "other:2"}));
}

TEST_F(EventManagerTest, OnceListenerThatReRegistersKeepsTheNewRegistration) {
    auto again = Listener("again");
    auto once = Listener("once");
    // Registers a new listener while the context's last one is being called. Dropping the fired
    // registration afterwards must not take the context away, or "t2" would be lost with it.
    once->action = [&] { EventManager::AddListener(context, "hit", "t2", again); };
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "t", once, true));
    EXPECT_TRUE(EventManager::Trigger(context, "hit", {}));
    EXPECT_FALSE(EventManager::HasListener(context, "hit", "t"));
    EXPECT_TRUE(EventManager::HasListener(context, "hit", "t2"));
}

TEST_F(EventManagerTest, EventsQueuedByListenersAreDeliveredInTheSameDrain) {
    auto relay = Listener("relay");
    relay->action = [this] {
        // The relay's own entry is already stored, so the size is 1 in the first call and 2 in the
        // second. Without this condition the relay would queue a new event for each one it gets,
        // and Update would not come to an end.
        if (calls.size() == 1) EventManager::Dispatch(context, "hit", {std::string("again")});
    };
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "t", relay));
    EventManager::Dispatch(context, "hit", {std::string("first")});
    Bus().Update(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"relay:first", "relay:again"}));
}

// A released listener is passed over at once but stays registered until a sweep, which needs the
// gathered time to be greater than the delay, not equal to it: 30 frames of 1 s are not enough,
// the 31st is.
TEST_F(EventManagerTest, ReleasedListenerIsSkippedAndSweptAfterTheDelay) {
    auto gone = Listener("gone");
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "gone", gone));
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "live", Listener("live")));
    gone->alive = false;
    EXPECT_TRUE(EventManager::Trigger(context, "hit", {}));
    EXPECT_EQ(calls, (std::vector<std::string>{"live"}));

    for (int frame = 1; frame <= 30; ++frame) Bus().Update(1.0f);  // exactly 30 s: not yet
    EXPECT_TRUE(EventManager::HasListener(context, "hit", "gone"));
    Bus().Update(1.0f);
    EXPECT_FALSE(EventManager::HasListener(context, "hit", "gone"));
    EXPECT_TRUE(EventManager::HasListener(context, "hit", "live"));

    // A context left with only released listeners goes entirely.
    gone->alive = true;
    const auto other = NewContext();
    ASSERT_TRUE(EventManager::AddListener(other, "hit", "gone", gone));
    gone->alive = false;
    // The sweep above set the gathered time back to 0, so it takes 31 frames again.
    for (int frame = 1; frame <= 31; ++frame) Bus().Update(1.0f);
    EXPECT_FALSE(EventManager::Dispatch(other, "hit", {}));
}

TEST_F(EventManagerTest, LimitDeliversWholeDeltasThatFitPlusOne) {
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "t", Listener("a")));
    Bus().LimitQueueProcesing = true;
    // A budget of 0.05 s with a delta of 0.02 s holds two whole deltas, 0.04 s, and one more event
    // is let through: three per Update. Seven events go 3 + 3, which leaves one in the queue.
    Bus().QueueProcessTime = 0.05f;
    for (int i = 0; i < 7; ++i) EventManager::Dispatch(context, "hit", {i});
    Bus().Update(0.02f);
    EXPECT_EQ(calls.size(), 3u);
    Bus().Update(0.02f);
    EXPECT_EQ(calls.size(), 6u);
    Bus().QueueProcessTime = 0.0f;
    // Queued behind the one left over, so two Updates at one event each are needed, and "a:7"
    // comes last.
    EventManager::Dispatch(context, "hit", {7});
    Bus().Update(0.02f);
    EXPECT_EQ(calls.size(), 7u);  // budget 0: one event
    Bus().Update(0.02f);
    EXPECT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls.back(), "a:7");
}

TEST_F(EventManagerTest, FrameStoppedAtTheLimitDoesNotCountTowardsTheSweep) {
    auto gone = Listener("gone");
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "gone", gone));
    ASSERT_TRUE(EventManager::AddListener(context, "hit", "live", Listener("live")));
    gone->alive = false;
    Bus().weakReferenceGCDelay = 2.5f;
    Bus().LimitQueueProcesing = true;
    Bus().QueueProcessTime = 0.0f;
    // With a budget of 0 one event goes out per frame, so two frames stop with events still
    // waiting. If they counted, the third frame would reach 3 s, more than 2.5 s, and the listener
    // would be gone before the first check below.
    for (int i = 0; i < 3; ++i) EventManager::Dispatch(context, "hit", {i});
    Bus().Update(1.0f);  // stops early: 1 delivered, not counted
    Bus().Update(1.0f);  // stops early
    Bus().Update(1.0f);  // delivers the last one, queue empty: 1 s counted
    Bus().Update(1.0f);  // 2 s
    EXPECT_TRUE(EventManager::HasListener(context, "hit", "gone"));
    Bus().Update(1.0f);  // 3 s > 2.5 s: sweep
    EXPECT_FALSE(EventManager::HasListener(context, "hit", "gone"));
}

TEST_F(EventManagerTest, UpdateReadsTheDeltaSourceAndInitRegistersTheBus) {
    ITickObject* registered = nullptr;
    EventManager::SetTickObjectRegistrar([&](ITickObject* object) { registered = object; });
    Bus().Init();
    EXPECT_EQ(registered, &Bus());

    ASSERT_TRUE(EventManager::AddListener(context, "hit", "t", Listener("a")));
    // Update without an argument asks this source for the delta. With 0.02 s and a budget of 0.05
    // s it delivers three of the five events, which shows that the value was really used.
    EventManager::SetDeltaTimeSource([] { return 0.02f; });
    Bus().LimitQueueProcesing = true;
    Bus().QueueProcessTime = 0.05f;
    for (int i = 0; i < 5; ++i) EventManager::Dispatch(context, "hit", {i});
    // Called through the registered interface pointer, the way a tick list would do it.
    registered->Update();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(EventManagerTest, SharedContextIsKeptAliveWhileListenersAreRegistered) {
    auto owner = std::make_shared<int>(7);
    // Watches the object without owning it, so it shows whether anyone else still does after owner
    // lets go.
    std::weak_ptr<int> watch = owner;
    const auto ctx = EventContext::Of(owner);
    ASSERT_TRUE(EventManager::AddListener(ctx, "hit", "t", Listener("a")));
    owner.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(EventManager::RemoveListener(ctx, "hit", "t"));
    EXPECT_FALSE(watch.expired());  // ctx still holds it
}

}  // namespace
