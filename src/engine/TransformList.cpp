/*
 * Keeps an ordered list in which a null entry marks a removed transform and m_holes counts those
 * nulls. PushBack and Remove work on raw slots, holes included, while Items and Insert compact
 * first. Each change keeps m_slot in step with the entry's raw position, which lets Remove find it
 * without a search.
 */
#include "engine/TransformList.h"

#include <algorithm>

#include "engine/Transform.h"

namespace kiln::engine {

const std::vector<Transform*>& TransformList::Items() const {
    // Compacting rewrites entries and slots even though the method is const. The reference is to
    // the live list, so removing or adding transforms while looping over it disturbs the loop.
    if (m_holes > 0) Compact();
    return m_items;
}

void TransformList::PushBack(Transform* transform) {
    transform->m_slot = m_items.size();
    m_items.push_back(transform);
}

void TransformList::Insert(std::size_t index, Transform* transform) {
    // The index counts transforms without holes, so the holes must go before it is used as a raw
    // position.
    Compact();
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), transform);
    for (std::size_t i = index; i < m_items.size(); ++i) m_items[i]->m_slot = i;
}

void TransformList::Remove(Transform* transform) {
    std::size_t slot = transform->m_slot;
    if (slot >= m_items.size() || m_items[slot] != transform) {
        // Not where it was put: look for it (a transform that is not in this list at all).
        auto it = std::find(m_items.begin(), m_items.end(), transform);
        if (it == m_items.end()) return;
        slot = static_cast<std::size_t>(it - m_items.begin());
    }
    // The last entry is never a hole: removing C from A, null, C also drops the null and leaves
    // just A with m_holes at 0.
    if (slot + 1 == m_items.size()) {
        m_items.pop_back();
        // Holes at the end go with it.
        while (!m_items.empty() && !m_items.back()) {
            m_items.pop_back();
            --m_holes;
        }
        return;
    }
    m_items[slot] = nullptr;
    ++m_holes;
}

void TransformList::Compact() const {
    if (m_holes == 0) return;
    std::size_t out = 0;
    // Moves entries down in place; out never passes the entry being read, so nothing unread is
    // overwritten.
    for (Transform* t : m_items) {
        if (!t) continue;
        t->m_slot = out;
        m_items[out++] = t;
    }
    m_items.resize(out);
    m_holes = 0;
}

}  // namespace kiln::engine
