/*
 * Moves a transform in a straight line between two end points as the tween's factor runs, in world
 * or local space by one flag. OnUpdate blends the ends and writes through SetValue; GetValue reads
 * from the same space.
 */
#include "uikit/TweenPosition.h"

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"
#include "engine/ValueJson.h"
#include "uikit/UIFields.h"

namespace kiln::uikit {

kiln::engine::Vector3 TweenPosition::GetValue() const {
    return worldSpace ? GetTransform()->GetPosition() : GetTransform()->GetLocalPosition();
}

void TweenPosition::SetValue(const kiln::engine::Vector3& v) {
    if (worldSpace)
        GetTransform()->SetPosition(v);
    else
        GetTransform()->SetLocalPosition(v);
}

void TweenPosition::OnUpdate(float f, bool) {
    // The factor is not clamped here: from x = 0 to x = 8, 0.25 gives 2 and 1.5 gives 12.
    SetValue(from * (1 - f) + to * f);
}

void TweenPosition::Register() {
    kiln::engine::ComponentRegistry::Register<TweenPosition>("TweenPosition")
        .Field("from", &TweenPosition::from)
        .Field("to", &TweenPosition::to)
        .Field("worldSpace", &TweenPosition::worldSpace)
        .Field("duration", Inherited<TweenPosition>(&UITweener::duration))
        .Field("delay", Inherited<TweenPosition>(&UITweener::delay));
}

}  // namespace kiln::uikit
