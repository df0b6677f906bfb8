/*
 * Raises one VM's beat events and resumes its coroutine waits from the engine's component
 * callbacks. OpenBeats runs a Lua chunk that creates the events and keeps them in the registry;
 * Fire picks one by its Beat number and calls its listeners, logging their errors. The callbacks
 * get the VM through State(), which gives null once the token is no longer alive, and they do
 * nothing then or after Stop.
 */
#include "luavm/engine/LuaLooper.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/RoutineWaits.h"
#include "engine/Time.h"
#include "luavm/LuaError.h"
#include "luavm/LuaFunction.h"
#include "luavm/LuaState.h"
#include "luavm/StackCheck.h"
#include "luavm/engine/CoroutineWaits.h"

namespace kiln::lua {
namespace {

char g_beatsKey;

// While firing is above 0, Remove and Clear only mark entries, so the positions Fire walks do not
// shift. With listeners A, B, C where A removes itself, entry 1 is marked, B and C still run at 2
// and 3, and _Compact later leaves {B, C}. Taking A out at once would move B to position 1 and the
// loop would skip it. The order of the returned array must match the Beat enum.
const char* const kBeatsLua = R"lua(
local setmetatable, type, error = setmetatable, type, error
local Beat = {}
Beat.__index = Beat

local function new(name)
    return setmetatable({name = name, list = {}, firing = 0, dirty = false}, Beat)
end

function Beat:Add(func, obj)
    if type(func) ~= "function" then error(self.name .. ":Add expects a function", 2) end
    local list = self.list
    list[#list + 1] = {func, obj}
end

function Beat:Remove(func, obj)
    local list = self.list
    for i = 1, #list do
        local e = list[i]
        if not e.removed and e[1] == func and e[2] == obj then
            if self.firing > 0 then
                e.removed, self.dirty = true, true
            else
                table.remove(list, i)
            end
            return true
        end
    end
    return false
end

function Beat:Count()
    local n = 0
    for _, e in ipairs(self.list) do if not e.removed then n = n + 1 end end
    return n
end

function Beat:Clear()
    if self.firing > 0 then
        for _, e in ipairs(self.list) do e.removed = true end
        self.dirty = true
    else
        self.list = {}
    end
end

function Beat:_Compact()
    local kept = {}
    for _, e in ipairs(self.list) do if not e.removed then kept[#kept + 1] = e end end
    self.list, self.dirty = kept, false
end

Beat.__tostring = function(b) return "BeatEvent " .. b.name end

UpdateBeat, LateUpdateBeat, FixedUpdateBeat = new("UpdateBeat"), new("LateUpdateBeat"),
    new("FixedUpdateBeat")
return {UpdateBeat, LateUpdateBeat, FixedUpdateBeat}
)lua";

// The beat index must be absolute, because the pushes here would shift a relative one. A counter
// is used instead of a flag so that a listener can raise the same event again: 0, 1, 2, 1, 0.
void AddFiring(lua_State* L, int beat, int delta) {
    lua_getfield(L, beat, "firing");
    lua_Number firing = lua_tonumber(L, -1) + delta;
    lua_pop(L, 1);
    lua_pushnumber(L, firing);
    lua_setfield(L, beat, "firing");
}

}  // namespace

void LuaLooper::Register() {
    engine::ComponentRegistry::Register<LuaLooper>("LuaLooper");
}

void LuaLooper::OpenBeats(lua_State* L) {
    StackCheck check(L);
    lua_pushlightuserdata(L, &g_beatsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool opened = lua_istable(L, -1);
    lua_pop(L, 1);
    // Running the chunk again would replace the globals with empty events and drop the listeners
    // already added.
    if (opened) return;
    if (luaL_loadbuffer(L, kBeatsLua, std::char_traits<char>::length(kBeatsLua), "=Beats") != 0) {
        // The text is copied before the pop, after which Lua may collect the string.
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw LuaError(message);
    }
    ProtectedCall(L, 0, 1);
    lua_pushlightuserdata(L, &g_beatsKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void LuaLooper::SetState(lua_State* L) {
    // Keeping the token instead of the bare pointer lets State() notice a closed VM; a null L
    // detaches the looper.
    m_token = L ? LuaState::TokenOf(L) : nullptr;
}

bool LuaLooper::IsRunning() const {
    return !m_stopped && State() != nullptr;
}

lua_State* LuaLooper::State() const {
    return m_token && m_token->Alive() ? m_token->state : nullptr;
}

engine::Routine LuaLooper::EndOfFrameLoop(LuaLooper* self) {
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        self->EndOfFrame();
    }
}

void LuaLooper::OnEnable() {
    // Enabling again must not start a second loop, which would resume the end-of-frame waits twice
    // a frame.
    if (!m_endOfFrame.IsRunning()) m_endOfFrame = StartRoutine(EndOfFrameLoop(this));
}

void LuaLooper::FixedUpdate() {
    lua_State* L = m_stopped ? nullptr : State();
    if (!L) return;
    CoroutineWaits* waits = CoroutineWaits::From(L);
    if (waits) waits->BeginFixedStep();
    Fire(kFixedUpdate, engine::Time::FixedDeltaTime());
    // The state is asked for again because listeners have run since the first test.
    if (waits && State()) waits->ResumeFixedStep();
}

void LuaLooper::Update() {
    lua_State* L = m_stopped ? nullptr : State();
    if (!L) return;
    Fire(kUpdate, engine::Time::DeltaTime());
    if (!State()) return;
    if (CoroutineWaits* waits = CoroutineWaits::From(L)) waits->ResumeFrame();
}

void LuaLooper::LateUpdate() {
    if (!m_stopped && State()) Fire(kLateUpdate, engine::Time::DeltaTime());
}

void LuaLooper::EndOfFrame() {
    // This is called from the routine and not by an engine callback, so the enabled state has to
    // be tested here.
    lua_State* L = m_stopped || !IsActiveAndEnabled() ? nullptr : State();
    if (!L) return;
    if (CoroutineWaits* waits = CoroutineWaits::From(L)) waits->ResumeEndOfFrame();
}

void LuaLooper::Fire(Beat beat, float deltaTime) {
    lua_State* L = State();
    StackCheck check(L);
    lua_pushlightuserdata(L, &g_beatsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_rawgeti(L, -1, beat);
    lua_remove(L, -2);
    int event = lua_gettop(L);
    lua_getfield(L, event, "list");
    int list = lua_gettop(L);
    // The count is taken once, so listeners appended during the raise lie beyond it and wait for
    // the next one.
    int count = static_cast<int>(lua_objlen(L, list));
    if (count == 0) {
        lua_settop(L, event - 1);
        return;
    }
    AddFiring(L, event, 1);
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, list, i);
        int entry = lua_gettop(L);
        // The mark is read just before the call, so a listener removed by an earlier one in this
        // raise is skipped.
        lua_getfield(L, entry, "removed");
        bool removed = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (!removed && lua_istable(L, entry)) {
            lua_rawgeti(L, entry, 1);
            lua_rawgeti(L, entry, 2);
            int nargs = 2;
            // Without an obj the call is func(dt); otherwise obj goes first, so a method gets it
            // as self. Only nil is dropped: false is still passed.
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                nargs = 1;
            }
            lua_pushnumber(L, deltaTime);
            try {
                ProtectedCall(L, nargs, 0);
            } catch (const LuaError& e) {
                engine::Log::Write(engine::LogType::Exception, e.Message(), e.Traceback());
            }
        }
        lua_settop(L, list);
    }
    AddFiring(L, event, -1);
    lua_getfield(L, event, "firing");
    bool idle = lua_tonumber(L, -1) <= 0;
    lua_getfield(L, event, "dirty");
    bool dirty = lua_toboolean(L, -1);
    lua_pop(L, 2);
    // In nested raises only the outermost one sees the counter back at 0 and compacts; doing it
    // sooner would swap the list under an outer loop.
    if (idle && dirty) {
        lua_getfield(L, event, "_Compact");
        lua_pushvalue(L, event);
        try {
            ProtectedCall(L, 1, 0);
        } catch (const LuaError& e) {
            engine::Log::Write(engine::LogType::Exception, e.Message(), e.Traceback());
        }
    }
    lua_settop(L, event - 1);
}

}  // namespace kiln::lua
