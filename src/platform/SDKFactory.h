#pragma once

#include <string>

#include "core/PlatformData.h"
#include "engine/Application.h"

namespace kiln::engine {
class SceneObject;
}
class SDKParent;

// Chooses and adds the channel bridge of an edition: by the platform row's channel family and,
// for some families, by the running system. The bridges are added by their registered class
// names (RegisterBridges), so a channel bridge built later takes its place under the same name.
class SDKFactory {
public:
    // Registers every bridge class in the component registry under its class name.
    static void RegisterBridges();

    // The class name of the bridge for a channel family on a running system.
    static std::string BridgeClassName(PlatformId platformId, kiln::engine::RuntimePlatform system);

    // Adds the bridge for the row whose id is `platForm` to `gameObject` and returns it. A tag
    // that names no row of the platform table is a configuration error: it is logged as such and
    // the default bridge (VurkSDKHelper) is added, so the front end always has a bridge. Null
    // only without a scene object.
    static SDKParent* CreateSDKHelp(PlatformDataEnum platForm,
                                    kiln::engine::SceneObject* gameObject);
};
