#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Ray.h"
#include "engine/Rect.h"
#include "engine/Vector3.h"

namespace kiln::engine {

class Object;

/// What a camera clears before it draws (kept as state; nothing is drawn headless).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

/// A camera: a view of the scene from its transform, looking along the transform's forward
/// axis (+Z), with +Y up. Nothing is rendered; the camera keeps the render state that scripts
/// and tests read and does the projections between world, viewport and screen space.
///
/// Screen points are pixels from the lower-left corner of the screen (or of the target
/// texture), with z the distance in world units in front of the camera. Viewport points are
/// 0..1 across the camera's `rect`.
///
/// Cameras that are enabled on active objects are listed in `AllCameras()` in the order they
/// became enabled; `Main()` is the first of them whose object is tagged "MainCamera".
class Camera : public Component {
public:
    Camera() = default;
    ~Camera() override;

    float GetDepth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    int GetCullingMask() const { return m_cullingMask; }
    void SetCullingMask(int mask) { m_cullingMask = mask; }
    /// The layers whose objects receive the engine's pointer events through this camera.
    int GetEventMask() const { return m_eventMask; }
    void SetEventMask(int mask) { m_eventMask = mask; }
    float GetNearClipPlane() const { return m_near; }
    void SetNearClipPlane(float d) { m_near = d; }
    float GetFarClipPlane() const { return m_far; }
    void SetFarClipPlane(float d) { m_far = d; }
    bool IsOrthographic() const { return m_orthographic; }
    void SetOrthographic(bool on) { m_orthographic = on; }
    /// Half the view's height in world units, for orthographic cameras.
    float GetOrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size) { m_orthographicSize = size; }
    /// Vertical field of view in degrees, for perspective cameras.
    float GetFieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    /// Width over height of the view: the pixel rectangle's unless set explicitly.
    float GetAspect() const;
    void SetAspect(float aspect) { m_aspect = aspect; }
    void ResetAspect() { m_aspect = 0; }
    /// The viewport in normalised coordinates (default the whole target: 0, 0, 1, 1).
    const Rect& GetRect() const { return m_rect; }
    void SetRect(const Rect& rect) { m_rect = rect; }
    /// The viewport in pixels of the target (the screen, or the target texture's size).
    Rect GetPixelRect() const;
    void SetPixelRect(const Rect& pixels);
    CameraClearFlags GetClearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    const Color& GetBackgroundColor() const { return m_background; }
    void SetBackgroundColor(const Color& c) { m_background = c; }

    /// The texture this camera draws into instead of the screen (none: the screen). It is a
    /// slot only: the engine keeps the object and its size for the projections.
    Object* GetTargetTexture() const { return m_target.Get(); }
    void SetTargetTexture(Object* texture, int width = 0, int height = 0);

    /// Copies every camera setting of `other` (not the transform or the enabled flag).
    void CopyFrom(const Camera& other);

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    /// The ray from the near plane through the screen point: along the forward axis for an
    /// orthographic camera, from the camera's position for a perspective one.
    Ray ScreenPointToRay(const Vector3& screen) const;

    /// The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* Main();
    /// Enabled cameras on active objects, in the order they became enabled.
    static std::vector<Camera*> AllCameras();
    static int AllCamerasCount() { return static_cast<int>(AllCameras().size()); }

    static void Register();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera space: x right, y up, z forward (distance in front of the camera).
    Vector3 ToCameraSpace(const Vector3& world) const;
    Vector3 FromCameraSpace(const Vector3& local) const;
    float TargetWidth() const;
    float TargetHeight() const;

    float m_depth = 0;
    int m_cullingMask = -1;
    int m_eventMask = -1;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    float m_fieldOfView = 60.0f;
    float m_aspect = 0;  // 0: from the pixel rectangle
    Rect m_rect{0, 0, 1, 1};
    CameraClearFlags m_clearFlags = CameraClearFlags::Skybox;
    Color m_background{0.19f, 0.3f, 0.47f, 0};
    Handle<Object> m_target;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
};

}  // namespace kiln::engine
