// Lua registration of the resource facade (class "Core.Utilities.Resourcer"): the gets of
// texts, bytes and scripts, the instance gets, recycles, clears and the statics the scripts set.
// Overloads that take positions and rotations wait for the engine's value types in Lua.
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

}  // namespace

void ShellLua::RegisterResourcerLua(kiln::lua::Registry& registry) {
    using Core::Utilities::Resourcer;
    using S = const std::string&;
    using kiln::engine::Object;
    using kiln::engine::ObjectTemplate;
    using kiln::engine::SceneObject;
    using kiln::engine::Transform;
    using ObjectFn = kiln::lua::Delegate<void(SceneObject*)>;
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
        .func("Get", static_cast<SceneObject* (*)(S, S, Transform*)>(&Resourcer::Get))
        .func("GetPure", &Resourcer::GetPure)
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
        .func(
            "Clone", +[](ObjectTemplate* prefab) { return Resourcer::Clone(prefab); })
        .func(
            "Clone", +[](ObjectTemplate* prefab,
                         Transform* parent) { return Resourcer::Clone(prefab, parent); })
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
        .var("delayRate", &Resourcer::delayRate);
}
