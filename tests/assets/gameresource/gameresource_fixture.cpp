/*
 * Returns the resource system to its starting state before and after each test; the null checks on
 * Existing() skip managers that were not made, where Instance() would make them.
 */
#include "gameresource_fixture.h"

#include "assets/gameresource/ResourceDataManager.h"
#include "assets/gameresource/ResourcePoolManager.h"

namespace gameresourcetest {

void GameResourceTest::ResetSystem() {
    using namespace GameResource;
    if (ResourcePoolManager* m = ResourcePoolManager::Existing()) m->UnInit();
    if (ResourceDataManager* m = ResourceDataManager::Existing()) m->UnInit();
    if (AssetBundleManager* m = AssetBundleManager::Existing()) m->UnInit();
    ResourceMainfest::Reset();
    ResourceTimeControl::Restore();
    CommonComponent::PathTool::Reset();
}

}  // namespace gameresourcetest
