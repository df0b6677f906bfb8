#pragma once

#include <cstddef>
#include <vector>

namespace kiln::engine {

class Transform;

// The ordered list of a transform's children (or of the scene roots) with constant-time
// removal: each transform knows its slot, a removal leaves a hole there, and the holes are
// closed (keeping the order) the next time the list is read whole. So taking thousands of
// objects out of one parent a frame costs nothing per object that grows with the parent's size.
class TransformList {
public:
    // The transforms in order, without holes.
    const std::vector<Transform*>& Items() const;
    std::size_t Size() const { return m_items.size() - m_holes; }
    bool Empty() const { return Size() == 0; }

    void PushBack(Transform* transform);
    // Inserts at `index` (clamped to the size).
    void Insert(std::size_t index, Transform* transform);
    // Removes `transform`; nothing when it is not in the list.
    void Remove(Transform* transform);

private:
    void Compact() const;

    mutable std::vector<Transform*> m_items;
    mutable std::size_t m_holes = 0;
};

}  // namespace kiln::engine
