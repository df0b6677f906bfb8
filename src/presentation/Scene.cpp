/*
 * Finds the main and 2D UI cameras at start and keeps handles to them and to the UI panels, so a
 * getter gives null once its object is gone. Awake makes the component the current root, Start
 * does the lookups, and the layout step follows one frame later. The touch lock is a counter
 * shared by the class, and its changes reach the UI camera's event mask through the current root.
 * ClearCamera and RevertCamera work as a pair through the saved masks, and SetSkyBox holds one
 * material reference at a time under its stored path.
 */
#include "presentation/Scene.h"

#include <algorithm>
#include <functional>

#include "assets/Resourcer.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/RoutineWaits.h"
#include "engine/SceneObject.h"
#include "engine/Skybox.h"
#include "presentation/scene/CameraZoom.h"
#include "uikit/UICamera.h"
#include "uikit/UIRoot.h"

namespace Core {

namespace eng = kiln::engine;

namespace {

// A plain pointer, so OnDestroy and the destructor both clear it when it names the component that
// is going away.
Scene*& Instance() {
    static Scene* instance = nullptr;
    return instance;
}

// The touch-lock counter belongs to the class: it survives the replacement of the root.
int& DisableTimesCounter() {
    static int times = 0;
    return times;
}

// Null gives an empty handle, so a failed lookup can be passed straight in.
template <class T>
eng::Handle<T> HandleOf(T* object) {
    return object ? object->template GetHandle<T>() : eng::Handle<T>();
}

// The function is taken by value, so the coroutine keeps its own copy across the wait.
eng::Routine DelayUpdateLayout(std::function<void()> update) {
    co_await eng::NextFrame();
    update();
}

}  // namespace

Scene::Scene() = default;

Scene::~Scene() {
    // A replaced root is no longer the current one, and its late destruction must not clear the
    // newer root's entry.
    if (Instance() == this) Instance() = nullptr;
}

Scene* Scene::instance() {
    return Instance();
}

void Scene::Register() {
    eng::ComponentRegistry::Register<Scene>("Scene");
}

eng::Camera* Scene::mainCamera() const {
    return _mainCamera.Get();
}
eng::Camera* Scene::uiCamera2D() const {
    return _uiCamera2D.Get();
}
eng::Camera* Scene::uiCameraFx() const {
    return _uiCameraFx.Get();
}

void Scene::Awake() {
    if (Scene* older = Instance(); older != nullptr && older != this) {
        // Cleared before Destroy, so the older root no longer counts as current while it is torn
        // down.
        Instance() = nullptr;
        eng::Object::Destroy(older);
    }
    Instance() = this;
    _notLayer = eng::Layers::GetMask({"Nothing"});
    _defaltLayer = eng::Layers::GetMask({"UnActiveUI", "UI"});
}

void Scene::Start() {
    eng::Camera* main = eng::Camera::Main();
    if (main == nullptr) {
        eng::Log::Error("Scene: the scene has no main camera");
        return;
    }
    _mainCamera = HandleOf(main);
    main->GetSceneObject()->KeepAcrossLoads();

    _InitLayer();
    eng::Camera* ui = uiCamera2D();
    // The main camera's handle stays set in this case, but no layout step is scheduled.
    if (ui == nullptr) {
        eng::Log::Error(std::string("Scene: no camera is tagged \"") + Tags::UICamera2D + "\"");
        return;
    }
    ui->SetRect(main->GetRect());
    if (eng::Camera* fx = uiCameraFx()) fx->SetRect(main->GetRect());
    // _UpdateLayout reads the layer that _InitLayer found, so this comes after the lookups.
    StartRoutine(DelayUpdateLayout([this] { _UpdateLayout(); }));
}

void Scene::_InitLayer() {
    // Every tagged camera is taken in turn, so the last one in the list wins.
    for (eng::Camera* camera : eng::Camera::AllCameras()) {
        eng::SceneObject* object = camera->GetSceneObject();
        if (!object->CompareTag(Tags::UICamera2D)) continue;
        _uiCamera2D = HandleOf(camera);
        eng::Transform* parent = object->GetTransform()->GetParent();
        // Both layer handles and the three panels hang on the camera's parent; a camera without a
        // parent leaves all five empty.
        _uiLayer2D = HandleOf(parent);
        _uiLayer2DTop = HandleOf(parent);
        _uiHurtNumParent = HandleOf(parent ? parent->Find("HurtNumPanel") : nullptr);
        _uiDropParent = HandleOf(parent ? parent->Find("DropPanel") : nullptr);
        _uiNameParent = HandleOf(parent ? parent->Find("NamePanel") : nullptr);
    }
}

void Scene::_UpdateLayout() {
    eng::Transform* layer = uiLayer2D();
    if (layer == nullptr) return;
    // A parent without a UIRoot is left as it is.
    if (layer->GetSceneObject()->GetComponent<kiln::uikit::UIRoot>() != nullptr)
        layer->GetSceneObject()->KeepAcrossLoads();
}

void Scene::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
}

