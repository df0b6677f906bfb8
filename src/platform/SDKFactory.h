#pragma once

#include <functional>

#include "core/PlatformData.h"

namespace kiln::engine {
class SceneObject;
}
class SDKParent;

// Chooses and adds the channel bridge of an edition. Only the default bridge exists so far, so
// every row gets an SDKParent unless a maker is installed (a channel bridge library, tests).
class SDKFactory {
public:
    using Maker = std::function<SDKParent*(PlatformDataEnum, kiln::engine::SceneObject*)>;
    // Replaces the choice of the bridge; an empty function restores the default bridge.
    static void SetMaker(Maker maker);

    // Adds the bridge for the row whose id is `platForm` to `owner` and returns it.
    static SDKParent* CreateSDKHelp(PlatformDataEnum platForm, kiln::engine::SceneObject* owner);
};
