// Lua registration of the event bus (class "Core.Manager.EventManager").
//
// A context is any Lua value: a handle stands for its shell object (so the shell's own raisers,
// which pass themselves, meet the scripts' registrations), any other value for itself within
// its VM, kept alive by a reference while the bus holds it. Listeners are Lua functions; event data
// is a Lua array whose elements become the listener's arguments.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "engine/Log.h"
#include "luabridge/ShellLua.h"
#include "luavm/HandleBox.h"
#include "net/ByteBuffer.h"
#include "luavm/Lua.h"

namespace {

using Core::Manager::EventArgs;
using Core::Manager::EventContext;
using Core::Manager::EventManager;
using Core::Manager::IEventListener;
using kiln::lua::LuaFunction;
using kiln::lua::LuaRef;
using kiln::lua::LuaTable;

// Turns a Lua value into a context, leaving the Lua stack as it was. Nil, a dead reference, a
// handle whose Object() is null and values without a pointer, such as numbers and booleans, all
// give an absent context, which AddListener refuses.
EventContext ContextOf(const LuaRef& value) {
    lua_State* L = value.State();
    if (L == nullptr || !value.IsAlive()) return {};
    value.Push(L);
    const void* identity = nullptr;
    if (kiln::lua::HandleBox* box = kiln::lua::HandleBox::From(L, -1)) {
        // The address of the shell object itself, with no scope and no keep-alive. It therefore
        // equals the context that EventContext::Of makes from a plain pointer to the same address,
        // whichever VM the handle came from.
        identity = box->Object();
    } else if (!lua_isnil(L, -1)) {
        identity = lua_topointer(L, -1);
    }
    const bool isHandle = kiln::lua::HandleBox::From(L, -1) != nullptr;
    lua_pop(L, 1);
    if (identity == nullptr) return {};
    if (isHandle) return EventContext(identity);
    // Scoped to its VM: the token outlives the VM while references to it remain (the bus keeps
    // one), so a later VM's token, and with it its contexts, differ.
    return EventContext(identity, std::make_shared<const LuaRef>(value),
                        kiln::lua::LuaState::TokenOf(L).get());
}

// Only strings and numbers make a tag; nil, tables, booleans and the rest give the absent tag, so
// two listeners with such tags on one context and event clash. A number becomes its text: 1 and
// "1" are the same tag.
EventManager::Tag TagOf(const LuaRef& value) {
    lua_State* L = value.State();
    if (L == nullptr || !value.IsAlive()) return std::nullopt;
    value.Push(L);
    EventManager::Tag tag;
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t size = 0;
        const char* text = lua_tolstring(L, -1, &size);
        // Copied with its length before the pop, since the pointer belongs to Lua and the text may
        // contain zero bytes.
        tag = std::string(text, size);
    }
    lua_pop(L, 1);
    return tag;
}

// A Lua array's elements as event arguments: numbers, texts, booleans, anything else as a
// reference.
EventArgs ArgsOf(const LuaTable& data) {
    EventArgs args;
    lua_State* L = data.State();
    if (L == nullptr || !data.IsAlive()) return args;
    data.Push(L);
    // The array is read once, up front. For {7, "a", true} the length is 3 and the result is a
    // double 7, a string "a" and a bool true. A nil within the length still takes a slot, so later
    // arguments keep their positions.
    const int n = static_cast<int>(lua_objlen(L, -1));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        switch (lua_type(L, -1)) {
            case LUA_TNUMBER:
                args.emplace_back(static_cast<double>(lua_tonumber(L, -1)));
                break;
            case LUA_TBOOLEAN:
                args.emplace_back(lua_toboolean(L, -1) != 0);
                break;
            case LUA_TSTRING: {
                size_t size = 0;
                const char* text = lua_tolstring(L, -1, &size);
                args.emplace_back(std::string(text, size));
                break;
            }
            default:
                // Tables, functions and other values are held by reference, not copied: a listener
                // sees the table as it is at the time of the call, even if the event waited in the
                // queue.
                args.emplace_back(LuaRef(L, -1));
                break;
        }
        // Brings the array back to the top of the stack, where the next lua_rawgeti expects it at
        // index -1.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return args;
}

// Pushes exactly one value for each argument, since Call passes args.size() as the argument count.
// any_cast matches the exact type without conversion, so a C++ raiser that sends a type not listed
// here, such as an unsigned int, gives the listener nil.
void PushArg(lua_State* L, const std::any& value) {
    if (auto* s = std::any_cast<std::string>(&value)) {
        lua_pushlstring(L, s->data(), s->size());
    } else if (auto* d = std::any_cast<double>(&value)) {
        lua_pushnumber(L, *d);
    } else if (auto* f = std::any_cast<float>(&value)) {
        lua_pushnumber(L, *f);
    } else if (auto* i = std::any_cast<int>(&value)) {
        lua_pushinteger(L, *i);
    } else if (auto* l = std::any_cast<int64_t>(&value)) {
        // Goes through lua_Number, so with the usual double, integers beyond 2^53 lose their low
        // digits: 9007199254740993 arrives as 9007199254740992.
        lua_pushnumber(L, static_cast<lua_Number>(*l));
    } else if (auto* b = std::any_cast<bool>(&value)) {
        lua_pushboolean(L, *b ? 1 : 0);
    } else if (auto* bytes = std::any_cast<std::vector<uint8_t>>(&value)) {
        // Bytes become a Lua string of the full length, zeros included, while the const char* case
        // below ends at the first zero byte.
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes->data()), bytes->size());
    } else if (auto* text = std::any_cast<const char*>(&value)) {
        lua_pushstring(L, *text);
    } else if (auto* buffer = std::any_cast<std::shared_ptr<Core::Net::ByteBuffer>>(&value)) {
        kiln::lua::Stack<std::shared_ptr<Core::Net::ByteBuffer>>::Push(L, *buffer);
    } else if (auto* ref = std::any_cast<LuaRef>(&value)) {
        ref->Push(L);
    } else {
        lua_pushnil(L);
    }
}

