/*
 * Turns pinch and drag steps into changes of the camera distance, angle and lens rotation held in
 * GameConfig. Awake claims the single instance and Start copies the configuration's values as the
 * defaults. UpdateZoom and UpdateRotation compare their input with the previous step, change the
 * configuration, call the scripts and then save the preferences.
 */
#include "presentation/scene/CameraZoom.h"

#include <exception>

#include "core/GameConfig.h"
#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "luabridge/LuaClientTovi.h"

namespace {

CameraZoom*& Instance() {
    static CameraZoom* instance = nullptr;
    return instance;
}

}  // namespace

CameraZoom::CameraZoom() = default;

CameraZoom::~CameraZoom() {
    if (Instance() == this) Instance() = nullptr;
}

CameraZoom* CameraZoom::instance() {
    return Instance();
}

void CameraZoom::Register() {
    kiln::engine::ComponentRegistry::Register<CameraZoom>("CameraZoom")
        .Field("distanceRate", &CameraZoom::distanceRate)
        .Field("rotationRate", &CameraZoom::rotationRate)
        .Field("maxDistance", &CameraZoom::maxDistance)
        .Field("minDistance", &CameraZoom::minDistance)
        .Field("maxAngle", &CameraZoom::maxAngle)
        .Field("minAngle", &CameraZoom::minAngle);
}

void CameraZoom::Enable(bool val) {
    if (CameraZoom* zoom = Instance()) zoom->SetEnabled(val);
}

void CameraZoom::CameraResetDefault() {
    if (CameraZoom* zoom = Instance()) zoom->ResetDefault();
}

void CameraZoom::Awake() {
    // The first component stays in use, unlike in Scene; a later one returns here, and the static
    // calls keep reaching the first.
    if (Instance() != nullptr && Instance() != this) {
        kiln::engine::Log::Error("CameraZoom: a zoom component already exists; " + GetName() +
                                 " is not used");
        return;
    }
    Instance() = this;
    kiln::engine::Input::SetMultiTouchEnabled(true);
}

void CameraZoom::Start() {
    InitZoom();
}

void CameraZoom::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
}

GameConfig* CameraZoom::Config() {
    // A configuration set from outside is kept, and a null result is tried again at the next call.
    if (gameConfig == nullptr) gameConfig = GameConfig::instance();
    return gameConfig;
}

void CameraZoom::InitZoom() {
    // The values held at this moment become the defaults. Without a configuration the old defaults
    // stay, but the gesture state is still reset.
    if (GameConfig* config = Config()) {
        ameraLensRotationDefault = config->cameraLensRotation;
        cameraAngleDefault = config->cameraAngle;
        cameraDistanceDefault = config->cameraDistance;
    }
    Clear();
}

void CameraZoom::Clear() {
    _zoomPos = {};
    _lastMag = 0;
    _rotateTouch1 = _rotateTouch2 = false;
    // 0 is a real position, so a separate value marks that none has been taken.
    _rotationPosX = kNoRotationPos;
    cleared = true;
    _overUI = false;
}

void CameraZoom::NotifyScripts() {
    // A script error derived from std::exception is logged and stops here, so the caller still
    // saves its values.
    try {
        LuaClientTovi::CallLuaFunction("UpdateCameraConfig");
    } catch (const std::exception& e) {
        kiln::engine::Log::Exception(e.what(), "CameraZoom");
    }
}

void CameraZoom::UpdateZoom(float mag) {
    GameConfig* config = Config();
    if (config == nullptr) return;
    const float diff = mag - _lastMag;
    // Angle change per unit of distance: by default (38 - 32) / (14 - 8) = 1. The two distance
    // limits must differ, as their difference is the divisor.
    const float ratio =
        static_cast<float>(maxAngle - minAngle) / static_cast<float>(maxDistance - minDistance);
    // From 100 to 110 at rate 0.13, diff is 10: distance 12 becomes 10.7 and, at ratio 1, angle 36
    // becomes 34.7.
    float distance = config->cameraDistance - distanceRate * diff;
    float angle = config->cameraAngle - diff * distanceRate * ratio;
    // A distance of 16 moving in by 1.3 stays at 14.7, although the maximum is 14, so it does not
    // jump. A diff of 0 takes the second branch and does apply the maximum.
    if (diff > 0) {
        if (distance < static_cast<float>(minDistance)) distance = static_cast<float>(minDistance);
        if (angle < static_cast<float>(minAngle)) angle = static_cast<float>(minAngle);
    } else {
        if (distance > static_cast<float>(maxDistance)) distance = static_cast<float>(maxDistance);
        if (angle > static_cast<float>(maxAngle)) angle = static_cast<float>(maxAngle);
    }
    config->cameraDistance = distance;
    config->cameraAngle = angle;
    _lastMag = mag;
    NotifyScripts();
    kiln::engine::Preferences::SetFloat(CAMERQ_ZOOM_ANGLE, config->cameraAngle);
    kiln::engine::Preferences::SetFloat(CAMERQ_ZOOM_DISTANCE, config->cameraDistance);
}

void CameraZoom::UpdateRotation(float newX) {
    // Reads the field without the lookup in Config, so nothing happens until a configuration has
    // been taken.
    GameConfig* config = gameConfig;
    if (config == nullptr) return;
    // After a reset there is no previous position: the first step only takes it, instead of
    // turning the lens by the distance from the lowest float.
    if (_rotationPosX == kNoRotationPos) {
        _rotationPosX = newX;
        return;
    }
    // A move from 100 to 150 at the default rate of 0.2 adds 10; the sum is not bounded.
    config->cameraLensRotation += (newX - _rotationPosX) * rotationRate;
    _rotationPosX = newX;
    NotifyScripts();
    kiln::engine::Preferences::SetFloat(CAMERQ_ZOOM_ANGLE_Y, config->cameraLensRotation);
}

void CameraZoom::ResetDefault() {
    GameConfig* config = Config();
    if (config == nullptr) return;
    config->cameraLensRotation = ameraLensRotationDefault;
    config->cameraAngle = cameraAngleDefault;
    config->cameraDistance = cameraDistanceDefault;
    kiln::engine::Preferences::SetFloat(CAMERQ_ZOOM_ANGLE, config->cameraAngle);
    kiln::engine::Preferences::SetFloat(CAMERQ_ZOOM_DISTANCE, config->cameraDistance);
    kiln::engine::Preferences::SetFloat(CAMERQ_ZOOM_ANGLE_Y, config->cameraLensRotation);
}
