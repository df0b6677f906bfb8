/*
 * Eases an object's local position towards a target and disables itself on arrival. Begin finds or
 * adds the component and arms it, and Update feeds Advance with unscaled time, so it also moves at
 * time scale 0.
 */
#include "uikit/SpringPanel.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "uikit/UIPanel.h"
#include "uikit/UIScrollView.h"

namespace kiln::uikit {

using kiln::engine::Vector3;

SpringPanel* SpringPanel::Begin(kiln::engine::SceneObject* object, Vector3 target, float strength) {
    if (!object) return nullptr;
    SpringPanel* sp = object->GetComponent<SpringPanel>();
    if (!sp) sp = object->AddComponent<SpringPanel>();
    sp->target = target;
    sp->strength = strength;
    // Drops the callback of an earlier run, so a new one must be set after Begin returns.
    sp->onFinished = nullptr;
    sp->SetEnabled(true);
    return sp;
}

void SpringPanel::Update() {
    Advance(kiln::engine::Time::UnscaledDeltaTime());
}

void SpringPanel::Advance(float dt) {
    auto* t = GetTransform();
    const Vector3 before = t->GetLocalPosition();
    // Exponential approach, independent of frame rate: strength 10 and dt 0.1 cover about 63% of
    // the remaining distance.
    Vector3 after = before + (target - before) * (1.0f - std::exp(-strength * dt));
    const bool arrived = (target - after).Magnitude() < 0.01f;
    // The curve alone only nears the target, so the last step lands on it. This precedes the
    // computation of moved, which must include that jump.
    if (arrived) after = target;
    const Vector3 moved = after - before;
    if (auto* sv = GetSceneObject()->GetComponent<UIScrollView>()) {
        sv->MoveRelative(moved);
    } else {
        t->SetLocalPosition(after);
        if (auto* panel = GetSceneObject()->GetComponent<UIPanel>()) {
            const auto off = panel->GetClipOffset();
            // Shifts the clip offset opposite to the movement, so the clipped region stays put
            // while the content slides.
            panel->SetClipOffset({off.x - moved.x, off.y - moved.y});
        }
    }
    if (arrived) {
        // Disabled before the callback, so a callback that calls Begin again leaves the spring
        // enabled.
        SetEnabled(false);
        // Calls a copy, because Begin inside the callback resets onFinished while it is still
        // running.
        if (auto fn = onFinished) {
            try {
                fn();
            } catch (const std::exception& e) {
                kiln::engine::Log::Exception(e.what(), "SpringPanel.onFinished");
            }
        }
    }
}

}  // namespace kiln::uikit
