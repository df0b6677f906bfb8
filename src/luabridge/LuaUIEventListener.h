#pragma once

#include "engine/Handle.h"
#include "luabridge/LuaBehaviour.h"
#include "uikit/IUIEventHandler.h"

namespace kiln::engine {
class Collider;
}

namespace Core::Common {

// Forwards the UI toolkit's input events on its object to the Lua functions registered under
// the events' names ("OnClick", "OnPress", ...). The first argument is always the listener's
// own object; a boolean argument is passed also when false. Every event but the three drag
// events of the drag's own object ("OnDragStart", "OnDrag", "OnDragEnd") needs an enabled
// collider on the object, so a drag that began keeps its end after the collider went off.
class LuaUIEventListener : public LuaBehaviour, public kiln::uikit::IUIEventHandler {
public:
    LuaUIEventListener();
    ~LuaUIEventListener() override;

    // True only while the object's collider exists and is enabled.
    bool isColliderEnabled();

    void OnSubmit() override;
    void OnClick() override;
    void OnDoubleClick() override;
    void OnHover(bool isOver) override;
    void OnPress(bool isPressed) override;
    void OnSelect(bool selected) override;
    void OnScroll(float delta) override;
    void OnDragStart() override;
    void OnDrag(kiln::engine::Vector2 delta) override;
    void OnDragOver(SceneObject* dragged) override;
    void OnDragOut(SceneObject* dragged) override;
    void OnDragEnd() override;
    void OnDrop(SceneObject* dropped) override;
    void OnKey(kiln::engine::KeyCode key) override;
    void OnTooltip(bool show) override;

    static void Register();
    static void RegisterLua(kiln::lua::Registry& registry);

private:
    // The object's collider, looked up again whenever the cached one is gone.
    kiln::engine::Collider* Collider();
    // Calls `name` when the collider is enabled.
    void CallWithCollider(const char* name, const Arg& p2 = {});

    kiln::engine::Handle<kiln::engine::Collider> _c;
};

}  // namespace Core::Common
