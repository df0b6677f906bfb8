#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "assets/gameresource/RequestBase.h"
#include "assets/gameresource/ResourceData.h"
#include "assets/gameresource/ResourceLoadHandle.h"
#include "engine/AssetBundle.h"
#include "engine/AssetBundleRequest.h"
#include "engine/Handle.h"

namespace GameResource {

// One asynchronous asset load, shared by every handle that asked for the hash while it runs.
// It loads from the asset's bundle when the manifest names one (holding a reference on the
// bundle and its dependencies while it runs), else from the built-in resources by the path
// registered for the hash. On completion its product is a record of the asset with one
// reference per handle served.
class ResourceLoadRequest : public RequestBase<ResourceData> {
public:
    ResourceLoadRequest(std::uint64_t id, kiln::engine::AssetKind type, std::int32_t priority);

    kiln::engine::AssetKind type() const { return m_type; }
    // Appends a handle (a null one is ignored).
    void AddLoadHandle(std::shared_ptr<ResourceLoadHandle> handle);
    size_t HandleCount() const { return m_loadList.size(); }

    bool TryLoad() override;
    bool IsDone() override;
    bool LoadDone() override;

private:
    kiln::engine::AssetKind m_type;
    kiln::engine::Handle<kiln::engine::AssetBundle> m_assetBundle;
    // Set once the start took references on the bundle records, whether or not a bundle came:
    // they are given back at completion in either case.
    bool m_bundleTaken = false;
    std::shared_ptr<kiln::engine::AssetBundleRequest> m_assetBundleRequest;
    std::shared_ptr<kiln::engine::AssetBundleRequest> m_resourceRequest;
    std::list<std::shared_ptr<ResourceLoadHandle>> m_loadList;
};

}  // namespace GameResource
