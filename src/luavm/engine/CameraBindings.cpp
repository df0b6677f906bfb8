// The engine's cameras, colliders and ray casts as the scripts see them.

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Physics.h"
#include "engine/Skybox.h"
#include "engine/SceneObject.h"
#include "luavm/Class.h"
#include "luavm/Registry.h"
#include "luavm/engine/EngineBindings.h"
#include "luavm/engine/EngineStacks.h"

namespace kiln::lua {

using engine::BoxCollider;
using engine::Camera;
using engine::Collider;
using engine::Vector3;

// Camera, Skybox and Collider name Component as their base, which Register has set up earlier
// through RegisterComponent; BoxCollider likewise follows Collider. A prop with one accessor is
// read-only, as main and allCamerasCount are here.
void EngineBindings::RegisterCameras(Registry& registry) {
    Class<Camera>(registry, "Camera")
        .base<engine::Component>()
        .prop("depth", &Camera::GetDepth, &Camera::SetDepth)
        .prop("cullingMask", &Camera::GetCullingMask, &Camera::SetCullingMask)
        .prop("eventMask", &Camera::GetEventMask, &Camera::SetEventMask)
        .prop("nearClipPlane", &Camera::GetNearClipPlane, &Camera::SetNearClipPlane)
        .prop("farClipPlane", &Camera::GetFarClipPlane, &Camera::SetFarClipPlane)
        .prop("orthographic", &Camera::IsOrthographic, &Camera::SetOrthographic)
        .prop("orthographicSize", &Camera::GetOrthographicSize, &Camera::SetOrthographicSize)
        .prop("fieldOfView", &Camera::GetFieldOfView, &Camera::SetFieldOfView)
        .prop("aspect", &Camera::GetAspect, &Camera::SetAspect)
        .prop("backgroundColor", &Camera::GetBackgroundColor, &Camera::SetBackgroundColor)
        .prop("main", &Camera::Main)
        .prop("allCamerasCount", &Camera::AllCamerasCount)
        .func("GetAllCameras", &Camera::AllCameras)
        .func("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .func("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .func("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .func("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .func("CopyFrom", &Camera::CopyFrom);
    Class<engine::Skybox>(registry, "Skybox")
        .base<engine::Component>()
        .prop("material", &engine::Skybox::GetMaterial, &engine::Skybox::SetMaterial);
    Class<Collider>(registry, "Collider").base<engine::Component>();
    Class<BoxCollider>(registry, "BoxCollider")
        .base<Collider>()
        .prop("center", &BoxCollider::GetCenter, &BoxCollider::SetCenter)
        .prop("size", &BoxCollider::GetSize, &BoxCollider::SetSize);
    // Physics.Raycast(origin, direction, maxDistance, layerMask) -> hit point or nil, collider.
    Class<engine::Physics>(registry, "Physics")
        .func(
            "Raycast", +[](lua_State* L) -> int {
                // Arguments are read by absolute stack index, so scripts call this with a dot:
                // origin sits at index 1 with no self before it.
                const Vector3 origin = Stack<Vector3>::Get(L, 1);
                const Vector3 direction = Stack<Vector3>::Get(L, 2);
                // An explicit nil counts as absent, so a script can leave the distance open and
                // still give a mask: Raycast(o, d, nil, 4) searches to kInfinity with mask 4.
                const float maxDistance = lua_isnoneornil(L, 3)
                                              ? engine::Physics::kInfinity
                                              : static_cast<float>(lua_tonumber(L, 3));
                // The number arrives as floating point and the cast drops any fraction, so 4.7
                // gives mask 4.
                const int mask = lua_isnoneornil(L, 4) ? engine::Physics::kAllLayers
                                                       : static_cast<int>(lua_tonumber(L, 4));
                engine::RaycastHit hit;
                if (!engine::Physics::Raycast(engine::Ray{origin, direction}, hit, maxDistance,
                                              mask)) {
                    // A miss returns a single nil. In local p, c, d = Physics.Raycast(...) all
                    // three are then nil, so testing the first tells a hit from a miss.
                    lua_pushnil(L);
                    return 1;
                }
                // Push order is result order: point, collider, distance. The returned count must
                // match the number of pushes, since Lua takes that many values from the top of the
                // stack.
                Stack<Vector3>::Push(L, hit.point);
                Stack<Collider*>::Push(L, hit.collider);
                lua_pushnumber(L, hit.distance);
                return 3;
            });
}

}  // namespace kiln::lua
