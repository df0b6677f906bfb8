#include "gameresource_fixture.h"

#include "assets/gameresource/ResourceDataManager.h"

namespace gameresourcetest {

void GameResourceTest::ResetSystem() {
    using namespace GameResource;
    if (ResourceDataManager* m = ResourceDataManager::Existing()) m->UnInit();
    if (AssetBundleManager* m = AssetBundleManager::Existing()) m->UnInit();
    ResourceMainfest::Reset();
    ResourceTimeControl::Restore();
    CommonComponent::PathTool::Reset();
}

}  // namespace gameresourcetest
