#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assets/bundlemanager/BundleState.h"

namespace BundleManager {

// Collects the bundle states, the asset-path-to-bundle table and the bundle dependencies of a
// build, and writes them as the bundle manifest file. A build-time tool: the running shell
// neither calls it nor reads the file.
//
// File format (every integer little-endian; every text an int32 count of its UTF-16 code units
// followed by its UTF-8 bytes, no byte-order mark, no terminator):
//     int32 state count, then per state: text bundleID, uint32 crc, uint32 compressCrc,
//         int32 version, int64 size, int32 loadState, int32 storePos;
//     int32 path count, then per path: text asset path, text bundle name;
//     int32 dependency count, then per bundle: text bundle name, int32 name count, the names.
// Each table is written in the order its keys were first added. A reader decodes, after each
// count, UTF-8 until that many UTF-16 units are produced (a character outside the basic plane
// counts as two).
class BundleMainfest {
public:
    // Maps the path to the bundle, replacing an earlier mapping of the path (which keeps its
    // place).
    void AddPathToBundle(const std::string& path, const std::string& bundleName);
    // Appends the dependency unless the bundle's list holds it already.
    void AddBundleDepend(const std::string& bundleName, const std::string& relyBundle);
    // Stores each state under its bundleID unless that id is known already (the first wins).
    // The states are kept as given (shared), null ones skipped.
    void AddBundleState(const std::vector<std::shared_ptr<BundleState>>& bundleStates);
    void Clear();

    // Writes the manifest file at `path` (replacing it). All texts are checked and encoded
    // first, then the bytes go to "<path>.tmp", which is renamed over the file: a failure
    // (a text that is not valid UTF-8, a file that cannot be written) leaves any earlier file
    // as it was. False with `error` set on failure.
    bool SaveBytes(const std::string& path, std::string* error = nullptr) const;
    // The bytes SaveBytes writes; false with `error` set for a text that does not encode.
    bool ToBytes(std::vector<std::uint8_t>& out, std::string* error = nullptr) const;

    size_t StateCount() const { return m_bundleStates.Size(); }
    size_t PathCount() const { return m_pathToBundle.Size(); }
    size_t DependCount() const { return m_bundleDepend.Size(); }

private:
    // A map that enumerates its entries in the order their keys were first added.
    template <class V>
    class OrderedMap {
    public:
        V* Find(const std::string& key) {
            auto found = m_index.find(key);
            return found == m_index.end() ? nullptr : &m_entries[found->second].second;
        }
        V& operator[](const std::string& key) {
            if (V* v = Find(key)) return *v;
            m_index.emplace(key, m_entries.size());
            m_entries.emplace_back(key, V());
            return m_entries.back().second;
        }
        const std::vector<std::pair<std::string, V>>& Entries() const { return m_entries; }
        size_t Size() const { return m_entries.size(); }
        void Clear() {
            m_entries.clear();
            m_index.clear();
        }

    private:
        std::vector<std::pair<std::string, V>> m_entries;
        std::unordered_map<std::string, size_t> m_index;
    };

    OrderedMap<std::shared_ptr<BundleState>> m_bundleStates;
    OrderedMap<std::string> m_pathToBundle;
    OrderedMap<std::vector<std::string>> m_bundleDepend;
};

}  // namespace BundleManager
