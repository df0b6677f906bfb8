#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace kiln::engine {
class Camera;
class Skybox;
}  // namespace kiln::engine
namespace kiln::lua {
class Registry;
}
namespace kiln::uikit {
class UICamera;
}

namespace Core {

// The scene root of the running game: the one place where the shell and the scripts find the
// main camera, the 2D UI camera (the camera tagged "UICamera2D"), the UI layer roots (its
// parent node and the panels "NamePanel", "DropPanel" and "HurtNumPanel" below it). It holds
// the class-wide touch lock of the 2D UI, blanks and restores the two cameras around a content
// re-update and sets the main camera's skybox.
//
// A later root replaces the earlier one (the older component is destroyed, not its object).
// The cameras and layer roots are looked up once, at start; the main camera's object and the
// UI root are kept across scene loads. Main thread only.
class Scene : public kiln::engine::Component {
public:
    // Scene tags.
    struct Tags {
        static constexpr const char* Map = "Map";
        static constexpr const char* Layer = "Layer";
        static constexpr const char* Tile = "Tile";
        static constexpr const char* Overlay = "Overlay";
        static constexpr const char* UICamera2D = "UICamera2D";
    };

    Scene();
    ~Scene() override;

    // The scene root, or null while none exists.
    static Scene* instance();

    kiln::engine::Camera* mainCamera() const;
    kiln::engine::Camera* uiCamera2D() const;
    kiln::engine::Camera* uiCameraFx() const;
    kiln::engine::Transform* uiLayer2D() const { return _uiLayer2D.Get(); }
    kiln::engine::Transform* uiLayer2DTop() const { return _uiLayer2DTop.Get(); }
    kiln::engine::Transform* uiNameParent() const { return _uiNameParent.Get(); }
    kiln::engine::Transform* uiDropParent() const { return _uiDropParent.Get(); }
    kiln::engine::Transform* uiHurtNumParent() const { return _uiHurtNumParent.Get(); }
    kiln::engine::Transform* uiLayerFx() const { return _uiLayerFx.Get(); }
    int notLayer() const { return _notLayer; }
    int defaltLayer() const { return _defaltLayer; }

    // The skybox component of the main camera's object (looked up again when the cached one
    // is gone); a script may replace it.
    kiln::engine::Skybox* skybox();
    void setSkybox(kiln::engine::Skybox* skybox);

    // The touch lock: true while the counter is above 0. Writing true counts up, false counts
    // down (never below 0); each write then applies the UI event mask.
    static bool disableTouch();
    static void setDisableTouch(bool value);
    // Sets the counter to 0 and applies the unlocked event mask at once.
    static void ResetDisableTouch();
    static int DisableTimes();

    // Switches the camera zoom component on or off (nothing when there is none).
    static void EnableCameraOpreate(bool val);
    void SetJesture(bool val);
    // The camera values back to their defaults through the zoom component.
    void CameraResetDefault();

    // Blanks both cameras (culling masks saved, then 0). A second call while blanked keeps the
    // masks saved first.
    void ClearCamera();
    // Restores the masks that ClearCamera saved; without a saved state it changes nothing.
    void RevertCamera();

    // Changes the skybox material: releases the one in use, then loads `skyBoxPath` (empty:
    // none).
    void SetSkyBox(const std::string& skyBoxPath);
    void SetSkyBoxEnable(bool enable);
    const std::string& skyBoxPath() const { return _skyBoxPath; }

    static void Register();
    static void RegisterLua(kiln::lua::Registry& registry);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void _InitLayer();
    void _UpdateLayout();
    void _AdjustEventSystem();

    kiln::engine::Handle<kiln::engine::Camera> _mainCamera;
    kiln::engine::Handle<kiln::engine::Camera> _uiCamera2D;
    kiln::engine::Handle<kiln::engine::Camera> _uiCameraFx;
    kiln::engine::Handle<kiln::engine::Transform> _uiLayer2D;
    kiln::engine::Handle<kiln::engine::Transform> _uiLayer2DTop;
    kiln::engine::Handle<kiln::engine::Transform> _uiNameParent;
    kiln::engine::Handle<kiln::engine::Transform> _uiDropParent;
    kiln::engine::Handle<kiln::engine::Transform> _uiHurtNumParent;
    kiln::engine::Handle<kiln::engine::Transform> _uiLayerFx;
    kiln::engine::Handle<kiln::engine::Skybox> _skybox;
    int uiCameraMask = 0;
    int mainMask = 0;
    // Which masks ClearCamera saved and RevertCamera has not restored yet.
    bool _uiMaskSaved = false;
    bool _mainMaskSaved = false;
    int _notLayer = 0;
    int _defaltLayer = 0;
    kiln::engine::Handle<kiln::uikit::UICamera> _eventSystem;
    std::string _skyBoxPath;
};

}  // namespace Core