// A Lua function registered on the bus.
class LuaEventListener final : public IEventListener {
public:
    explicit LuaEventListener(LuaFunction function) : _function(std::move(function)) {}

    // Pushes the function, then its arguments in order, and asks for no results, so whatever the
    // script returns is dropped. A listener whose function is gone is passed over silently.
    void Call(const EventArgs& args) override {
        if (!_function.IsAlive()) return;
        lua_State* L = _function.State();
        kiln::lua::StackCheck check(L);
        try {
            _function.Push(L);
            for (const std::any& value : args) PushArg(L, value);
            kiln::lua::ProtectedCall(L, static_cast<int>(args.size()), 0);
        } catch (const std::exception& e) {
            kiln::engine::Log::Exception(e.what(), "EventManager listener");
        }
    }
    // DoAdd asks this before it registers the listener and refuses a function that is already
    // dead.
    bool IsAlive() const override { return _function.IsAlive(); }
    bool Equals(const IEventListener& other) const override {
        // A listener of another type makes the cast null and so compares unequal.
        auto* lua = dynamic_cast<const LuaEventListener*>(&other);
        return lua != nullptr && lua->_function == _function;
    }
    std::string TypeName() const override { return "LuaFunction"; }

private:
    LuaFunction _function;
};

}  // namespace

void ShellLua::RegisterEventManagerLua(kiln::lua::Registry& registry) {
    // The interface of Engine's tick objects, so the bus can be handed to Engine.AddTickObject.
    kiln::lua::Class<Core::Interface::ITickObject>(registry, "Core.Interface.ITickObject")
        .func("Update", &Core::Interface::ITickObject::Update);
    // The unary plus turns each lambda into a plain function pointer with a definite signature.
    // Update needs its cast because the class has two overloads; scripts get the one that reads
    // the delta-time source.
    kiln::lua::Class<EventManager>(registry, "Core.Manager.EventManager")
        .base<Core::Interface::ITickObject>()
        .ctor<>()
        .func("Init", &EventManager::Init)
        .func(
            "HasListener",
            +[](LuaRef context, const std::string& name, LuaRef tag) {
                return EventManager::HasListener(ContextOf(context), name, TagOf(tag));
            })
        .func(
            "HasEventListener",
            +[](EventManager* bus, LuaRef context, const std::string& name, LuaRef tag) {
                return bus->HasEventListener(ContextOf(context), name, TagOf(tag));
            })
        .func(
            "AddListener",
            +[](LuaRef context, const std::string& name, LuaRef tag, LuaFunction listener) {
                // Each call wraps the function in a new listener object. Uniqueness rests on the
                // tag alone, so one function can be registered twice for the same event under two
                // tags.
                return EventManager::AddListener(ContextOf(context), name, TagOf(tag),
                                                 std::make_shared<LuaEventListener>(listener));
            })
        .func(
            "AddListener",
            +[](LuaRef context, const std::string& name, LuaRef tag, LuaFunction listener,
                bool isOnce) {
                // A form of its own because a default argument is not part of a function pointer's
                // type; the shorter form above leaves isOnce false.
                return EventManager::AddListener(ContextOf(context), name, TagOf(tag),
                                                 std::make_shared<LuaEventListener>(listener),
                                                 isOnce);
            })
        .func(
            "RemoveListener",
            +[](LuaRef context, const std::string& name, LuaRef tag) {
                return EventManager::RemoveListener(ContextOf(context), name, TagOf(tag));
            })
        .func(
            "Trigger",
            +[](LuaRef context, const std::string& name, LuaTable data) {
                // The arguments are built once and shared by all listeners of this trigger, so a
                // listener that changes the array does not alter what the next one receives.
                return EventManager::Trigger(ContextOf(context), name, ArgsOf(data));
            })
        .func(
            "Dispatch",
            +[](LuaRef context, const std::string& name, LuaTable data) {
                // The array is read now, not at delivery: elements replaced in it before the next
                // Update do not reach the listeners.
                return EventManager::Dispatch(ContextOf(context), name, ArgsOf(data));
            })
        .func("Update", static_cast<void (EventManager::*)()>(&EventManager::Update))
        .var("weakReferenceGCDelay", &EventManager::weakReferenceGCDelay)
        .var("LimitQueueProcesing", &EventManager::LimitQueueProcesing)
        .var("QueueProcessTime", &EventManager::QueueProcessTime)
        .prop("instance", &EventManager::instance);
}
