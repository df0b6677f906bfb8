#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/KeyCode.h"
#include "engine/Vector2.h"
#include "uikit/IUIEventHandler.h"
#include "uikit/UIHandlerList.h"

namespace kiln::uikit {

/// The per-object UI event listener: lists of handlers for every UI event of its object.
/// `Get` adds one to an object that has none. Each handler receives the listener's object
/// first; handlers run in the order added, and one may remove itself while it runs.
class UIEventListener : public kiln::engine::Component, public IUIEventHandler {
public:
    using SceneObject = kiln::engine::SceneObject;
    using VoidList = UIHandlerList<SceneObject*>;
    using BoolList = UIHandlerList<SceneObject*, bool>;
    using FloatList = UIHandlerList<SceneObject*, float>;
    using VectorList = UIHandlerList<SceneObject*, kiln::engine::Vector2>;
    using ObjectList = UIHandlerList<SceneObject*, SceneObject*>;
    using KeyList = UIHandlerList<SceneObject*, kiln::engine::KeyCode>;

    UIEventListener() = default;

    /// The listener of `object`, added when missing; nullptr for a null object.
    static UIEventListener* Get(SceneObject* object);

    VoidList onSubmit;
    VoidList onClick;
    VoidList onDoubleClick;
    BoolList onHover;
    BoolList onPress;
    BoolList onSelect;
    FloatList onScroll;
    VoidList onDragStart;
    VectorList onDrag;
    ObjectList onDragOver;
    ObjectList onDragOut;
    VoidList onDragEnd;
    ObjectList onDrop;
    KeyList onKey;
    BoolList onTooltip;

    /// A value the scripts may attach to the listener.
    std::string parameter;

    void OnSubmit() override { onSubmit.Invoke("UIEventListener.onSubmit", Self()); }
    void OnClick() override { onClick.Invoke("UIEventListener.onClick", Self()); }
    void OnDoubleClick() override { onDoubleClick.Invoke("UIEventListener.onDoubleClick", Self()); }
    void OnHover(bool b) override { onHover.Invoke("UIEventListener.onHover", Self(), b); }
    void OnPress(bool b) override { onPress.Invoke("UIEventListener.onPress", Self(), b); }
    void OnSelect(bool b) override { onSelect.Invoke("UIEventListener.onSelect", Self(), b); }
    void OnScroll(float d) override { onScroll.Invoke("UIEventListener.onScroll", Self(), d); }
    void OnDragStart() override { onDragStart.Invoke("UIEventListener.onDragStart", Self()); }
    void OnDrag(kiln::engine::Vector2 d) override {
        onDrag.Invoke("UIEventListener.onDrag", Self(), d);
    }
    void OnDragOver(SceneObject* o) override {
        onDragOver.Invoke("UIEventListener.onDragOver", Self(), o);
    }
    void OnDragOut(SceneObject* o) override {
        onDragOut.Invoke("UIEventListener.onDragOut", Self(), o);
    }
    void OnDragEnd() override { onDragEnd.Invoke("UIEventListener.onDragEnd", Self()); }
    void OnDrop(SceneObject* o) override { onDrop.Invoke("UIEventListener.onDrop", Self(), o); }
    void OnKey(kiln::engine::KeyCode k) override {
        onKey.Invoke("UIEventListener.onKey", Self(), k);
    }
    void OnTooltip(bool b) override { onTooltip.Invoke("UIEventListener.onTooltip", Self(), b); }

    static void Register();

private:
    SceneObject* Self() const { return GetSceneObject(); }
};

}  // namespace kiln::uikit
