#pragma once

#include "core/PlatformData.h"

namespace kiln::engine {
class SceneObject;
}
class SDKParent;

// Chooses and adds the channel bridge of an edition. Only the default bridge exists so far, so
// every row gets an SDKParent.
class SDKFactory {
public:
    // Adds the bridge for the row whose id is `platForm` to `gameObject` and returns it.
    static SDKParent* CreateSDKHelp(PlatformDataEnum platForm,
                                    kiln::engine::SceneObject* gameObject);
};
