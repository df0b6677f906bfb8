#pragma once

#include <limits>

#include "engine/Component.h"
#include "engine/Vector3.h"

class GameConfig;

// The game camera's player-adjustable values: the allowed ranges and the start-up defaults of
// the camera angle, the camera distance and the lens rotation. The values live in the
// configuration (`GameConfig.cameraAngle`, `cameraDistance`, `cameraLensRotation`); a change is
// written there, announced to the scripts through "UpdateCameraConfig" and saved under the
// preference keys below. One per application; no per-frame work. Main thread only.
class CameraZoom : public kiln::engine::Component {
public:
    static constexpr const char* CAMERQ_ZOOM_ANGLE = "CAMERQ_ZOOM_ANGLE";
    static constexpr const char* CAMERQ_ZOOM_DISTANCE = "CAMERQ_ZOOM_DISTANCE";
    static constexpr const char* CAMERQ_ZOOM_ANGLE_Y = "CAMERQ_ZOOM_ANGLE_Y";
    // `_rotationPosX` after a reset: no previous horizontal position yet.
    static constexpr float kNoRotationPos = std::numeric_limits<float>::lowest();

    CameraZoom();
    ~CameraZoom() override;

    // The zoom component, or null.
    static CameraZoom* instance();
    // Switches the zoom component on or off; nothing when there is none.
    static void Enable(bool val);
    // `ResetDefault` on the zoom component; nothing when there is none.
    static void CameraResetDefault();

    // Takes the configuration (when not set), copies the defaults from it and resets the
    // gesture state.
    void InitZoom();
    // Resets the gesture state.
    void Clear();
    // A pinch step: `mag` is the current distance measure of two touches. Moves distance and
    // angle against the change, bounded in the direction of movement only.
    void UpdateZoom(float mag);
    // A horizontal drag step: turns the lens by the change of `newX`. The first step after a
    // reset only takes the position.
    void UpdateRotation(float newX);
    // Sets the three values back to their defaults and saves them (the scripts are not told).
    void ResetDefault();

    static void Register();

    GameConfig* gameConfig = nullptr;
    float distanceRate = 0.13f;
    float rotationRate = 0.2f;
    int maxDistance = 14;
    int minDistance = 8;
    int maxAngle = 38;
    int minAngle = 32;
    float ameraLensRotationDefault = 0;
    float cameraAngleDefault = 0;
    float cameraDistanceDefault = 0;
    bool cleared = false;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    GameConfig* Config();
    static void NotifyScripts();

    bool _overUI = false;
    kiln::engine::Vector3 point1{};
    kiln::engine::Vector3 point2{};
    kiln::engine::Vector3 _zoomPos{};
    float _lastMag = 0;
    float _rotationPosX = 0;
    bool _rotateTouch1 = false;
    bool _rotateTouch2 = false;
};
