// Lua registration of the update state machine (class "Core.VersionMgr") and of the build
// configuration it reads ("Assets.Scripts.Help.GameBuildConfig"). CreateFromCache gives an
// engine "AssetBundle", whose table the engine bindings add.
#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

#include "engine/AssetBundle.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineStacks.h"
#include "update/GameBuildConfig.h"
#include "update/UpdateLua.h"
#include "update/VersionMgr.h"

namespace {

using Assets::Scripts::Help::GameBuildConfig;
using Core::VersionMgr;
using kiln::lua::Variable;

// A script function stored in one of the machine's callbacks. It stays recognisable inside the
// std::function, so reading the variable back gives the script its function again.
template <class Sig>
struct LuaCallback;
// The primary template is only declared, so a callback signature that does not return void fails
// to compile. Fn drops const and references from the parameters: void(ErrorType, const
// std::string&) gives a Delegate<void(ErrorType, std::string)>, while operator() keeps the
// original parameter types and so still fits the std::function of the machine's field.
template <class... A>
struct LuaCallback<void(A...)> {
    using Fn = kiln::lua::Delegate<void(std::remove_cvref_t<A>...)>;
    // Public because the variable's getter takes the delegate out of the stored callable and
    // pushes it back to the script.
    Fn fn;
    void operator()(A... args) const {
        // Liveness is tested at every call, not only when the callback is stored, because the
        // delegate can die while the machine still holds it. The call then does nothing.
        if (fn.IsAlive()) fn(args...);
    }
};

// Sig cannot be deduced from a nested type such as LuaCallback<Sig>::Fn, so every caller spells
// the signature out. Both the callback variables and the methods that take callbacks convert
// through here, which keeps the stored callable of one known type.
template <class Sig>
std::function<Sig> CallbackOf(const typename LuaCallback<Sig>::Fn& fn) {
    // A dead delegate becomes an empty std::function instead of a wrapper around nothing. A
    // wrapper would make the field test as set, and code that checks the callback before calling
    // it would take the wrong branch.
    if (!fn.IsAlive()) return nullptr;
    // The target must be exactly LuaCallback<Sig>. The getter finds it by that type, so wrapping
    // it once more, in a lambda for instance, would make reading the variable give nil.
    return LuaCallback<Sig>{fn};
}

// A callback field as a variable: assigning a Lua function (or a delegate) stores it, nil
// clears it; reading gives the Lua function stored, nil for none or for a shell callback.
template <class Sig>
void AddCallback(kiln::lua::Class<VersionMgr>& cls, const std::string& name,
                 std::function<Sig> VersionMgr::*field) {
    using Fn = typename LuaCallback<Sig>::Fn;
    using Field = std::function<Sig> VersionMgr::*;
    kiln::lua::ClassInfo& info = cls.Info();
    kiln::lua::MemberInfo& m = info.Member(name, kiln::lua::MemberKind::Field, false);
    m.kind = kiln::lua::MemberKind::Field;
    m.isStatic = false;
    // The member entry owns the Variable; the reference taken next stays valid only as long as
    // this pointer is not replaced.
    m.variable = std::make_unique<Variable>();
    Variable& v = *m.variable;
    v.name = name;
    v.fullName = info.fullName + "." + name;
    v.kind = kiln::lua::MemberKind::Field;
    v.isStatic = false;
    // The accessors receive the object as void* and cast it straight to VersionMgr, so the owner
    // id has to name that same type.
    v.ownerId = kiln::lua::TypeId<VersionMgr>();
    // The declared type is the delegate, not the std::function, since the delegate is what the
    // setter reads from the Lua stack.
    v.type = kiln::lua::Stack<Fn>::Param();
    // The accessors capture nothing, so the pointer to member travels inside the Variable itself.
    // It must be read back as the same type it was stored as, which is why both accessors load it
    // as Field.
    Variable::StoreIn(v.getTarget, field);
    v.get = [](lua_State* L, const Variable& self, void* object) {
        const auto& callback =
            static_cast<VersionMgr*>(object)->*Variable::LoadFrom<Field>(self.getTarget);
        // target gives null both for an empty std::function and for one that holds some other
        // callable, so one test covers "no callback" and "callback set from C++". The template
        // keyword is needed because the callback's type depends on Sig.
        if (const auto* lua = callback.template target<LuaCallback<Sig>>())
            kiln::lua::Stack<Fn>::Push(L, lua->fn);
        else
            lua_pushnil(L);
    };
    // Assignment replaces the whole std::function. For nil, the delegate that is read is not
    // alive, CallbackOf answers nullptr, and the field ends up empty.
    v.set = [](lua_State* L, const Variable& self, void* object, int value) {
        static_cast<VersionMgr*>(object)->*Variable::LoadFrom<Field>(self.getTarget) =
            CallbackOf<Sig>(kiln::lua::Stack<Fn>::Get(L, value));
    };
}

// A read-only instance variable of a flag the machine's threads share.
void AddPreDownLoad(kiln::lua::Class<VersionMgr>& cls) {
    // This is written out by hand because the field is a std::atomic<bool>, which cannot be copied
    // like a plain bool. No setter is assigned, and that is what keeps scripts from writing the
    // flag. The getter names the field directly, so no pointer to member is stored.
    kiln::lua::ClassInfo& info = cls.Info();
    kiln::lua::MemberInfo& m = info.Member("_preDownLoad", kiln::lua::MemberKind::Field, false);
    m.kind = kiln::lua::MemberKind::Field;
    m.isStatic = false;
    m.variable = std::make_unique<Variable>();
    Variable& v = *m.variable;
    v.name = "_preDownLoad";
    v.fullName = info.fullName + "._preDownLoad";
    v.kind = kiln::lua::MemberKind::Field;
    v.isStatic = false;
    v.ownerId = kiln::lua::TypeId<VersionMgr>();
    v.type = kiln::lua::Stack<bool>::Param();
    // The value is a snapshot: another thread may change the flag right after the load, so a
    // script that waits for it has to read the variable again.
    v.get = [](lua_State* L, const Variable&, void* object) {
        lua_pushboolean(L, static_cast<VersionMgr*>(object)->_preDownLoad.load() ? 1 : 0);
    };
}

// The build configuration the machine read ("gbc"): reading gives a copy of it, or nil while
// none was read; assigning a configuration stores a copy, nil forgets it (the next Init reads
// it again).
void AddBuildConfig(kiln::lua::Class<VersionMgr>& cls) {
    kiln::lua::ClassInfo& info = cls.Info();
    kiln::lua::MemberInfo& m = info.Member("gbc", kiln::lua::MemberKind::Field, false);
    m.kind = kiln::lua::MemberKind::Field;
    m.isStatic = false;
    m.variable = std::make_unique<Variable>();
    Variable& v = *m.variable;
    v.name = "gbc";
    v.fullName = info.fullName + ".gbc";
    v.kind = kiln::lua::MemberKind::Field;
    v.isStatic = false;
    v.ownerId = kiln::lua::TypeId<VersionMgr>();
    // The pointer form is declared because the setter reads a pointer, where null can stand for
    // "no configuration"; a plain value could not express that.
    v.type = kiln::lua::Stack<GameBuildConfig*>::Param();
    // Since the script gets a copy, changing a field of the result, as in mgr.gbc.is_obb = true,
    // leaves the machine's configuration as it was. A script has to change its copy and assign it
    // back to gbc.
    v.get = [](lua_State* L, const Variable&, void* object) {
        const auto& gbc = static_cast<VersionMgr*>(object)->gbc;
        if (gbc)
            kiln::lua::Stack<GameBuildConfig>::Push(L, *gbc);
        else
            lua_pushnil(L);
    };
    v.set = [](lua_State* L, const Variable&, void* object, int value) {
        auto& gbc = static_cast<VersionMgr*>(object)->gbc;
        // The configuration is copied into the optional, so the machine does not depend on how
        // long the script's object lives.
        if (const GameBuildConfig* given = kiln::lua::Stack<GameBuildConfig*>::Get(L, value))
            gbc = *given;
        else
            gbc.reset();
    };
}

// The constructor is registered along with the fields so that a script can build a configuration
// itself and assign it to gbc.
void RegisterGameBuildConfig(kiln::lua::Registry& registry) {
    // The guard is separate from the one for VersionMgr, so a registry that already knows this
    // type keeps its entry even when VersionMgr is still to be registered.
    if (registry.ByType(typeid(GameBuildConfig))) return;
    kiln::lua::Class<GameBuildConfig>(registry, "Assets.Scripts.Help.GameBuildConfig")
        .ctor<>()
        .var("is_obb", &GameBuildConfig::is_obb)
        .var("is_aab", &GameBuildConfig::is_aab)
        .var("is_use_new_api", &GameBuildConfig::is_use_new_api)
        .var("compress_mode", &GameBuildConfig::compress_mode);
}

// VersionMgr.GetLoadedRecord(): the loaded-packs record as a table of name -> value.
int GetLoadedRecord(lua_State* L) {
    // Written against the raw Lua stack, because the std::map has to become a table.
    const auto record = VersionMgr::GetLoadedRecord();
    // Room is reserved for the named entries and none for an array part. An empty record still
    // gives an empty table, not nil, so scripts can iterate over it without a check.
    lua_createtable(L, 0, static_cast<int>(record.size()));
    for (const auto& [key, value] : record) {
        // The length is passed explicitly, so a name or value with a zero byte inside arrives
        // whole.
        lua_pushlstring(L, key.data(), key.size());
        lua_pushlstring(L, value.data(), value.size());
        // At this point the value is at -1, the key at -2 and the table at -3. rawset pops key and
        // value, which leaves the table on top for the next round and, after the last one, as the
        // result.
        lua_rawset(L, -3);
    }
    // One result, the table.
    return 1;
}

}  // namespace

