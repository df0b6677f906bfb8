/*
 * Finds or adds the listener component of an object, so repeated `Get` calls share one set of
 * handler lists.
 */
#include "uikit/UIEventListener.h"

#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"

namespace kiln::uikit {

UIEventListener* UIEventListener::Get(SceneObject* object) {
    if (object == nullptr || object->IsDestroyed()) return nullptr;
    if (auto* listener = object->GetComponent<UIEventListener>()) return listener;
    return object->AddComponent<UIEventListener>();
}

void UIEventListener::Register() {
    // `parameter` is the only registered field; the handler lists are filled at run time.
    kiln::engine::ComponentRegistry::Register<UIEventListener>("UIEventListener")
        .Field("parameter", &UIEventListener::parameter);
}

}  // namespace kiln::uikit
