/*
 * Loads one asset asynchronously for all the handles waiting on it. `TryLoad` starts an engine
 * operation, from the bundle if one came and from the engine's resources otherwise; `IsDone` polls
 * it, and `LoadDone` shares out the result. The bundle stays referenced from start to completion,
 * so `LoadDone` must run even when `TryLoad` returned false.
 */
#include "assets/gameresource/ResourceLoadRequest.h"

#include "assets/gameresource/AssetBundleManager.h"
#include "assets/gameresource/ResourceMainfest.h"
#include "engine/Resources.h"

namespace GameResource {

ResourceLoadRequest::ResourceLoadRequest(std::uint64_t id, kiln::engine::AssetKind type,
                                         std::int32_t priority)
    : RequestBase(id, priority), m_type(type) {}

void ResourceLoadRequest::AddLoadHandle(std::shared_ptr<ResourceLoadHandle> handle) {
    if (handle) m_loadList.push_back(std::move(handle));
}

bool ResourceLoadRequest::TryLoad() {
    if (ResourceMainfest::IsAssetBundleResource(m_id)) {
        kiln::engine::AssetBundle* bundle = AssetBundleManager::Instance()->Load(m_id);
        // Set even when no bundle came, because `LoadDone` has to give the references back in
        // either case.
        m_bundleTaken = true;
        if (bundle) m_assetBundle = bundle->GetHandle<kiln::engine::AssetBundle>();
    }
    if (m_bundleTaken && m_assetBundle) {
        const std::string* name = ResourceMainfest::GetPathName(m_id);
        if (name && !name->empty())
            m_assetBundleRequest = m_assetBundle->LoadAssetAsync(*name, m_type, m_priority);
        // Once a bundle came there is no fallback to the engine's resources.
        if (!m_assetBundleRequest) return false;
    } else {
        const std::string* path = ResourceMainfest::GetHashPath(m_id);
        if (path && !path->empty())
            m_resourceRequest = kiln::engine::Resources::LoadAsync(*path, m_type, m_priority);
        if (!m_resourceRequest) return false;
    }
    return RequestBase::TryLoad();
}

bool ResourceLoadRequest::IsDone() {
    if (m_assetBundleRequest) return m_assetBundleRequest->IsDone();
    if (m_resourceRequest) return m_resourceRequest->IsDone();
    return true;
}

bool ResourceLoadRequest::LoadDone() {
    kiln::engine::Asset* asset = nullptr;
    if (m_assetBundleRequest)
        asset = m_assetBundleRequest->GetAsset();
    else if (m_resourceRequest)
        asset = m_resourceRequest->GetAsset();
    // The record starts at count 0 and gains one reference per handle served: three handles with
    // one interrupted give 2.
    if (asset) m_data = std::make_unique<ResourceData>(m_id, m_type, asset);
    for (const auto& handle : m_loadList) {
        if (handle->isInterrupt) continue;
        handle->isDone = true;
        handle->SetAsset(asset);
        if (m_data) m_data->AddRef();
    }
    m_loadList.clear();
    m_assetBundleRequest.reset();
    m_resourceRequest.reset();
    if (m_bundleTaken) {
        // The operation's result has been read by now, so the bundle can go back.
        AssetBundleManager::Instance()->Unload(m_id);
        m_bundleTaken = false;
        m_assetBundle.Reset();
    }
    // Comes last: it raises the callbacks that take the record, which must already carry its
    // references.
    return RequestBase::LoadDone();
}

}  // namespace GameResource