// --- Touch lock ----------------------------------------------------------------------------

bool Scene::disableTouch() {
    return DisableTimesCounter() > 0;
}

void Scene::setDisableTouch(bool value) {
    int& times = DisableTimesCounter();
    // Locks nest: true, true, false leaves 1, which is still locked. A surplus false stays at 0; a
    // count of -1 would swallow the next lock.
    times = value ? times + 1 : std::max(0, times - 1);
    // Without a root just the counter changes; the mask follows at the next write or reset made
    // while a root exists.
    if (Scene* root = Instance()) root->_AdjustEventSystem();
}

void Scene::ResetDisableTouch() {
    DisableTimesCounter() = 0;
    if (Scene* root = Instance()) root->_AdjustEventSystem();
}

int Scene::DisableTimes() {
    return DisableTimesCounter();
}

void Scene::_AdjustEventSystem() {
    eng::Camera* ui = uiCamera2D();
    if (ui == nullptr) return;
    // Looked up on first use and again when the component is gone.
    if (_eventSystem.Get() == nullptr)
        _eventSystem = HandleOf(ui->GetSceneObject()->GetComponent<kiln::uikit::UICamera>());
    if (kiln::uikit::UICamera* events = _eventSystem.Get())
        events->eventReceiverMask = DisableTimesCounter() > 0 ? _notLayer : _defaltLayer;
}

// --- Camera zoom ---------------------------------------------------------------------------

void Scene::EnableCameraOpreate(bool val) {
    CameraZoom::Enable(val);
}

void Scene::SetJesture(bool val) {
    CameraZoom::Enable(val);
}

void Scene::CameraResetDefault() {
    CameraZoom::CameraResetDefault();
}

// --- Blank and restore ---------------------------------------------------------------------

void Scene::ClearCamera() {
    if (eng::Camera* ui = uiCamera2D()) {
        // Saved on the first call alone: a second one would read back the 0 set below, and
        // RevertCamera would then leave the camera blank.
        if (!_uiMaskSaved) uiCameraMask = ui->GetCullingMask();
        _uiMaskSaved = true;
        ui->SetCullingMask(0);
    }
    if (eng::Camera* main = mainCamera()) {
        if (!_mainMaskSaved) mainMask = main->GetCullingMask();
        _mainMaskSaved = true;
        main->SetCullingMask(0);
    }
}

void Scene::RevertCamera() {
    // Each camera has its own flag, so one that was absent during ClearCamera is not given the
    // initial mask of 0.
    if (eng::Camera* ui = uiCamera2D(); ui != nullptr && _uiMaskSaved) {
        ui->SetCullingMask(uiCameraMask);
        _uiMaskSaved = false;
    }
    if (eng::Camera* main = mainCamera(); main != nullptr && _mainMaskSaved) {
        main->SetCullingMask(mainMask);
        _mainMaskSaved = false;
    }
}

// --- Skybox --------------------------------------------------------------------------------

eng::Skybox* Scene::skybox() {
    if (eng::Skybox* cached = _skybox.Get()) return cached;
    eng::Camera* main = mainCamera();
    if (main == nullptr) return nullptr;
    // An object without a skybox leaves the handle empty, so the next call searches again.
    _skybox = HandleOf(main->GetSceneObject()->GetComponent<eng::Skybox>());
    return _skybox.Get();
}

void Scene::setSkybox(eng::Skybox* skybox) {
    _skybox = HandleOf(skybox);
}

void Scene::SetSkyBox(const std::string& skyBoxPath) {
    eng::Skybox* sky = skybox();
    // Setting the same path again releases it and then takes it anew, so one reference stays held.
    if (!_skyBoxPath.empty()) {
        Utilities::Resourcer::Recycle(_skyBoxPath);
        if (sky) sky->SetMaterial(nullptr);
        _skyBoxPath.clear();
    }
    _skyBoxPath = skyBoxPath;
    // An empty path ends here, with nothing left for the next change to release.
    if (skyBoxPath.empty()) return;
    // The reference is taken (and released by the next change) also without a skybox.
    eng::Material* material = Utilities::Resourcer::GetMaterial(skyBoxPath);
    if (sky != nullptr) {
        sky->SetMaterial(material);
    } else {
        eng::Log::Error("Scene:SetSkyBox() the main camera has no skybox component");
    }
}

void Scene::SetSkyBoxEnable(bool enable) {
    // The stored path and its reference are untouched while the skybox is off.
    if (eng::Skybox* sky = skybox()) sky->SetEnabled(enable);
}

}  // namespace Core
