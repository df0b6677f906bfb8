#pragma once

#include "engine/Collider.h"
#include "engine/Vector3.h"

namespace kiln::engine {

/// A box collider: an axis-aligned box in its transform's local space, given by its centre and
/// its size, which turns and scales with the transform.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;

    const Vector3& GetCenter() const { return m_center; }
    void SetCenter(const Vector3& center) { m_center = center; }
    const Vector3& GetSize() const { return m_size; }
    /// Negative sizes count as their absolute value.
    void SetSize(const Vector3& size);

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

    /// True when the world point lies inside the box (faces included).
    bool ContainsPoint(const Vector3& world) const;

    static void Register();

private:
    Vector3 m_center;
    Vector3 m_size = Vector3::One();
};

}  // namespace kiln::engine
