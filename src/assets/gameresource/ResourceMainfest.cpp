/*
 * Holds static tables that lead from a path to its hash, and from the hash to an asset name and
 * bundle id. A caller hashes a path with GetPathHash, then GetBundleID tells where the asset lies:
 * -1 means in no bundle, and GetHashPath supplies the path to load by. GetPathHash consults the
 * asset table too, so assets added beforehand affect which paths are stored in play mode.
 */
#include "assets/gameresource/ResourceMainfest.h"

#include <algorithm>

#include "assets/gameresource/ResourceHash.h"
#include "engine/Application.h"

namespace GameResource {

bool ResourceMainfest::m_loaded = false;
std::unordered_map<std::uint64_t, std::string> ResourceMainfest::m_hashToPath;
std::unordered_map<std::uint64_t, ResourceMainfest::_Data> ResourceMainfest::m_hashToData;
std::unordered_map<std::int32_t, BundleState> ResourceMainfest::m_bundleState;
CommonComponent::GraphLinkList<std::int32_t, std::int32_t> ResourceMainfest::m_dependData;
std::vector<BundleState> ResourceMainfest::m_preLoadBundle;

void ResourceMainfest::LoadMainfest() {
    if (!m_loaded) m_loaded = true;
}

void ResourceMainfest::ReloadMainfest() {
    m_loaded = true;
}

std::uint64_t ResourceMainfest::GetPathHash(std::string_view path) {
    const std::uint64_t h = ResourceHash::FNVHashForPath(path);
    // A bundle asset is found by its name and bundle id in play mode, so its path is not needed;
    // outside play mode loads by hash go back through the path, so it is kept.
    const bool storable = !IsAssetBundleResource(h) || !kiln::engine::Application::IsPlaying();
    if (storable && !m_hashToPath.contains(h)) m_hashToPath.emplace(h, std::string(path));
    return h;
}

const std::string* ResourceMainfest::GetHashPath(std::uint64_t hash) {
    auto found = m_hashToPath.find(hash);
    // The pointer leads into the map: it survives later insertions, rehashing included, but not
    // Reset.
    return found == m_hashToPath.end() ? nullptr : &found->second;
}

std::int32_t ResourceMainfest::GetBundleID(std::uint64_t hash) {
    auto found = m_hashToData.find(hash);
    return found == m_hashToData.end() ? -1 : found->second.bundleID;
}

const std::string* ResourceMainfest::GetPathName(std::uint64_t hash) {
    auto found = m_hashToData.find(hash);
    return found == m_hashToData.end() ? nullptr : &found->second.name;
}

BundleState ResourceMainfest::GetBundleState(std::int32_t bundleId) {
    auto found = m_bundleState.find(bundleId);
    return found == m_bundleState.end() ? BundleState{} : found->second;
}

std::int32_t ResourceMainfest::GetDependFirst(std::int32_t bundleId) {
    return m_dependData.GetFirstID(bundleId);
}

std::int32_t ResourceMainfest::GetDependNext(std::int32_t id) {
    return m_dependData.GetNextID(id);
}

std::int32_t ResourceMainfest::GetDependValue(std::int32_t id) {
    std::int32_t value = -1;
    return m_dependData.GetValueByID(id, value) ? value : -1;
}

void ResourceMainfest::AddAsset(std::uint64_t hash, std::string name, std::int32_t bundleId) {
    // Replaces an earlier entry for the hash; with a bundleId of -1 the asset counts as not in a
    // bundle.
    m_hashToData[hash] = _Data{std::move(name), bundleId};
}

void ResourceMainfest::AddBundleState(const BundleState& state) {
    m_bundleState[state.bundleId] = state;
    if (!state.preload) return;
    auto same = [&](const BundleState& s) { return s.bundleId == state.bundleId; };
    // A preload bundle added again keeps its place and takes the new state, so the list holds one
    // entry per bundle.
    auto found = std::find_if(m_preLoadBundle.begin(), m_preLoadBundle.end(), same);
    if (found == m_preLoadBundle.end())
        m_preLoadBundle.push_back(state);
    else
        *found = state;
}

void ResourceMainfest::AddDepend(std::int32_t bundleId, std::int32_t dependBundleId) {
    m_dependData.Add(bundleId, dependBundleId);
}

void ResourceMainfest::Reset() {
    m_loaded = false;
    m_hashToPath.clear();
    m_hashToData.clear();
    m_bundleState.clear();
    m_dependData = {};
    m_preLoadBundle.clear();
}

}  // namespace GameResource
