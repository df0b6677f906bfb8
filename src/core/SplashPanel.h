#pragma once

#include "engine/Component.h"

// The component of the first scene that starts the update front end and keeps it running: when
// it starts it sets the bundle loader's update switch and calls AssetsBehaviour::Init with the
// negation of the configuration's local-assets switch; every frame it calls
// AssetsBehaviour::Step. (The app-configuration query before the start, and the splash's own
// screens, are not part of this build.)
class SplashPanel : public kiln::engine::Component {
public:
    // Registers the component under the name "SplashPanel".
    static void Register();
    // The splash of the running scene, or null.
    static SplashPanel* instance();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
};
