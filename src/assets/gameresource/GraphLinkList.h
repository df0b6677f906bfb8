#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace CommonComponent {

// A multimap that keeps each key's values as a chain in three flat lists (forward-star layout:
// a head per key, a next link per entry). Keys get indexes 0, 1, 2 ... in order of their first
// appearance; entry ids are dense over all keys in order of addition. Nothing is ever removed.
// A key's values are walked newest first:
//
//     for (int id = list.GetFirstID(key); id != -1; id = list.GetNextID(id))
//         list.GetValueByID(id, value);
//
// Main thread only.
template <class K, class V>
class GraphLinkList {
public:
    GraphLinkList() : GraphLinkList(0, 0) {}
    // Reserves room for `keys` keys and `entries` entries; the first `keys` heads exist already
    // (as -1), so the first keys add no head.
    GraphLinkList(std::int32_t keys, std::int32_t entries) {
        if (keys > 0) m_head.assign(static_cast<size_t>(keys), -1);
        if (entries > 0) {
            m_nxt.reserve(static_cast<size_t>(entries));
            m_value.reserve(static_cast<size_t>(entries));
        }
    }

    void Add(const K& key, const V& value) {
        auto found = m_dict.find(key);
        std::int32_t index;
        if (found == m_dict.end()) {
            index = static_cast<std::int32_t>(m_dict.size());
            m_dict.emplace(key, index);
        } else {
            index = found->second;
        }
        if (static_cast<size_t>(index) >= m_head.size()) m_head.push_back(-1);
        m_nxt.push_back(m_head[static_cast<size_t>(index)]);
        m_value.push_back(value);
        m_head[static_cast<size_t>(index)] = m_nodeCount;
        ++m_nodeCount;
    }

    // The key's most recent entry id, or -1 for a key never added.
    std::int32_t GetFirstID(const K& key) const {
        auto found = m_dict.find(key);
        if (found == m_dict.end()) return -1;
        if (found->second < 0 || static_cast<size_t>(found->second) >= m_head.size()) return -1;
        return m_head[static_cast<size_t>(found->second)];
    }

    // The next older entry id of the same key, or -1.
    std::int32_t GetNextID(std::int32_t id) const {
        if (id < 0 || static_cast<size_t>(id) >= m_nxt.size()) return -1;
        return m_nxt[static_cast<size_t>(id)];
    }

    // The entry's value and true; for an id out of range the default value and false.
    bool GetValueByID(std::int32_t id, V& retValue) const {
        if (id < 0 || id >= m_nodeCount || static_cast<size_t>(id) >= m_value.size()) {
            retValue = V();
            return false;
        }
        retValue = m_value[static_cast<size_t>(id)];
        return true;
    }

    std::int32_t NodeCount() const { return m_nodeCount; }
    std::int32_t KeyCount() const { return static_cast<std::int32_t>(m_dict.size()); }
    // Number of heads (reserved ones included).
    std::int32_t HeadCount() const { return static_cast<std::int32_t>(m_head.size()); }

private:
    std::map<K, std::int32_t> m_dict;
    std::vector<std::int32_t> m_head;
    std::vector<std::int32_t> m_nxt;
    std::vector<V> m_value;
    std::int32_t m_nodeCount = 0;
};

}  // namespace CommonComponent
