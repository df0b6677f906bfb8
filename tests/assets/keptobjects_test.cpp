// Kept objects and the scene bundle paths of the loader.
#include "assetmgr_fixture.h"
#include "engine/SceneObject.h"

using assettest::AssetsTest;
using kiln::engine::SceneObject;

namespace {
class KeptObjectsTest : public AssetsTest {};
}  // namespace

TEST_F(KeptObjectsTest, RegistryRefusesDuplicatesAndDestroysByName) {
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b");
    EXPECT_TRUE(Mgr().RegisterDontDestroyObject("x", a));
    EXPECT_FALSE(Mgr().RegisterDontDestroyObject("x", b));
    EXPECT_FALSE(Mgr().RegisterDontDestroyObject("", b));
    EXPECT_FALSE(Mgr().RegisterDontDestroyObject("y", nullptr));
    EXPECT_TRUE(a->IsKeptAcrossLoads());
    auto ha = a->GetHandle<SceneObject>();
    Mgr().DestroyDontDestroyObject("nobody");
    Mgr().DestroyDontDestroyObject("x");
    Frame();
    EXPECT_EQ(ha.Get(), nullptr);
    EXPECT_EQ(Mgr().DontDestroyCount(), 0u);
}

TEST_F(KeptObjectsTest, DestroyAllTakesASingleObjectToo) {
    auto* a = SceneObject::Create("a");
    Mgr().RegisterDontDestroyObject("a", a);
    auto ha = a->GetHandle<SceneObject>();
    Mgr().DestroyAllDontDestroyObject();
    Frame();
    EXPECT_EQ(ha.Get(), nullptr);
    EXPECT_EQ(Mgr().DontDestroyCount(), 0u);
}

TEST_F(KeptObjectsTest, SceneBundlePathsOfALevel) {
    EXPECT_EQ(Mgr().SceneGroupBundle("map01_a"), "scenes/map01_com/map01_com");
    EXPECT_EQ(Mgr().SceneGroupBundle("town"), "scenes/town_com/town_com");
    Mgr().DestroyLastScene();  // nothing recorded: nothing happens
    EXPECT_EQ(Mgr().GetSceneLevel(), "");
}
