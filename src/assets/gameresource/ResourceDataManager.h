#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "assets/gameresource/RequestLoader.h"
#include "assets/gameresource/ResourceData.h"
#include "assets/gameresource/ResourceLoadHandle.h"
#include "assets/gameresource/ResourceLoadRequest.h"
#include "assets/gameresource/ResourceSingleton.h"

namespace GameResource {

// The asset records: one reference-counted record per path hash, made by the first load that
// found an asset and kept, even at count 0, until the next sweep. Synchronous loads answer at
// once; asynchronous ones go through load requests run by its loader under the frame's budget.
// Main thread only.
class ResourceDataManager final : public ResourceSingleton<ResourceDataManager> {
public:
    using Loader = RequestLoader<ResourceLoadRequest, ResourceData>;

    bool Init() override;
    bool UnInit() override;

    // The asset or null; one reference taken when an asset came.
    kiln::engine::Asset* Load(std::uint64_t pathHash, kiln::engine::AssetKind type);
    std::shared_ptr<ResourceLoadHandle> LoadAsync(std::uint64_t pathHash,
                                                  kiln::engine::AssetKind type,
                                                  std::int32_t priority);
    // Gives one reference of the asset's record back (never below 0).
    void Unload(kiln::engine::Asset* asset);
    // Removes the records without references.
    void UnloadUnusedAssets();
    // The path hashes of all records, valid until the next call.
    const std::vector<std::uint64_t>& GetResourcePathList();

    // Inspection.
    const ResourceData* Find(std::uint64_t pathHash) const;
    size_t RecordCount() const { return m_pathHash2Data.size(); }
    Loader* GetLoader() const { return m_loader.get(); }

private:
    friend class ResourceSingleton<ResourceDataManager>;
    ResourceDataManager();

    void _AddResourceData(std::unique_ptr<ResourceData> record);
    void _OnRequestDone(RequestBase<ResourceData>& request);
    void RunLoader();

    std::vector<std::uint64_t> m_tempPathList;
    std::unordered_map<std::int32_t, std::uint64_t> m_assetID2PathHash;
    std::map<std::uint64_t, std::unique_ptr<ResourceData>> m_pathHash2Data;
    std::unique_ptr<Loader> m_loader;
};

}  // namespace GameResource
