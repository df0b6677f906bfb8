// The scene root: cameras and UI layer roots found at start, the class-wide touch lock, the
// cameras blanked and restored, the skybox changed through the resource facade.
#include <gtest/gtest.h>

#include <vector>

#include "PresentationFixture.h"
#include "engine/Camera.h"
#include "engine/Handle.h"
#include "engine/Layers.h"
#include "engine/Material.h"
#include "engine/Skybox.h"
#include "engine/bundle/MaterialRecord.h"
#include "presentation/Scene.h"
#include "presentation/scene/CameraZoom.h"
#include "support/LogCatcher.h"
#include "uikit/UICamera.h"

namespace {

using Core::Scene;
using kiln::engine::Camera;
using kiln::engine::SceneObject;
using presentationtest::PresentationFixture;

// Each test gets a freshly built scene root, reached through the scene pointer. The touch counter
// is static and outlives that root, so it is zeroed at both ends: a lock left over from one test
// would otherwise shift the counts in the next.
class SceneRootTest : public PresentationFixture {
protected:
    void SetUp() override {
        PresentationFixture::SetUp();
        Scene::ResetDisableTouch();
        BuildSceneRoot();
        scene = Scene::instance();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can dereference
        // scene without checking it.
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        Scene::ResetDisableTouch();
        PresentationFixture::TearDown();
    }
    // Reads the mask that the touch lock really writes, from the UICamera on the object of the 2D
    // camera. There is no null check, so call it only while the root has found that camera.
    int EventMask() const {
        return scene->uiCamera2D()
            ->GetSceneObject()
            ->GetComponent<kiln::uikit::UICamera>()
            ->eventReceiverMask;
    }
    Scene* scene = nullptr;
};

TEST_F(SceneRootTest, StartFindsTheCamerasAndLayerRoots) {
    Camera* main = scene->mainCamera();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetSceneObject()->GetName(), "Main Camera");
    ASSERT_NE(scene->uiCamera2D(), nullptr);
    SceneObject* uiRoot = SceneObject::Find("UIRootPrefab");
    EXPECT_EQ(scene->uiLayer2D(), uiRoot->GetTransform());
    EXPECT_EQ(scene->uiLayer2DTop(), uiRoot->GetTransform());
    EXPECT_EQ(scene->uiNameParent()->GetSceneObject()->GetName(), "NamePanel");
    EXPECT_EQ(scene->uiDropParent()->GetSceneObject()->GetName(), "DropPanel");
    EXPECT_EQ(scene->uiHurtNumParent()->GetSceneObject()->GetName(), "HurtNumPanel");
    EXPECT_EQ(scene->uiCameraFx(), nullptr);
    EXPECT_EQ(scene->uiLayerFx(), nullptr);
    // The viewport starts at 0.1 and is 0.8 wide, so it ends at 0.9 and leaves the same strip free
    // on both sides.
    EXPECT_FLOAT_EQ(scene->uiCamera2D()->GetRect().x, 0.1f);
    EXPECT_FLOAT_EQ(scene->uiCamera2D()->GetRect().width, 0.8f);
    EXPECT_TRUE(main->GetSceneObject()->IsKeptAcrossLoads());
    EXPECT_TRUE(uiRoot->IsKeptAcrossLoads());
    EXPECT_EQ(scene->defaltLayer(), kiln::engine::Layers::GetMask({"UI", "UnActiveUI"}));
    EXPECT_EQ(scene->notLayer(), 1 << 7);
}

TEST_F(SceneRootTest, TheScriptsReadTheRootAndLockTouch) {
    StartLua();
    // Assigning disableTouch from Lua counts like setDisableTouch: true takes the counter from 0
    // to 1, false takes it back to 0, hence "true;false" in the journal.
    Run("local s = Core.Scene.instance\n"
        "Note(s.uiLayer2D.sceneObject.name .. ' ' .. s.uiCamera2D.sceneObject.tag .. ' ' .. "
        "s.mainCamera.sceneObject.name)\n"
        "Core.Scene.disableTouch = true Note(tostring(Core.Scene.disableTouch))\n"
        "Core.Scene.disableTouch = false Note(tostring(Core.Scene.disableTouch))");
    EXPECT_EQ(Journal(), "UIRootPrefab UICamera2D Main Camera;true;false");
}

