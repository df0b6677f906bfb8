// Lua registration of the resource facade (class "Core.Utilities.Resourcer"): the gets of
// texts, bytes and scripts, the instance gets, the pool, recycles, clears and the statics the
// scripts read and set.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assets/Resourcer.h"
#include "engine/AnimationClip.h"
#include "engine/AnimatorController.h"
#include "engine/AudioClip.h"
#include "engine/Material.h"
#include "engine/ObjectTemplate.h"
#include "engine/SceneObject.h"
#include "engine/Shader.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineStacks.h"

namespace {

// Texts and byte arrays reach Lua as strings; a missing one as nil.
kiln::lua::Value TextOrNil(const std::optional<std::string>& text) {
    if (!text) return kiln::lua::Nil{};
    return *text;
}

kiln::lua::Value BytesOrNil(const std::optional<std::vector<uint8_t>>& bytes) {
    if (!bytes) return kiln::lua::Nil{};
    return std::string(bytes->begin(), bytes->end());
}

// A Lua function handed to the shell as a callback; a closed VM silences it.
template <class... A>
std::function<void(A...)> Callback(const kiln::lua::Delegate<void(A...)>& fn) {
    if (!fn.IsAlive()) return nullptr;
    return [fn](A... args) {
        if (fn.IsAlive()) fn(args...);
    };
}

// A text-to-text map as a Lua table (copied both ways).
struct TextMap {
    std::map<std::string, std::string> entries;
};

// The instance map as a Lua table keyed by the instances.
struct InstanceMap {
    std::vector<std::pair<kiln::engine::Object*, std::string>> entries;
};

// The Lua function the scripts put in place of the skill-effect hook, kept to read it back.
kiln::lua::Delegate<void(kiln::engine::SceneObject*)>& ScriptEffectHook() {
    static kiln::lua::Delegate<void(kiln::engine::SceneObject*)> hook;
    return hook;
}

}  // namespace

