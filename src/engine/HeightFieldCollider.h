#pragma once

#include <cstdint>
#include <vector>

#include "engine/Collider.h"
#include "engine/Vector3.h"

namespace kiln::engine {

/// Ground as a grid of heights: sample (row, column) lies at the transform's position plus
/// (column × cellSize, height, row × cellSize), rows along world Z and columns along world X;
/// between samples the ground is interpolated bilinearly. The field is placed by its transform's
/// position only (rotation and scale are not applied). Rays hit it from above: a ray that
/// starts below the ground does not hit it.
class HeightFieldCollider : public Collider {
public:
    HeightFieldCollider() = default;

    /// Sets the samples, row by row (`heights.size()` must be rows × columns, both at least 2,
    /// and the cell edge positive); false and nothing changed otherwise.
    bool SetHeights(int32_t rows, int32_t columns, float cellSize, std::vector<float> heights);
    int32_t Rows() const { return m_rows; }
    int32_t Columns() const { return m_columns; }
    float CellSize() const { return m_cellSize; }

    /// The ground height under the world point (x, z), false outside the field.
    bool HeightAt(float x, float z, float& height) const;

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

    static void Register();

private:
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    float m_cellSize = 1.0f;
    std::vector<float> m_heights;
};

}  // namespace kiln::engine
