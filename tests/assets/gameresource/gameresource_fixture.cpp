#include "gameresource_fixture.h"

namespace gameresourcetest {

void GameResourceTest::ResetSystem() {
    using namespace GameResource;
    if (AssetBundleManager* m = AssetBundleManager::Existing()) m->UnInit();
    ResourceMainfest::Reset();
    ResourceTimeControl::Restore();
    CommonComponent::PathTool::Reset();
}

}  // namespace gameresourcetest