namespace Core {

void UpdateLua::RegisterVersionMgrLua(kiln::lua::Registry& registry) {
    using V = VersionMgr;
    using State = V::UpdateState;
    using CompleteFn = LuaCallback<void()>::Fn;
    using ProcessFn = LuaCallback<void(std::int32_t, std::int32_t)>::Fn;
    using StateFn = LuaCallback<void(State)>::Fn;
    using ErrorFn = LuaCallback<void(V::ErrorType, const std::string&)>::Fn;
    using BoolFn = LuaCallback<void(bool)>::Fn;
    using SplitFn = LuaCallback<void(std::int32_t)>::Fn;

    // A second call on the same registry returns before anything is added, so members are not
    // registered twice.
    if (registry.ByType(typeid(V))) return;
    // Registered first, so that the type of the gbc variable is already known when AddBuildConfig
    // adds it below.
    RegisterGameBuildConfig(registry);
    kiln::lua::Class<V> cls(registry, "Core.VersionMgr");
    // Methods whose types convert directly are given by address; lambdas stand in where delegates,
    // optionals or free-typed values need translating. The casts on sourcesUpdateURL,
    // versionFileURL and state pick the getter or the setter out of two overloads with the same
    // name. A prop given only a getter, such as localUpdateVer, offers scripts no way to write it.
    cls.ctor<>()
        // The machine.
        .func("Init", &V::Init)
        .func(
            "StartUpdate",
            +[](V& self, CompleteFn complete, ProcessFn process, StateFn state, ErrorFn error,
                bool useUpdate, BoolFn checkedUpdate, BoolFn appUpdate) {
                // The arguments keep the order of the C++ method. A callback the script leaves nil
                // reaches the machine as an empty std::function.
                self.StartUpdate(CallbackOf<void()>(complete),
                                 CallbackOf<void(std::int32_t, std::int32_t)>(process),
                                 CallbackOf<void(State)>(state),
                                 CallbackOf<void(V::ErrorType, const std::string&)>(error),
                                 useUpdate, CallbackOf<void(bool)>(checkedUpdate),
                                 CallbackOf<void(bool)>(appUpdate));
            })
        .func("Step", &V::Step)
        .func("Clear", &V::Clear)
        .func("InitGameBuildConfig", &V::InitGameBuildConfig)
        .func("InitSDK", &V::InitSDK)
        .func("GetSDKValueByKey", &V::GetSDKValueByKey)
        // Status query and version check.
        .func("_CheckServerDeliverState", &V::_CheckServerDeliverState)
        .func("GetDeliverState", &V::GetDeliverState)
        .func("GetRandomString", &V::GetRandomString)
        .func("CheckUpdate", &V::CheckUpdate)
        .func("GetUpdateTotal", &V::GetUpdateTotal)
        .func("GetVersionTime", &V::GetVersionTime)
        // Patch chain and shown versions.
        .func("UpdateNextVersion", &V::UpdateNextVersion)
        .func("GetShowVersion", &V::GetShowVersion)
        .func("SaveShowVersion", &V::SaveShowVersion)
        .func("GetShowNewVersion", &V::GetShowNewVersion)
        .func("HasUpdate", &V::HasUpdate)
        .func("CreateFromCache", &V::CreateFromCache)
        .func(
            "GetUpdateAssetsPath",
            +[](V& self, const std::string& subPath) -> kiln::lua::Value {
                // An absent path becomes nil, so a script can tell "no updated file" from a path
                // by a plain truth test.
                if (auto path = self.GetUpdateAssetsPath(subPath)) return *path;
                return kiln::lua::Nil{};
            })
        .func("DeleteCache", &V::DeleteCache)
        // Loaded-packs record and split packs.
        .func("SetLoadedRecord", &V::SetLoadedRecord)
        .func("GetLoadedRecord", &GetLoadedRecord)
        .func("InitAppSplitLoaded", &V::InitAppSplitLoaded)
        .func("StartLoadSplit", &V::StartLoadSplit)
        .func(
            "AppSplitError",
            +[](V& self, kiln::lua::Value text) {
                // Only a value held as a string counts as error text; nil and values of other
                // types are passed on as no text.
                if (const auto* s = std::get_if<std::string>(&text))
                    self.AppSplitError(*s);
                else
                    self.AppSplitError(std::nullopt);
            })
        .func("SetProgressPercent", &V::SetProgressPercent)
        .func(
            "AppSplitLoad",
            +[](V& self, CompleteFn complete, SplitFn split, ProcessFn process, StateFn state,
                ErrorFn error, std::int32_t readSleep, bool force, std::int32_t maxNumC,
                std::int32_t buffSizeC) {
                // The order differs from StartUpdate: the split callback comes second, before the
                // progress callback.
                self.AppSplitLoad(CallbackOf<void()>(complete),
                                  CallbackOf<void(std::int32_t)>(split),
                                  CallbackOf<void(std::int32_t, std::int32_t)>(process),
                                  CallbackOf<void(State)>(state),
                                  CallbackOf<void(V::ErrorType, const std::string&)>(error),
                                  readSleep, force, maxNumC, buffSizeC);
            })
        .func("AppSplitLoadPuase", &V::AppSplitLoadPuase)
        .func("startAppSplitDecode", &V::startAppSplitDecode)
        .func("AppSplitLoaded", &V::AppSplitLoaded)
        .func("IsSpiltLoaded", &V::IsSpiltLoaded)
        .func("IsSceneLoaded", &V::IsSceneLoaded)
        .func("AddSceneSpilt", &V::AddSceneSpilt)
        .func("SaveSceneSpilt", &V::SaveSceneSpilt)
        .func("GetSplitCompleteNum", &V::GetSplitCompleteNum)
        .func("SetCurSplit", &V::SetCurSplit)
        .func("GetCurSplit", &V::GetCurSplit)
        .func("DeleteAppSplitFlg", &V::DeleteAppSplitFlg)
        // First run.
        .func("CheckAppDecode", &V::CheckAppDecode)
        .func("StartDecodeApp", &V::StartDecodeApp)
        .func("ClearCache", &V::ClearCache)
        .func("InAppSource", &V::InAppSource)
        .func("GetSplitNumByName", &V::GetSplitNumByName)
        // Installed files and preload.
        .func("InitAppFilesSplitList", &V::InitAppFilesSplitList)
        .func("LoadPreload", &V::LoadPreload)
        // Variables.
        .prop("instance", &V::instance)
        .var("curSplit", &V::curSplit)
        .var("curReadSleep", &V::curReadSleep)
        .var("errorCount", &V::errorCount)
        .var("SPLIT_NUM", &V::SPLIT_NUM)
        .var("isForceLoadSet", &V::isForceLoadSet)
        .var("LOCAL_SHOW_VERSION_KEY", &V::LOCAL_SHOW_VERSION_KEY)
        .var("LOCAL_APP_DECODE_FLG", &V::LOCAL_APP_DECODE_FLG)
        .var("LOCAL_APP_SPLIT_FLG", &V::LOCAL_APP_SPLIT_FLG)
        .var("LOCAL_APP_SPLIT_SCENE_FLG", &V::LOCAL_APP_SPLIT_SCENE_FLG)
        .var("IsReadStreaming", &V::IsReadStreaming)
        .var("serverHotUpdate", &V::serverHotUpdate)
        .var("_currentShowVersion", &V::_currentShowVersion)
        .prop("sourcesUpdateURL", static_cast<const std::string& (*)()>(&V::sourcesUpdateURL),
              static_cast<void (*)(const std::string&)>(&V::sourcesUpdateURL))
        .prop("versionFileURL", static_cast<const std::string& (*)()>(&V::versionFileURL),
              static_cast<void (*)(const std::string&)>(&V::versionFileURL))
        .prop("localUpdateVer", &V::localUpdateVer)
        .prop("localVersionPath", &V::localVersionPath)
        .prop("appUpdateURL", &V::appUpdateURL)
        .prop("state", static_cast<State (V::*)() const>(&V::state),
              static_cast<void (V::*)(State)>(&V::state));
    // The callback fields follow the chain because they need the accessors of AddCallback, which
    // hand a stored Lua function back on reading. Each signature must match its field's
    // std::function exactly, or the pointer to member does not convert.
    AddCallback<void(State)>(cls, "onState", &V::onState);
    AddCallback<void(std::int32_t, std::int32_t)>(cls, "onProcess", &V::onProcess);
    AddCallback<void(std::int32_t)>(cls, "onSplitComplete", &V::onSplitComplete);
    AddCallback<void()>(cls, "onComplete", &V::onComplete);
    AddCallback<void(V::ErrorType, const std::string&)>(cls, "onError", &V::onError);
    AddCallback<void(bool)>(cls, "onCheckedUpdate", &V::onCheckedUpdate);
    AddCallback<void(bool)>(cls, "onAppUpdate", &V::onAppUpdate);
    // Neither StartUpdate nor AppSplitLoad takes this callback, so this variable is how scripts
    // set it.
    AddCallback<void()>(cls, "preLoaded", &V::preLoaded);
    AddPreDownLoad(cls);
    AddBuildConfig(cls);
}

}  // namespace Core
