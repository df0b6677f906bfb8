/*
 * Stores a grid of ground heights and answers two questions about it: how high the ground is at a
 * point, and where a ray meets it. SetHeights is the gate that keeps the grid consistent, and the
 * queries rely on its checks instead of repeating them. Raycast is built on HeightAt: it samples
 * the gap between ray and ground along the way, closes in on the crossing, then probes the heights
 * around it for the normal. Register carries the grid to and from JSON through the same gate.
 */
#include "engine/HeightFieldCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"

namespace kiln::engine {

bool HeightFieldCollider::SetHeights(int32_t rows, int32_t columns, float cellSize,
                                     std::vector<float> heights) {
    // Two samples each way are the least that make a cell. The negated comparison also refuses a
    // NaN cell size, and since rows and columns are known to be at least 2 here, the casts to
    // size_t can't turn a negative count into a huge one.
    if (rows < 2 || columns < 2 || !(cellSize > 0.0f) ||
        heights.size() != static_cast<size_t>(rows) * static_cast<size_t>(columns))
        return false;
    m_rows = rows;
    m_columns = columns;
    m_cellSize = cellSize;
    m_heights = std::move(heights);
    return true;
}

bool HeightFieldCollider::HeightAt(float x, float z, float& height) const {
    // An empty grid means that no samples were accepted yet; m_rows and m_columns are then 0.
    if (m_heights.empty()) return false;
    const Vector3 base = GetTransform()->GetPosition();
    const double u = (static_cast<double>(x) - base.x) / m_cellSize;  // along columns
    const double v = (static_cast<double>(z) - base.z) / m_cellSize;  // along rows
    // Written as a negated "inside" test so that NaN coordinates fail too. The far edges belong to
    // the field.
    if (!(u >= 0.0 && v >= 0.0 && u <= m_columns - 1 && v <= m_rows - 1)) return false;
    // The clamp keeps c + 1 and r + 1 inside the grid on the far edge. With 3 columns, cell size 2
    // and base.x 10, x = 14 gives u = 2; c becomes 1 and fu becomes 1, so the last column alone
    // counts.
    const int32_t c = std::min(static_cast<int32_t>(u), m_columns - 2);
    const int32_t r = std::min(static_cast<int32_t>(v), m_rows - 2);
    const double fu = u - c;
    const double fv = v - r;
    auto at = [this](int32_t row, int32_t col) {
        return static_cast<double>(m_heights[static_cast<size_t>(row) * m_columns + col]);
    };
    // Blends along the columns in the two neighbouring rows first, then between these two results
    // along the rows.
    const double h0 = at(r, c) * (1 - fu) + at(r, c + 1) * fu;
    const double h1 = at(r + 1, c) * (1 - fu) + at(r + 1, c + 1) * fu;
    height = static_cast<float>(base.y + h0 * (1 - fv) + h1 * fv);
    return true;
}

// Distances are measured along the normalised direction, so `maxDistance` and `hit.distance` are
// world lengths whatever the length of ray.direction. `hit` is written only when the ray hits.
bool HeightFieldCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const float len = ray.direction.Magnitude();
    if (!(len > 0.0f) || m_heights.empty()) return false;
    const Vector3 dir = ray.direction / len;
    // Height of the ray above the ground at distance t; NaN-free only over the field.
    auto above = [&](float t, float& gap) {
        const Vector3 p = ray.origin + dir * t;
        float h = 0.0f;
        if (!HeightAt(p.x, p.z, h)) return false;
        gap = p.y - h;
        return true;
    };
    float gap0 = 0.0f;
    const bool vertical = std::fabs(dir.x) < 1e-6f && std::fabs(dir.z) < 1e-6f;
    float t = 0.0f;
    if (vertical) {
        // Straight down (or up): the one point under the origin decides.
        if (!above(0.0f, gap0) || gap0 < 0.0f || dir.y >= 0.0f) return false;
        // dir.y is negative here, so the division gives a distance of zero or more; an origin
        // exactly on the ground hits at 0.
        t = gap0 / -dir.y;
        if (t > maxDistance) return false;
    } else {
        // March at a quarter cell, then halve the step that crosses the ground.
        const float step = m_cellSize * 0.25f;
        // Bounds the march to about 400000 steps even for an infinite maxDistance. With a cell
        // size of 1 the step is 0.25 and the ray is followed for at most 100000 units.
        const float limit = std::min(maxDistance, step * 400000.0f);
        // False when the origin lies beside the field; the march then looks for the point where
        // the ray enters it.
        bool haveStart = above(0.0f, gap0);
        if (haveStart && gap0 < 0.0f) return false;  // starts below the ground
        float prev = 0.0f;
        bool found = false;
        // The bound reaches one step past the limit so that the last, shorter step is sampled too:
        // with limit 1.1 and step 0.25, s = 1.25 is still taken and `cur` is cut to 1.1.
        for (float s = step; s <= limit + step; s += step) {
            const float cur = std::min(s, limit);
            float gap = 0.0f;
            if (!above(cur, gap)) {
                // Off the field there is no gap to compare with, so a later entry has to prove
                // again that it is above the ground.
                haveStart = false;
            } else if (!haveStart) {
                if (gap < 0.0f) return false;  // entered the field below the ground
                haveStart = true;
            } else if (gap <= 0.0f) {
                // `lo` is above the ground and `hi` on or below it. Each pass keeps that true
                // while halving the interval, and a midpoint that is not clearly above becomes the
                // new `hi`.
                float lo = prev, hi = cur;
                for (int i = 0; i < 30; ++i) {
                    const float mid = 0.5f * (lo + hi);
                    float g = 0.0f;
                    if (above(mid, g) && g > 0.0f)
                        lo = mid;
                    else
                        hi = mid;
                }
                t = hi;
                found = true;
                break;
            }
            prev = cur;
            if (cur >= limit) break;
        }
        if (!found) return false;
    }
    const Vector3 p = ray.origin + dir * t;
    float hx0 = 0, hx1 = 0, hz0 = 0, hz1 = 0;
    const float e = m_cellSize * 0.5f;
    // Straight up is the fallback when a probe half a cell away falls off the field, as it does
    // close to an edge.
    Vector3 n{0, 1, 0};
    if (HeightAt(p.x - e, p.z, hx0) && HeightAt(p.x + e, p.z, hx1) && HeightAt(p.x, p.z - e, hz0) &&
        HeightAt(p.x, p.z + e, hz1)) {
        // Central differences over one cell give the slope. With cell size 2, a rise of 1 between
        // the two x probes and level ground along z, this is (-0.5, 1, 0) before normalising.
        n = {-(hx1 - hx0) / (2 * e), 1.0f, -(hz1 - hz0) / (2 * e)};
        n = n / n.Magnitude();
    }
    // Puts the hit point exactly on the ground instead of at the small remainder left by the
    // search; the ray's own height stays if the lookup fails.
    float h = p.y;
    HeightAt(p.x, p.z, h);
    hit.point = {p.x, h, p.z};
    hit.normal = n;
    hit.distance = t;
    hit.collider = const_cast<HeightFieldCollider*>(this);
    return true;
}

void HeightFieldCollider::Register() {
    ComponentRegistry::Register<HeightFieldCollider>("HeightFieldCollider")
        .Field(
            "field",
            [](HeightFieldCollider& c, const nlohmann::json& j) {
                // `rows`, `columns` and `heights` must be present, as `at` throws without them; a
                // missing cell size becomes 1.
                c.SetHeights(j.at("rows").get<int32_t>(), j.at("columns").get<int32_t>(),
                             j.value("cellSize", 1.0f), j.at("heights").get<std::vector<float>>());
            },
            [](const HeightFieldCollider& c) {
                return nlohmann::json{{"rows", c.m_rows},
                                      {"columns", c.m_columns},
                                      {"cellSize", c.m_cellSize},
                                      {"heights", c.m_heights}};
            });
}

}  // namespace kiln::engine
