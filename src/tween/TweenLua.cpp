/*
 * Registers the tween classes, then the manager, then the factories.
 */
#include "tween/TweenLua.h"

namespace kiln::tween {

void RegisterTweenLua(kiln::lua::Registry& r) {
    RegisterTweenClassLua(r);
    RegisterTweenManagerLua(r);
    RegisterTransformTweensLua(r);
}

}  // namespace kiln::tween
