// Lua table "Core.Utilities.UIUtil" (functions only). Each operation that takes a parent has a
// scene-object form and a component form; the binding picks the form by the arguments.
#include <stdexcept>

#include "engine/SceneObject.h"
#include "engine/Texture2D.h"
#include "luabridge/LuaPanel.h"
#include "luavm/Lua.h"
#include "presentation/ui/UIUtil.h"
#include "uikit/UICamera.h"
#include "uikit/UIWidget.h"

namespace Core::Utilities {

namespace {

using kiln::engine::Component;
using kiln::engine::SceneObject;
using kiln::engine::Transform;
using Names = std::vector<std::string>;
using Components = std::vector<Component*>;

// Publishes the static UI helpers to scripts, with most of the work done in choosing which C++
// overload each script call reaches. Every entry is either a small captureless lambda or the
// address of a UIUtil function, and several entries share one script name so that the argument
// types and count decide between them. Lookups given a component first pass through this helper,
// which turns the component into its scene object, and then run the same UIUtil code as the
// scene-object form. No state is kept here; a call goes from the script through the binding
// straight into UIUtil and its result comes back the same way.
SceneObject* Owner(Component* c) {
    // Checked before the member call below, since calling through a null pointer is undefined
    // behaviour. The exception leaves the wrapper before UIUtil is entered, so a null component
    // never turns into a lookup with a null parent. The scene-object forms have no such check and
    // forward their pointer as it came.
    if (c == nullptr) throw std::invalid_argument("UIUtil: the component is null");
    // The search then starts at the object carrying the component, so two components of the same
    // object give identical results for the same names.
    return c->GetSceneObject();
}

}  // namespace

// Only the lookups that start from an object come in both forms; entries such as RecycleUI,
// RestGrid and ChangePosInUIRoot take a scene object alone. Where a name has several C++ overloads
// and is bound directly, as with AddChild or WorldToUI, a static_cast to the exact signature
// selects one, because the bare address would be ambiguous. A changed signature in the header
// therefore has to be repeated in its cast.
void UIUtil::RegisterLua(kiln::lua::Registry& registry) {
    using U = UIUtil;
    // The string is the name scripts use to reach the table, so changing it breaks them even
    // though the C++ still builds. The whole table is one chained expression, and a function
    // missing from the chain, such as SafeArea or ResetCache, is not bound here.
    kiln::lua::Class<UIUtil>(registry, "Core.Utilities.UIUtil")
        .ctor<>()
        // GetChildrenByName
        .func(
            "GetChildrenByName",
            +[](SceneObject* p, std::string c, Names n) { return U::GetChildrenByName(p, c, n); })
        .func(
            "GetChildrenByName", +[](Component* p, std::string c,
                                     Names n) { return U::GetChildrenByName(Owner(p), c, n); })
        .func(
            "GetChildrenByName", +[](SceneObject* p, std::string c, bool d,
                                     Names n) { return U::GetChildrenByName(p, c, d, n); })
        .func(
            "GetChildrenByName", +[](Component* p, std::string c, bool d,
                                     Names n) { return U::GetChildrenByName(Owner(p), c, d, n); })
        .func(
            "GetChildrenByName", +[](SceneObject* p, std::string c, std::string prefix, int lo,
                                     int hi) { return U::GetChildrenByName(p, c, prefix, lo, hi); })
        .func(
            "GetChildrenByName",
            +[](Component* p, std::string c, std::string prefix, int lo, int hi) {
                // A default argument is not part of a function pointer's type, so the short form
                // needs its own wrapper that leaves out the flag and lets C++ fill in deep =
                // false. With prefix "Slot", lo 1 and hi 3 the names looked up are Slot1, Slot2
                // and Slot3, both ends included.
                return U::GetChildrenByName(Owner(p), c, prefix, lo, hi);
            })
        .func(
            "GetChildrenByName",
            +[](SceneObject* p, std::string c, std::string prefix, int lo, int hi, bool d) {
                // Here the flag comes last, after the bounds, while the form taking a list of
                // names expects it before the list. Scripts have to keep to the order of the form
                // they mean, since the arguments select it.
                return U::GetChildrenByName(p, c, prefix, lo, hi, d);
            })
        .func(
            "GetChildrenByName",
            +[](Component* p, std::string c, std::string prefix, int lo, int hi, bool d) {
                // Owner runs while the arguments are evaluated, before the range is looked at.
                // With lo 5 and hi 2 a valid component yields an empty list, but a null one still
                // throws.
                return U::GetChildrenByName(Owner(p), c, prefix, lo, hi, d);
            })
        // GetChildByName
        .func(
            "GetChildByName",
            +[](SceneObject* p, std::string n) { return U::GetChildByName(p, n); })
        .func(
            "GetChildByName",
            +[](Component* p, std::string n) { return U::GetChildByName(Owner(p), n); })
        .func(
            "GetChildByName", +[](SceneObject* p, std::string c,
                                  std::string n) { return U::GetChildByName(p, c, n); })
        .func(
            "GetChildByName", +[](Component* p, std::string c,
                                  std::string n) { return U::GetChildByName(Owner(p), c, n); })
        .func(
            "GetChildByName", +[](SceneObject* p, std::string c, std::string n,
                                  bool d) { return U::GetChildByName(p, c, n, d); })
        .func(
            "GetChildByName", +[](Component* p, std::string c, std::string n,
                                  bool d) { return U::GetChildByName(Owner(p), c, n, d); })
        // Components
        .func(
            "GetComponents", +[](SceneObject* o, std::string c) { return U::GetComponents(o, c); })
        .func(
            "GetComponents",
            +[](Component* o, std::string c) { return U::GetComponents(Owner(o), c); })
        .func(
            "GetComponentsInChildren",
            +[](SceneObject* o, std::string c) { return U::GetComponentsInChildren(o, c); })
        .func(
            "GetComponentsInChildren",
            +[](Component* o, std::string c) { return U::GetComponentsInChildren(Owner(o), c); })
        .func("GetChildInComponents", &U::GetChildInComponents)
        .func(
            "GetComponent", +[](SceneObject* o, std::string c) { return U::GetComponent(o, c); })
        .func(
            "GetComponent",
            +[](Component* o, std::string c) { return U::GetComponent(Owner(o), c); })
        // UI objects and textures
        .func("AddChild", static_cast<void (*)(Transform*, Transform*)>(&U::AddChild))
        .func("AddChild",
              static_cast<void (*)(Transform*, Transform*, int, int, int)>(&U::AddChild))
        .func("GetUIGameObject",
              static_cast<SceneObject* (*)(const std::string&)>(&U::GetUIGameObject))
        .func("GetUIGameObject",
              static_cast<SceneObject* (*)(const std::string&, Transform*)>(&U::GetUIGameObject))
        .func("GetUIGameObject",
              static_cast<SceneObject* (*)(const std::string&, const std::string&, Transform*)>(
                  &U::GetUIGameObject))
        .func("GetTexture", &U::GetTexture)
        .func("RecycleTexture", &U::RecycleTexture)
        .func("GetUI", &U::GetUI)
        .func("RecycleUI", &U::RecycleUI)
        .func("RemoveAllChildren", &U::RemoveAllChildren)
        // Coordinates and screen
        .func("WorldToUI",
              static_cast<kiln::engine::Vector3 (*)(const kiln::engine::Vector3&)>(&U::WorldToUI))
        .func("WorldToUI", static_cast<void (*)(Transform*, Transform*, float)>(&U::WorldToUI))
        .func("WorldToView", &U::WorldToView)
        .func("ChangePosInUIRoot", &U::ChangePosInUIRoot)
        .func("ChangePosInTargetRoot", &U::ChangePosInTargetRoot)
        .func("GetScreenAspect", &U::GetScreenAspect)
        .func("GetResolution", &U::GetResolution)
        .func("PembaSize", &U::PembaSize)
        .func("GetMainUICamera", &U::GetMainUICamera)
        // Layout fixes
        .func("RestGrid", &U::RestGrid)
        .func("UpdateAnchorsAllChildren", &U::UpdateAnchorsAllChildren)
        .func("AdjustHeight", &U::AdjustHeight)
        .func("SetUISpriteName", &U::SetUISpriteName)
        .func("ReSetTweenPosition", &U::ReSetTweenPosition)
        .func("ReSetTweenRotation", &U::ReSetTweenRotation)
        .func("SaveRecordResource", &U::SaveRecordResource);
}

}  // namespace Core::Utilities
