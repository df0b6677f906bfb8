#pragma once

#include "engine/AsyncOperation.h"
#include "engine/Handle.h"

namespace kiln::engine {

class AssetBundle;

/// An asynchronous bundle load (`AssetBundle::LoadFromFileAsync`, `LoadFromMemoryAsync`). It is
/// done once the bundle is loaded or the load has failed (the error is logged then); the bundle
/// is null on failure, and turns null later when the bundle is unloaded.
class AssetBundleCreateRequest : public AsyncOperation {
public:
    AssetBundle* GetAssetBundle() const { return m_bundle.Get(); }
    /// Whether the load finished with a bundle.
    bool Succeeded() const { return IsDone() && m_succeeded; }

    /// Ends the operation (the loader calls this on the main thread).
    void Finish(AssetBundle* bundle);

private:
    Handle<AssetBundle> m_bundle;
    bool m_succeeded = false;
};

}  // namespace kiln::engine
