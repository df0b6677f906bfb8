// The connections' events: type names, the listener table, pooled data events.
#include <gtest/gtest.h>

#include <msgpack.hpp>
#include <string>
#include <vector>

#include "core/ObjectPool.h"
#include "net/EventDispatcher.h"
#include "net/NetDataEvent.h"
#include "net/NetStatusEvent.h"

namespace {

using Tovi::Events::Event;
using Tovi::Events::EventDispatcher;
using Tovi::Events::NetDataEvent;
using Tovi::Events::NetStatusEvent;

// Writes to a log it doesn't own; two recorders can share one log, which then shows the order of
// calls across both. Its two methods let one object register two different handlers.
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    void On(Event* evt) { log->push_back(name + ":" + evt->type); }
    void Other(Event* evt) { log->push_back(name + "-other:" + evt->type); }
};

// 266 is 0x10A and is padded to "010A"; 0x12345 already has five digits and isn't cut.
TEST(NetDataEvent, TypeIsTheCommandInUpperCaseHexOfAtLeastFourDigits) {
    EXPECT_EQ(NetDataEvent::TypeOf(266), "010A");
    EXPECT_EQ(NetDataEvent::TypeOf(0x12345), "12345");
    EXPECT_EQ(NetDataEvent::TypeOf(0), "0000");
    EXPECT_EQ(NetDataEvent::TypeOf(0xABCD), "ABCD");
    NetDataEvent evt;
    evt.Init(266, 3, std::vector<uint8_t>{1});
    EXPECT_EQ(evt.type, "010A");
    EXPECT_EQ(evt.cmd(), 266);
    EXPECT_EQ(evt.stamp(), 3);
}

TEST(NetDataEvent, AReturnedEventHoldsNoBodyAndNoType) {
    const std::type_index kind(typeid(NetDataEvent));
    // Starts from an empty pool, so the event returned below is the one handed out next.
    Core::ObjectPool::Clear(kind);
    auto evt = Core::ObjectPool::GetInstance<NetDataEvent>();
    evt->Init(9, 1, std::vector<uint8_t>{1, 2});
    evt->_body = 5;
    // Ownership moves into the pool with the return, so only the address is kept, to prove that
    // the same object comes back and not a fresh one with empty fields.
    NetDataEvent* raw = evt.get();
    Core::ObjectPool::ReturnInstance<NetDataEvent>(std::move(evt));
    auto again = Core::ObjectPool::GetInstance<NetDataEvent>();
    EXPECT_EQ(again.get(), raw);
    EXPECT_TRUE(again->type.empty());
    EXPECT_FALSE(again->body_str.has_value());
    EXPECT_TRUE(again->_body.is_null());
    again.reset();
    Core::ObjectPool::Clear(kind);
}

TEST(NetStatusEvent, NamesComeInPairsForBothConnections) {
    EXPECT_EQ(NetStatusEvent::EVENT_CONNECTION_SUCCEED, "event_connection_succeed");
    EXPECT_EQ(NetStatusEvent::EVENT_SEND_FAIL, "event_send_fail");
    EXPECT_EQ(NetStatusEvent::EVENT_SCENE_CONNECTION_TIMEOUT, "event_scene_connection_timeout");
    NetStatusEvent evt;
    evt.Init("event_disconnect", "why");
    EXPECT_EQ(evt.type, "event_disconnect");
    EXPECT_EQ(evt.message, "why");
    evt.Clear();
    EXPECT_TRUE(evt.type.empty());
    EXPECT_EQ(Event::Event_Def, "event_def");
}

TEST(EventDispatcher, SameHandlerOnceRemovedOnceAndCalledLastAddedFirst) {
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    EventDispatcher d;
    const EventDispatcher::OnEventHandler ha(&a, &Recorder::On);
    d.AddEventListener("x", ha);
    // A handler built anew from the same object and method counts as equal to the first, so the
    // table still holds one entry.
    d.AddEventListener("x", EventDispatcher::OnEventHandler(&a, &Recorder::On));
    EXPECT_EQ(d.ListenerCount("x"), 1u);
    d.AddEventListener("x", EventDispatcher::OnEventHandler(&a, &Recorder::Other));
    d.AddEventListener("x", EventDispatcher::OnEventHandler(&b, &Recorder::On));
    Event evt("x");
    d.DispatchEvent(&evt);
    // Registered as a, a-other, b and called from the back.
    EXPECT_EQ(log, (std::vector<std::string>{"b:x", "a-other:x", "a:x"}));
    d.RemoveEventListener("x", ha);
    EXPECT_EQ(d.ListenerCount("x"), 2u);
    // Removal by object needs no handler: it drops whatever that object still has registered, here
    // a-other, and leaves b.
    d.RemoveEventListener(&a);
    EXPECT_EQ(d.ListenerCount("x"), 1u);
    log.clear();
    // Neither a null event nor a type without listeners reaches a handler.
    d.DispatchEvent(nullptr);
    Event none("y");
    d.DispatchEvent(&none);
    EXPECT_TRUE(log.empty());
    d.RemoveAllListener();
    EXPECT_EQ(d.ListenerCount("x"), 0u);
}

TEST(NetDataEvent, ConvertTurnsMessagePackIntoPlainValues) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> p(buffer);
    // The packer takes the entry count first, then keys and values in turn: "t" to 0, 7 to an
    // array of two, "n" to nil.
    p.pack_map(3);
    p.pack(std::string("t"));
    p.pack(0);
    p.pack(7);
    p.pack_array(2);
    p.pack(std::string("s"));
    p.pack(-2);
    p.pack(std::string("n"));
    p.pack_nil();
    msgpack::object_handle handle = msgpack::unpack(buffer.data(), buffer.size());
    const nlohmann::json plain = NetDataEvent::Convert(handle.get());
    EXPECT_EQ(plain["t"], 0);
    // JSON object keys are strings, so the integer key 7 is found under "7".
    EXPECT_EQ(plain["7"][0], "s");
    EXPECT_EQ(plain["7"][1], -2);
    EXPECT_TRUE(plain["n"].is_null());
}

}  // namespace
