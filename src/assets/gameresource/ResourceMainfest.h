#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/gameresource/GraphLinkList.h"
#include "assets/gameresource/ResourceTypes.h"

namespace GameResource {

// The resource system's manifest: the path registry (hash -> path as first registered), where
// each asset lies in a bundle, each bundle's state, each bundle's direct dependencies and the
// bundles to load when the bundle cache starts.
//
// Loading only marks the manifest loaded: the tables are filled by a manifest source through the
// Add operations (before the bundle cache starts, which loads the preload list). With the tables
// empty no path is a bundle resource and every load goes to the engine's built-in resources by
// the registered path. Main thread only.
class ResourceMainfest {
public:
    struct _Data {
        std::string name;  // the asset's name inside its bundle
        std::int32_t bundleID = -1;
    };

    static void LoadMainfest();
    static void ReloadMainfest();
    static bool IsLoaded() { return m_loaded; }

    // The path's hash. The path itself is stored under it when no path is yet (the first
    // registration wins) and the hash is not a bundle resource or the engine is not in play mode.
    static std::uint64_t GetPathHash(std::string_view path);
    // The registered path, or null.
    static const std::string* GetHashPath(std::uint64_t hash);
    // The asset's bundle id, or -1.
    static std::int32_t GetBundleID(std::uint64_t hash);
    // The asset's name in its bundle, or null.
    static const std::string* GetPathName(std::uint64_t hash);
    static bool IsAssetBundleResource(std::uint64_t hash) { return GetBundleID(hash) != -1; }
    // The stored state, or a state with bundleId -1 and every flag clear.
    static BundleState GetBundleState(std::int32_t bundleId);
    // The dependency walk: first entry id of the bundle's list (-1 when none), next entry id
    // (-1 at the end), and an entry's bundle id (-1 out of range). Newest dependency first.
    static std::int32_t GetDependFirst(std::int32_t bundleId);
    static std::int32_t GetDependNext(std::int32_t id);
    static std::int32_t GetDependValue(std::int32_t id);
    static const std::vector<BundleState>& GetPreloadBundleList() { return m_preLoadBundle; }

    // --- filling, for a manifest source --------------------------------------------------
    // Places the asset of `hash` in a bundle under `name`.
    static void AddAsset(std::uint64_t hash, std::string name, std::int32_t bundleId);
    // Stores (or replaces) a bundle's state; with `preload` set it also joins the preload list.
    static void AddBundleState(const BundleState& state);
    // Adds a direct dependency of a bundle.
    static void AddDepend(std::int32_t bundleId, std::int32_t dependBundleId);

    // Forgets everything, the path registry included: the state at start.
    static void Reset();

private:
    static bool m_loaded;
    static std::unordered_map<std::uint64_t, std::string> m_hashToPath;
    static std::unordered_map<std::uint64_t, _Data> m_hashToData;
    static std::unordered_map<std::int32_t, BundleState> m_bundleState;
    static CommonComponent::GraphLinkList<std::int32_t, std::int32_t> m_dependData;
    static std::vector<BundleState> m_preLoadBundle;
};

}  // namespace GameResource
