/*
 * Projects points between world, viewport and screen space and keeps a process-wide list of
 * enabled cameras. World points pass through camera space to the viewport and then to pixels, and
 * the way back runs the same steps in reverse. Pixel figures come from the normalised rect times
 * the target size, so the target texture and `Screen` both affect the results. `OnEnable` and
 * `OnDisable` maintain the list, which `AllCameras()` filters and `Main()` searches.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ValueJson.h"

namespace kiln::engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// The list holds plain pointers and owns nothing, so a camera has to leave it before its memory is
// freed.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

// Covers a camera deleted without `OnDisable` having run; erasing a pointer that is not listed
// does nothing.
Camera::~Camera() {
    auto& all = Enabled();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Camera::OnEnable() {
    auto& all = Enabled();
    // The search keeps one entry per camera. A camera that was disabled and enabled again joins at
    // the end, which can change which one `Main()` finds first.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Camera::OnDisable() {
    auto& all = Enabled();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<Camera*> Camera::AllCameras() {
    // Returns a copy, so enabling or disabling cameras while walking the result does not disturb
    // the walk.
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

Camera* Camera::Main() {
    for (Camera* c : AllCameras())
        if (c->GetSceneObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::SetTargetTexture(Object* texture, int width, int height) {
    // A null texture clears the size too, whatever width and height were passed.
    m_target = texture ? texture->GetHandle<Object>() : Handle<Object>();
    m_targetWidth = texture ? width : 0;
    m_targetHeight = texture ? height : 0;
}

float Camera::TargetWidth() const {
    // Width and height fall back separately: a texture given as 256 by 0 projects with width 256
    // and the screen's height.
    return m_target && m_targetWidth > 0 ? static_cast<float>(m_targetWidth)
                                         : static_cast<float>(Screen::Width());
}

float Camera::TargetHeight() const {
    return m_target && m_targetHeight > 0 ? static_cast<float>(m_targetHeight)
                                          : static_cast<float>(Screen::Height());
}

Rect Camera::GetPixelRect() const {
    const float w = TargetWidth(), h = TargetHeight();
    // With a rect of (0.5, 0, 0.5, 1) on an 800 by 600 target this gives (400, 0, 400, 600).
    return {m_rect.x * w, m_rect.y * h, m_rect.width * w, m_rect.height * h};
}

void Camera::SetPixelRect(const Rect& p) {
    const float w = TargetWidth(), h = TargetHeight();
    // A target without area would mean dividing by zero, so the old rect is kept.
    if (w <= 0 || h <= 0) return;
    m_rect = {p.x / w, p.y / h, p.width / w, p.height / h};
}

float Camera::GetAspect() const {
    // Zero or less means not set, so the pixel rectangle decides: 800 by 600 gives about 1.33, and
    // one without height gives 1.
    if (m_aspect > 0) return m_aspect;
    const Rect p = GetPixelRect();
    return p.height > 0 ? p.width / p.height : 1.0f;
}

void Camera::CopyFrom(const Camera& o) {
    m_depth = o.m_depth;
    m_cullingMask = o.m_cullingMask;
    m_eventMask = o.m_eventMask;
    m_near = o.m_near;
    m_far = o.m_far;
    m_orthographic = o.m_orthographic;
    m_orthographicSize = o.m_orthographicSize;
    m_fieldOfView = o.m_fieldOfView;
    // Copied raw rather than through `GetAspect()`, so an aspect that follows the pixel rectangle
    // still does so in the copy.
    m_aspect = o.m_aspect;
    m_rect = o.m_rect;
    m_clearFlags = o.m_clearFlags;
    m_background = o.m_background;
    m_target = o.m_target;
    m_targetWidth = o.m_targetWidth;
    m_targetHeight = o.m_targetHeight;
}

Vector3 Camera::ToCameraSpace(const Vector3& world) const {
    const Transform* t = GetTransform();
    // Only position and rotation are undone, not scale, so z stays a distance in world units.
    return Quaternion::Inverse(t->GetRotation()) * (world - t->GetPosition());
}

Vector3 Camera::FromCameraSpace(const Vector3& local) const {
    const Transform* t = GetTransform();
    return t->GetPosition() + t->GetRotation() * local;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 c = ToCameraSpace(world);
    float halfH = m_orthographicSize;
    // The perspective view grows with depth: at 60 degrees and z = 10, halfH is about 5.77, so a
    // point 5.77 above the axis lands at viewport y = 1. Behind the camera halfH is negative and x
    // and y come out mirrored; the sign of z tells the cases apart.
    if (!m_orthographic) halfH = c.z * std::tan(m_fieldOfView * 0.5f * kDegToRad);
    const float halfW = halfH * GetAspect();
    // At zero depth in perspective, or with a zero size, the view has no extent to divide by, so
    // the centre is returned.
    if (halfH == 0 || halfW == 0) return {0.5f, 0.5f, c.z};
    return {0.5f + 0.5f * c.x / halfW, 0.5f + 0.5f * c.y / halfH, c.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float halfH = m_orthographicSize;
    // Must use the same half extents as `WorldToViewportPoint`, or the round trip breaks. In
    // perspective, z = 0 puts every viewport point at the camera's position.
    if (!m_orthographic) halfH = v.z * std::tan(m_fieldOfView * 0.5f * kDegToRad);
    const float halfW = halfH * GetAspect();
    return FromCameraSpace({(v.x - 0.5f) * 2 * halfW, (v.y - 0.5f) * 2 * halfH, v.z});
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect p = GetPixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect p = GetPixelRect();
    return {p.width != 0 ? (s.x - p.x) / p.width : 0, p.height != 0 ? (s.y - p.y) / p.height : 0,
            s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const Vector3 onNear = ScreenToWorldPoint({screen.x, screen.y, m_near});
    const Transform* t = GetTransform();
    if (m_orthographic) return Ray{onNear, t->Forward()};
    Vector3 dir = onNear - t->GetPosition();
    // With the near plane at 0 the point on it is the camera's position and gives no direction, so
    // a point at depth 1 supplies it.
    if (m_near == 0) dir = ScreenToWorldPoint({screen.x, screen.y, 1.0f}) - t->GetPosition();
    const float len = dir.Magnitude();
    return Ray{onNear, len > 0 ? dir / len : t->Forward()};
}

void Camera::Register() {
    using nlohmann::json;
    ComponentRegistry::Register<Camera>("Camera")
        .Field("depth", &Camera::m_depth)
        .Field("cullingMask", &Camera::m_cullingMask)
        .Field("eventMask", &Camera::m_eventMask)
        .Field("nearClipPlane", &Camera::m_near)
        .Field("farClipPlane", &Camera::m_far)
        .Field("orthographic", &Camera::m_orthographic)
        .Field("orthographicSize", &Camera::m_orthographicSize)
        .Field("fieldOfView", &Camera::m_fieldOfView)
        .Field("rect", &Camera::m_rect)
        .Field("backgroundColor", &Camera::m_background)
        .Field(
            "clearFlags",
            [](Camera& c, const json& j) {
                // Kept in JSON as the enum's number, so `SolidColor` is 2; renumbering the enum
                // would change what stored descriptions mean.
                c.m_clearFlags = static_cast<CameraClearFlags>(j.get<int>());
            },
            [](const Camera& c) { return json(static_cast<int>(c.m_clearFlags)); });
}

}  // namespace kiln::engine
