/*
 * Turns a transform between two sets of Euler angles by blending either the angles or the
 * quaternions made from them, and writes the result as the local rotation.
 */
#include "uikit/TweenRotation.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"
#include "engine/ValueJson.h"
#include "uikit/UIFields.h"

namespace kiln::uikit {

using kiln::engine::Quaternion;

Quaternion TweenRotation::GetValue() const {
    return GetTransform()->GetLocalRotation();
}

void TweenRotation::SetValue(const Quaternion& q) {
    GetTransform()->SetLocalRotation(q);
}

void TweenRotation::OnUpdate(float f, bool) {
    if (!quaternionLerp) {
        // Blending the angles keeps whole turns: from 0 to 360, factor 0.5 gives 180, though as
        // rotations both ends are equal.
        SetValue(Quaternion::Euler(from * (1 - f) + to * f));
        return;
    }
    Quaternion a = Quaternion::Euler(from), b = Quaternion::Euler(to);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b on a negative dot product makes the blend take
    // the shorter way.
    if (dot < 0) b = {-b.x, -b.y, -b.z, -b.w};
    // A component-wise blend changes the quaternion's length, so it is scaled back to unit length.
    SetValue(Quaternion{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f,
                        a.w + (b.w - a.w) * f}
                 .Normalized());
}

void TweenRotation::Register() {
    kiln::engine::ComponentRegistry::Register<TweenRotation>("TweenRotation")
        .Field("from", &TweenRotation::from)
        .Field("to", &TweenRotation::to)
        .Field("quaternionLerp", &TweenRotation::quaternionLerp)
        .Field("duration", Inherited<TweenRotation>(&UITweener::duration))
        .Field("delay", Inherited<TweenRotation>(&UITweener::delay));
}

}  // namespace kiln::uikit
