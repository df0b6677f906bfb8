#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

// A dictionary that mirrors itself into two lists, `_keys` and `_values`, which the engine's
// serialisation stores: OnBeforeSerialize fills the lists from the pairs (in insertion order),
// OnAfterDeserialize refills the pairs from the lists (entry i of each, up to the shorter list;
// a repeated key throws std::invalid_argument).
template <class K, class V>
class SerializableDictionary {
public:
    SerializableDictionary() = default;
    // Fills only the two lists; the dictionary stays empty until the next deserialisation.
    explicit SerializableDictionary(const std::vector<std::pair<K, V>>& other) {
        for (const auto& [k, v] : other) {
            _keys.push_back(k);
            _values.push_back(v);
        }
    }

    // Adds a pair; a key that is already there throws std::invalid_argument.
    void Add(const K& key, const V& value) {
        if (_index.contains(key))
            throw std::invalid_argument("SerializableDictionary: an item with the same key");
        _index.emplace(key, _pairs.size());
        _pairs.emplace_back(key, value);
    }
    bool ContainsKey(const K& key) const { return _index.contains(key); }
    // The value of `key`, added with a default value when missing.
    V& operator[](const K& key) {
        if (auto it = _index.find(key); it != _index.end()) return _pairs[it->second].second;
        Add(key, V{});
        return _pairs.back().second;
    }
    const V* Find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_pairs[it->second].second;
    }
    bool Remove(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        const size_t at = it->second;
        _pairs.erase(_pairs.begin() + static_cast<std::ptrdiff_t>(at));
        _index.erase(it);
        for (auto& [k, i] : _index)
            if (i > at) --i;
        return true;
    }
    void Clear() {
        _pairs.clear();
        _index.clear();
    }
    size_t Count() const { return _pairs.size(); }
    const std::vector<std::pair<K, V>>& Pairs() const { return _pairs; }

    void OnBeforeSerialize() {
        _keys = std::vector<K>();
        _values = std::vector<V>();
        _keys.reserve(_pairs.size());
        _values.reserve(_pairs.size());
        for (const auto& [k, v] : _pairs) {
            _keys.push_back(k);
            _values.push_back(v);
        }
    }
    void OnAfterDeserialize() {
        Clear();
        const size_t n = std::min(_keys.size(), _values.size());
        for (size_t i = 0; i < n; ++i) Add(_keys[i], _values[i]);
    }

    std::vector<K> _keys;
    std::vector<V> _values;

private:
    std::vector<std::pair<K, V>> _pairs;
    std::map<K, size_t> _index;
};
