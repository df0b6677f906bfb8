/*
 * Stores a load's outcome before marking it done; success is kept apart from the handle, so it
 * outlasts the bundle.
 */
#include "engine/AssetBundleCreateRequest.h"

#include "engine/AssetBundle.h"

namespace kiln::engine {

void AssetBundleCreateRequest::Finish(AssetBundle* bundle) {
    m_bundle = Handle<AssetBundle>(bundle);
    m_succeeded = bundle != nullptr;
    SetDone();
}

}  // namespace kiln::engine
