/*
 * Keeps a load's results as handles, so assets destroyed later read as null.
 */
#include "engine/AssetBundleRequest.h"

namespace kiln::engine {

Asset* AssetBundleRequest::GetAsset() const {
    // Looks at the first handle only: if that asset was destroyed, the result is null even when
    // later ones live.
    return m_assets.empty() ? nullptr : m_assets.front().Get();
}

std::vector<Asset*> AssetBundleRequest::GetAllAssets() const {
    std::vector<Asset*> out;
    for (const auto& h : m_assets)
        if (h) out.push_back(h.Get());
    return out;
}

void AssetBundleRequest::Finish(const std::vector<Asset*>& assets) {
    m_assets.clear();
    for (Asset* a : assets)
        if (a) m_assets.push_back(Handle<Asset>(a));
    SetDone();
}

}  // namespace kiln::engine
