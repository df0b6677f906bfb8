#pragma once

#include "engine/Component.h"

// The component of the first scene that starts the update front end and keeps it running: when
// it starts it sets the bundle loader's update switch, asks the game's web host for the app
// configuration when AssetConst::isNeedAppConfig is set (and waits for its answer, success or
// not), and calls AssetsBehaviour::Init with the negation of the configuration's local-assets
// switch; every frame it calls AssetsBehaviour::Step.
//
// The splash is the pump of the update, also after the game has started: its object is kept
// across scene loads, so that the in-game re-check, whose tear-down loads the scene "Loading",
// and the update that follows go on being stepped.
class SplashPanel : public kiln::engine::Component {
public:
    // Registers the component under the name "SplashPanel".
    static void Register();
    // The splash of the running scene, or null.
    static SplashPanel* instance();

    // The completion of the app-configuration query: starts the update front end.
    static void OnAppConfigCom(bool success);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
};