namespace kiln::lua {

template <>
struct Stack<TextMap> {
    static ParamType Param() { return {ParamKind::Table, -1, nullptr, "table"}; }
    static bool Is(lua_State* L, int i) {
        return lua_type(L, i) == LUA_TTABLE || lua_isnoneornil(L, i);
    }
    // Keys and values that are texts or numbers are taken; nil gives an empty map.
    static TextMap Get(lua_State* L, int i) {
        TextMap out;
        if (lua_type(L, i) != LUA_TTABLE) return out;
        i = i < 0 ? lua_gettop(L) + i + 1 : i;
        lua_pushnil(L);
        while (lua_next(L, i) != 0) {
            const int kt = lua_type(L, -2), vt = lua_type(L, -1);
            if ((kt == LUA_TSTRING || kt == LUA_TNUMBER) &&
                (vt == LUA_TSTRING || vt == LUA_TNUMBER)) {
                // Copies are converted, so lua_next's key stays a number where it was one.
                lua_pushvalue(L, -2);
                lua_pushvalue(L, -2);
                size_t klen = 0, vlen = 0;
                const char* k = lua_tolstring(L, -2, &klen);
                const char* v = lua_tolstring(L, -1, &vlen);
                out.entries[std::string(k, klen)] = std::string(v, vlen);
                lua_pop(L, 2);
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const TextMap& m) {
        lua_createtable(L, 0, static_cast<int>(m.entries.size()));
        for (const auto& [k, v] : m.entries) {
            Stack<std::string>::Push(L, k);
            Stack<std::string>::Push(L, v);
            lua_rawset(L, -3);
        }
    }
};

template <>
struct Stack<InstanceMap> {
    static ParamType Param() { return {ParamKind::Table, -1, nullptr, "table"}; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static void Push(lua_State* L, const InstanceMap& m) {
        lua_createtable(L, 0, static_cast<int>(m.entries.size()));
        for (const auto& [o, path] : m.entries) {
            Stack<kiln::engine::Object*>::Push(L, o);
            Stack<std::string>::Push(L, path);
            lua_rawset(L, -3);
        }
    }
};

}  // namespace kiln::lua

void ShellLua::RegisterResourcerLua(kiln::lua::Registry& registry) {
    using Core::Utilities::Resourcer;
    using S = const std::string&;
    using V3 = kiln::engine::Vector3;
    using Q = kiln::engine::Quaternion;
    using kiln::engine::Object;
    using kiln::engine::ObjectTemplate;
    using kiln::engine::SceneObject;
    using kiln::engine::Transform;
    using ObjectFn = kiln::lua::Delegate<void(SceneObject*)>;
    using TemplateFn = kiln::lua::Delegate<void(ObjectTemplate*)>;
    using ClipFn = kiln::lua::Delegate<void(kiln::engine::AnimationClip*)>;
    kiln::lua::Class<Resourcer>(registry, "Core.Utilities.Resourcer")
        .ctor<>()
        .func("GetPrefab", &Resourcer::GetPrefab)
        .func("GetTexture", &Resourcer::GetTexture)
        .func(
            "GetText", +[](S type, S name) { return TextOrNil(Resourcer::GetText(type, name)); })
        .func(
            "GetBytes", +[](S type, S name) { return BytesOrNil(Resourcer::GetBytes(type, name)); })
        .func("GetMaterial", &Resourcer::GetMaterial)
        .func("GetController", &Resourcer::GetController)
        .func("GetAudioClip", &Resourcer::GetAudioClip)
        .func("GetAnim", &Resourcer::GetAnim)
        .func(
            "GetLua", +[](S abPath, S name) { return BytesOrNil(Resourcer::GetLua(abPath, name)); })
        .func("ClearLuaBytes", &Resourcer::ClearLuaBytes)
        .func("WarmupShader", &Resourcer::WarmupShader)
        .func("GetShader", &Resourcer::GetShader)
        .func("encode", &Resourcer::encode)
        .func("decode", &Resourcer::decode)
        .func("Get", static_cast<SceneObject* (*)(S, S)>(&Resourcer::Get))
        .func("Get", static_cast<SceneObject* (*)(S, S, const V3&, const Q&)>(&Resourcer::Get))
        .func("Get", static_cast<SceneObject* (*)(S, S, Transform*)>(&Resourcer::Get))
        .func(
            "Get",
            +[](S type, S name, Transform* parent, const V3& localPosition,
                const Q& localRotation) {
                return Resourcer::Get(type, name, parent, localPosition, localRotation);
            })
        .func("Get",
              static_cast<SceneObject* (*)(S, S, Transform*, const V3&, const Q&, const V3&)>(
                  &Resourcer::Get))
        .func("GetPure", &Resourcer::GetPure)
        .func("_Reuse", &Resourcer::_Reuse)
        .func(
            "GetAsync",
            +[](S type, S name, ObjectFn onComplete) {
                Resourcer::ObjectCallback cb;
                if (onComplete.IsAlive())
                    cb = [onComplete](SceneObject* go) {
                        if (onComplete.IsAlive()) onComplete(go);
                    };
                return Resourcer::GetAsync(type, name, std::move(cb));
            })
        .func(
            "GetAsync",
            +[](S type, S name, Transform* parent, ObjectFn onComplete) {
                Resourcer::ObjectCallback cb;
                if (onComplete.IsAlive())
                    cb = [onComplete](SceneObject* go) {
                        if (onComplete.IsAlive()) onComplete(go);
                    };
                return Resourcer::GetAsync(type, name, parent, std::move(cb));
            })
        .func(
            "GetAsync",
            +[](S type, S name, Transform* parent, ObjectFn onComplete, const V3& localPosition,
                const Q& localRotation, const V3& localScale) {
                return Resourcer::GetAsync(type, name, parent, Callback(onComplete), localPosition,
                                           localRotation, localScale);
            })
        .func(
            "_ReuseAsync",
            +[](S type, S name, ObjectFn onComplete, Transform* parent,
                const kiln::engine::Vector3& localPosition,
                const kiln::engine::Quaternion& localRotation,
                const kiln::engine::Vector3& localScale) {
                return Resourcer::_ReuseAsync(type, name, Callback(onComplete), parent,
                                              localPosition, localRotation, localScale);
            })
        .func(
            "GetPrefabAsync",
            +[](S type, S name, TemplateFn onComplete) {
                return Resourcer::GetPrefabAsync(type, name, Callback(onComplete));
            })
        .func(
            "GetPrefabAsync",
            +[](S type, S name, TemplateFn onComplete, int32_t uid) {
                return Resourcer::GetPrefabAsync(type, name, Callback(onComplete), uid);
            })
        .func(
            "GetAnimAsync",
            +[](S type, S name, S animDir, ClipFn cb) {
                Resourcer::GetAnimAsync(type, name, animDir, Callback(cb));
            })
        .func("GetUID", &Resourcer::GetUID)
        .func("Instantiate", &Resourcer::Instantiate)
        .func(
            "Recycle", +[](Object* go) { Resourcer::Recycle(go); })
        .func(
            "Recycle", +[](Object* go, bool canPool) { Resourcer::Recycle(go, canPool); })
        .func(
            "Recycle", +[](Object* go, bool canPool,
                           bool destroy) { Resourcer::Recycle(go, canPool, destroy); })
        .func("Recycle", static_cast<void (*)(S)>(&Resourcer::Recycle))
        .func("Recycle", static_cast<void (*)(S, int32_t)>(&Resourcer::Recycle))
        .func("Recycle", static_cast<void (*)(S, bool)>(&Resourcer::Recycle))
        .func(
            "RecycleDelay", +[](Object* go, float delay) { Resourcer::RecycleDelay(go, delay); })
        .func(
            "RecycleDelay", +[](Object* go, float delay,
                                bool canPool) { Resourcer::RecycleDelay(go, delay, canPool); })
        .func("timerHandler", &Resourcer::timerHandler)
        .func("AddAssetRef", &Resourcer::AddAssetRef)
        .func("RemoveAssetRef", &Resourcer::RemoveAssetRef)
        .func("AddToPool", &Resourcer::AddToPool)
        .func("GetForPool", &Resourcer::GetForPool)
        .func(
            "Clone", +[](ObjectTemplate* prefab) { return Resourcer::Clone(prefab); })
        .func(
            "Clone", +[](ObjectTemplate* prefab,
                         Transform* parent) { return Resourcer::Clone(prefab, parent); })
        .func(
            "Clone",
            +[](ObjectTemplate* prefab, const V3& position, const Q& rotation) {
                return Resourcer::Clone(prefab, position, rotation);
            })
        .func(
            "Clone",
            +[](ObjectTemplate* prefab, Transform* parent, const V3& localPosition,
                const Q& localRotation) {
                return Resourcer::Clone(prefab, parent, localPosition, localRotation);
            })
        .func(
            "Clone",
            +[](ObjectTemplate* prefab, Transform* parent, const V3& localPosition,
                const Q& localRotation, const V3& localScale) {
                return Resourcer::Clone(prefab, parent, localPosition, localRotation, localScale);
            })
        .func("ClearCache", static_cast<void (*)(int32_t)>(&Resourcer::ClearCache))
        .func("ClearCache", static_cast<void (*)(S)>(&Resourcer::ClearCache))
        .func("ClearCacheAll", &Resourcer::ClearCacheAll)
        .func("ClearQueueLoad", &Resourcer::ClearQueueLoad)
        .func("ClearQueueInstance", &Resourcer::ClearQueueInstance)
        .func("ClearAsset", &Resourcer::ClearAsset)
        .func("RemoveAsync", &Resourcer::RemoveAsync)
        .func("Step", &Resourcer::Step)
        .func("Clear", &Resourcer::Clear)
        .prop(
            "pathFormat", +[] { return std::string(Resourcer::pathFormat); })
        .prop(
            "pathFormatAim", +[] { return std::string(Resourcer::pathFormatAim); })
        .prop("frameDelay", &Resourcer::frameDelay, &Resourcer::SetFrameDelay)
        .var("maxNum", &Resourcer::maxNum)
        .var("clearCacheTime", &Resourcer::clearCacheTime)
        .var("checkCacheFrame", &Resourcer::checkCacheFrame)
        .var("_checkCacheFrameCount", &Resourcer::_checkCacheFrameCount)
        .var("useQueueLoad", &Resourcer::useQueueLoad)
        .var("loadingMax", &Resourcer::loadingMax)
        .var("loadFrameDelay", &Resourcer::loadFrameDelay)
        .var("loadCount", &Resourcer::loadCount)
        .var("_uid", &Resourcer::_uid)
        .var("instancesFrameDelay", &Resourcer::instancesFrameDelay)
        .var("instancesCount", &Resourcer::instancesCount)
        .var("delayRate", &Resourcer::delayRate)
        // Maps and lists reach Lua as tables copied from the shell's state. aimDirMap is taken
        // back whole when a table is assigned. The pool lists and the instance map are read
        // only: they index one another, and a script's copy written back could break that.
        .prop(
            "aimDirMap", +[] { return TextMap{Resourcer::aimDirMap}; },
            +[](TextMap m) { Resourcer::aimDirMap = std::move(m.entries); })
        .prop(
            "_poolerKey", +[] { return Resourcer::PoolKeys(); })
        .prop(
            "_pooler", +[] { return Resourcer::PoolerSnapshot(); })
        .prop(
            "_cacheUseTimes", +[] { return Resourcer::CacheUseTimes(); })
        .prop(
            "_assets", +[] { return InstanceMap{Resourcer::AssetMapSnapshot()}; })
        .prop("_gameObjectPool", &Resourcer::PoolRoot, &Resourcer::SetPoolRoot)
        // The skill-effect hook: reads back the Lua function a script put there (nil while
        // the shell's own hook is in place or after a script cleared it).
        .prop(
            "_effectLoadCompleteDel", +[] { return ScriptEffectHook(); },
            +[](ObjectFn hook) {
                ScriptEffectHook() = hook;
                if (!hook.IsAlive()) {
                    Resourcer::_effectLoadCompleteDel = nullptr;
                    return;
                }
                // After a restart closed the script's VM, the shell's own hook serves again.
                Resourcer::_effectLoadCompleteDel = [hook](SceneObject* go) {
                    if (hook.IsAlive())
                        hook(go);
                    else
                        Resourcer::EffectLoadComplete(go);
                };
            });
}
