#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Quaternion.h"
#include "engine/TransformList.h"
#include "engine/Vector3.h"

namespace kiln::engine {

/// Reference frame of `Transform::Translate` and `Transform::Rotate`.
enum class Space { World, Self };

/// Position, rotation, scale and place in the hierarchy of a scene object. Every scene object has
/// exactly one, made with it; it cannot be added, disabled or destroyed on its own.
///
/// World values compose through the parents: world rotation = parent rotation * local rotation,
/// world position = parent position + parent rotation * (parent lossy scale * local position).
/// The lossy scale is the product of the local scales (exact without skew).
class Transform final : public Component {
public:
    Transform* GetParent() const { return m_parent; }
    /// Moves this transform under `parent` (nullptr: to the roots), as the last child. With
    /// `worldPositionStays` the world position, rotation and scale are kept; otherwise the local
    /// values are kept. A parent that is this transform or one of its children is refused (error
    /// logged, nothing changes).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* GetRoot();

    int ChildCount() const { return static_cast<int>(m_children.Size()); }
    /// The child at `index`, or nullptr when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_children.Items(); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// True when this is `other` or lies below it.
    bool IsChildOf(const Transform* other) const;

    /// Finds a descendant by a '/'-separated path of names relative to this transform
    /// ("panel/mask/label"); each step takes the first child with that name, active or not.
    /// Returns nullptr when any step is missing or the path is empty.
    Transform* Find(std::string_view path) const;

    Vector3 GetPosition() const;
    void SetPosition(const Vector3& world);
    const Vector3& GetLocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& local) { m_localPosition = local; }
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& world);
    const Quaternion& GetLocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& local) { m_localRotation = local.Normalized(); }
    /// World rotation as Euler degrees.
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 GetLocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        m_localRotation = Quaternion::Euler(degrees);
    }
    const Vector3& GetLocalScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& scale) { m_localScale = scale; }
    Vector3 GetLossyScale() const;

    /// Moves by `offset`, in this transform's own axes (`Space::Self`) or in world axes.
    void Translate(const Vector3& offset, Space relativeTo = Space::Self);
    /// Rotates by Euler degrees about this transform's own axes or the world axes.
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return GetRotation() * local; }
    Vector3 Forward() const { return GetRotation() * Vector3(0, 0, 1); }
    Vector3 Right() const { return GetRotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return GetRotation() * Vector3(0, 1, 0); }

private:
    friend class SceneObject;
    friend class TransformList;
    Transform() = default;
    bool IsEnginePart() const override { return true; }
    bool AllowsDestroy() const override;
    void DetachFromParent();

    Transform* m_parent = nullptr;
    TransformList m_children;
    // Where this transform sits in its parent's children or in the scene roots.
    std::size_t m_slot = 0;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::One();
};

}  // namespace kiln::engine