// One sequence of lock writes, applied in order from a zero counter, with the state expected after
// the last one.
struct LockCase {
    const char* name;
    std::vector<bool> writes;
    int counter;
    bool locked;  // the event mask is notLayer
};
// Tests show the case by its name.
void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchLock : public SceneRootTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(TouchLock, CountsWritesAndAppliesTheMask) {
    // A true adds one and a false takes one off, but never below zero. TwoLocksOneUnlock runs 1,
    // 2, 1 and stays locked. FloorThenLock runs 0, 0, 1; without the floor it would end at -1 and
    // the lock would be lost.
    for (bool w : GetParam().writes) Scene::setDisableTouch(w);
    EXPECT_EQ(Scene::DisableTimes(), GetParam().counter);
    EXPECT_EQ(Scene::disableTouch(), GetParam().counter > 0);
    EXPECT_EQ(EventMask(), GetParam().locked ? scene->notLayer() : scene->defaltLayer());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchLock,
    ::testing::Values(LockCase{"FalseAtZeroStaysZero", {false}, 0, false},
                      LockCase{"TwoLocksOneUnlock", {true, true, false}, 1, true},
                      LockCase{"BalancedUnlocks", {true, false}, 0, false},
                      LockCase{"FloorThenLock", {false, false, true}, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneRootTest, ResetUnlocksAtOnceAndTheNextWriteCountsFromZero) {
    Scene::setDisableTouch(true);
    Scene::setDisableTouch(true);
    ASSERT_EQ(EventMask(), scene->notLayer());
    Scene::ResetDisableTouch();
    EXPECT_EQ(Scene::DisableTimes(), 0);
    EXPECT_EQ(EventMask(), scene->defaltLayer());
    // Two locks came before the reset, so a reset that only restored the mask would give 3 here.
    Scene::setDisableTouch(true);
    EXPECT_EQ(Scene::DisableTimes(), 1);
}

TEST_F(SceneRootTest, TheCounterBelongsToTheClassAndSurvivesANewRoot) {
    Scene::setDisableTouch(true);
    // The handle is taken while the first root is alive, because after the frame the raw scene
    // pointer must not be used. The handle then answers null.
    kiln::engine::Handle<Scene> first = scene->GetHandle<Scene>();
    auto* second = SceneObject::Create("SceneRoot2")->AddComponent<Scene>();
    // The newer root becomes the instance at once, before any frame has run.
    EXPECT_EQ(Scene::instance(), second);
    Frame();
    EXPECT_EQ(first.Get(), nullptr);                     // the older root is gone
    EXPECT_NE(SceneObject::Find("SceneRoot"), nullptr);  // only the component went
    EXPECT_EQ(Scene::DisableTimes(), 1);
    // Without a root the counter still moves.
    kiln::engine::Object::DestroyImmediate(second);
    // The counter goes from 1 to 2 with no instance present, so the setter must not rely on a root
    // to apply the mask to.
    Scene::setDisableTouch(true);
    EXPECT_EQ(Scene::DisableTimes(), 2);
}

// Mask -1 has every bit set and 32 is bit 5 alone. The two cameras differ, so a restore that mixed
// up their saved masks would show.
TEST_F(SceneRootTest, BlankAndRestoreInPairsAndAlone) {
    Camera* main = scene->mainCamera();
    Camera* ui = scene->uiCamera2D();
    // Alone, a restore changes nothing (never a blank screen).
    scene->RevertCamera();
    EXPECT_EQ(main->GetCullingMask(), -1);
    EXPECT_EQ(ui->GetCullingMask(), 32);
    scene->ClearCamera();
    EXPECT_EQ(main->GetCullingMask(), 0);
    EXPECT_EQ(ui->GetCullingMask(), 0);
    // Saving again here would store 0 for both cameras, and the restore below would leave the
    // screen blank.
    scene->ClearCamera();  // blanked twice: the first masks stay saved
    scene->RevertCamera();
    EXPECT_EQ(main->GetCullingMask(), -1);
    EXPECT_EQ(ui->GetCullingMask(), 32);
    // A value unlike the saved -1 is needed, otherwise a second restore from old state would go
    // unnoticed.
    main->SetCullingMask(7);
    scene->RevertCamera();  // the saved state was used up
    EXPECT_EQ(main->GetCullingMask(), 7);
}

TEST_F(SceneRootTest, SkyboxMaterialsComeFromTheResourceFacade) {
    // Both bundles are cached before the first SetSkyBox. The cache key equals the path given to
    // SetSkyBox, while the material is named by the last part only.
    for (const char* name : {"day", "night"}) {
        kiln::test::BundleBuilder b(std::string("skybox/") + name);
        kiln::engine::MaterialRecord record;
        record.name = name;
        record.shader = "Skybox/6 Sided";
        ASSERT_TRUE(b.Writer().AddMaterial(record));
        Cache(std::string("skybox/") + name, b);
    }
    kiln::engine::Skybox* sky = scene->skybox();
    ASSERT_NE(sky, nullptr);
    scene->SetSkyBox("skybox/day");
    ASSERT_NE(sky->GetMaterial(), nullptr);
    EXPECT_EQ(sky->GetMaterial()->GetName(), "day");
    scene->SetSkyBox("skybox/day");  // released and loaded again
    ASSERT_NE(sky->GetMaterial(), nullptr);
    scene->SetSkyBox("skybox/night");
    EXPECT_EQ(sky->GetMaterial()->GetName(), "night");
    EXPECT_EQ(scene->skyBoxPath(), "skybox/night");
    scene->SetSkyBox("");
    EXPECT_EQ(sky->GetMaterial(), nullptr);
    EXPECT_EQ(scene->skyBoxPath(), "");
    scene->SetSkyBoxEnable(false);
    EXPECT_FALSE(sky->IsEnabled());
    scene->SetSkyBoxEnable(true);
    EXPECT_TRUE(sky->IsEnabled());
}

TEST_F(SceneRootTest, SwitchesAndResetsTheZoomThroughTheRoot) {
    auto* zoom = SceneObject::Create("Zoom")->AddComponent<CameraZoom>();
    Frame();
    // The reset is visible in the shared config, not in the zoom component, which only supplies
    // the default value.
    config->cameraAngle = 30;
    scene->CameraResetDefault();
    EXPECT_FLOAT_EQ(config->cameraAngle, zoom->cameraAngleDefault);
    // The static switch and SetJesture on the instance act on the same enabled flag, so either one
    // can undo the other.
    Scene::EnableCameraOpreate(false);
    EXPECT_FALSE(zoom->IsEnabled());
    scene->SetJesture(true);
    EXPECT_TRUE(zoom->IsEnabled());
}

// Uses the plain fixture because SceneRootTest would build the complete root. Here only the main
// camera carries a tag.
TEST_F(PresentationFixture, WithoutATaggedCameraTheUIFieldsStayEmpty) {
    kiln::test::LogCatcher log;
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    auto* root = SceneObject::Create("SceneRoot")->AddComponent<Scene>();
    Frame();
    Frame();
    EXPECT_EQ(root->uiCamera2D(), nullptr);
    EXPECT_EQ(root->uiLayer2D(), nullptr);
    EXPECT_TRUE(log.Has(kiln::engine::LogType::Error, "UICamera2D"));
    // With no 2D camera, blanking and restoring must skip the null field and still handle the main
    // camera.
    root->ClearCamera();
    EXPECT_EQ(cam->GetComponent<Camera>()->GetCullingMask(), 0);
    root->RevertCamera();
    EXPECT_EQ(cam->GetComponent<Camera>()->GetCullingMask(), -1);
}

TEST_F(PresentationFixture, WithSeveralTaggedCamerasTheLastOneWins) {
    nlohmann::json objects = SceneRootObjects();
    // Entry 1 of the fixture's list is the UI root. The copy goes in right behind it at index 2,
    // so it is built after the original and both carry the camera tag.
    nlohmann::json second = objects[1];
    second["name"] = "UIRoot2";
    objects.insert(objects.begin() + 2, second);
    kiln::engine::ObjectJson::BuildAll(objects);
    Frame();
    ASSERT_NE(Scene::instance(), nullptr);
    EXPECT_EQ(Scene::instance()->uiLayer2D()->GetSceneObject()->GetName(), "UIRoot2");
}

}  // namespace
