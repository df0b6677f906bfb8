/*
 * Checks ray queries against box colliders and the camera's mapping between world, viewport and
 * screen space. The physics fixture builds one scene object per collider and turns a raycast into
 * the name of the object it hit, so many checks compare plain strings. The camera tests derive
 * from that fixture, which lets one of them fire a camera ray at a box. Each test has its own
 * Player, while the screen size is static state that TearDown puts back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"

using namespace kiln::engine;

namespace {

// Compares component by component with an absolute tolerance, because rotated and projected
// coordinates carry rounding error. EXPECT rather than ASSERT lets x, y and z all report in one
// run.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleSink(false); }
    void TearDown() override { Screen::Reset(); }

    // The box is centred on position, so a size of {10, 1, 10} at the origin puts its top face at
    // y = 0.5. Size equals world extent only until a test changes the transform's scale.
    BoxCollider* Box(const char* name, Vector3 position, Vector3 size = Vector3::One(),
                     int layer = 0) {
        SceneObject* o = SceneObject::Create(name);
        o->SetLayer(layer);
        o->GetTransform()->SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    static std::string HitName(const Ray& ray, float maxDistance = Physics::kInfinity,
                               int mask = Physics::kAllLayers) {
        RaycastHit hit;
        // hit is read only after Raycast returns true. A miss is reported as "none", so no object
        // in these tests may carry that name.
        if (!Physics::Raycast(ray, hit, maxDistance, mask)) return "none";
        return hit.collider->GetSceneObject()->GetName();
    }
    // Built by gtest before SetUp and destroyed after TearDown, so a test never sees the Player of
    // another one.
    Player player;
};

// A down-ray from above finds the nearest box on the layers asked for; switched-off colliders,
// inactive objects, other layers and boxes beyond the distance are passed over.
TEST_F(PhysicsTest, DownRayTakesNearestLiveColliderOnTheMask) {
    const int phy = 8;
    Box("ground", {0, 0, 0}, {10, 1, 10}, phy);
    BoxCollider* roof = Box("roof", {0, 5, 0}, {2, 1, 2}, phy);
    Box("ui", {0, 8, 0}, {2, 1, 2}, 5);
    // Measured from y = 100, the top faces lie at these distances: ui (y = 8.5) 91.5, roof (y =
    // 5.5) 94.5, ground (y = 0.5) 99.5.
    const Ray down{{0, 100, 0}, {0, -1, 0}};

    // The ui box is nearer, but it is on layer 5 and the mask has only bit 8 set.
    EXPECT_EQ(HitName(down, 200, 1 << phy), "roof");
    // -1 has all bits set, so no layer is left out and the nearest box wins.
    EXPECT_EQ(HitName(down, 200, -1), "ui");
    // A ray of 50 units ends at y = 50, well above the highest box.
    EXPECT_EQ(HitName(down, 50, 1 << phy), "none");

    // The component switch and the object switch are tried one at a time. The roof is enabled
    // again before its object is deactivated, so the second check depends on the object alone.
    roof->SetEnabled(false);
    EXPECT_EQ(HitName(down, 200, 1 << phy), "ground");
    roof->SetEnabled(true);
    roof->GetSceneObject()->SetActive(false);
    EXPECT_EQ(HitName(down, 200, 1 << phy), "ground");

    // The roof is still inactive here, so the ray reaches the ground: 0 + 1/2 = 0.5 for the top
    // face and 100 - 0.5 = 99.5 for the distance.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit, 200, 1 << phy));
    ExpectNear(hit.point, {0, 0.5f, 0});
    ExpectNear(hit.normal, {0, 1, 0});
    EXPECT_NEAR(hit.distance, 99.5f, 1e-3f);
}

TEST_F(PhysicsTest, TurnedAndScaledBoxGivesWorldPointNormalAndDistance) {
    BoxCollider* box = Box("box", {3, 0, 0});
    box->SetCenter({0, 0, 1});
    box->GetTransform()->SetLocalScale({2, 2, 2});
    box->GetTransform()->SetEulerAngles({0, 90, 0});  // local +Z points along world +X
    // Local centre (0,0,1) is world (3 + 2, 0, 0); the box spans world x 4..6.
    RaycastHit hit;
    // The direction has length 2, yet the expected distance is 4 and not 2: distance is in world
    // units, not in multiples of the direction vector. The face at x = 4 looks back at the origin,
    // hence the normal along -X.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {2, 0, 0}}, hit));
    ExpectNear(hit.point, {4, 0, 0});
    ExpectNear(hit.normal, {-1, 0, 0});
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    // Half the height is 0.5 * 2 = 1, so a ray at y = 1.2 passes over the box.
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 1.2f, 0}, {1, 0, 0}}, hit));
    // The point lies 0.1 inside the faces at x = 6, y = 1 and z = -1, which fails if scale or turn
    // is left out.
    EXPECT_TRUE(box->ContainsPoint({5.9f, 0.9f, -0.9f}));
}

TEST_F(PhysicsTest, RayFromInsideOrWithoutDirectionHitsNothing) {
    Box("box", {0, 0, 0}, {4, 4, 4});
    // The origin is inside the box, which spans -2..2, and the far wall must not count as a hit.
    // The next ray has a zero direction, which cannot be normalised. The last one starts outside
    // with a proper direction and proves the box can be hit.
    EXPECT_EQ(HitName(Ray{{0, 0, 0}, {1, 0, 0}}), "none");
    EXPECT_EQ(HitName(Ray{{-5, 0, 0}, {0, 0, 0}}), "none");
    EXPECT_EQ(HitName(Ray{{-5, 0, 0}, {1, 0, 0}}), "box");
}

TEST_F(PhysicsTest, RaycastAllListsHitsNearestFirst) {
    // The far box is created first, so creation order cannot produce the expected result. The
    // "beside" box spans x 4.5..5.5 and is missed by a ray along x = 0.
    Box("far", {0, 0, 10});
    Box("near", {0, 0, 3});
    Box("beside", {5, 0, 5});
    auto hits = Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->GetSceneObject()->GetName(), "near");
    EXPECT_EQ(hits[1].collider->GetSceneObject()->GetName(), "far");
}

TEST_F(PhysicsTest, DestroyedColliderLeavesTheRegistry) {
    BoxCollider* box = Box("box", {0, 0, 5});
    // Taken before the destroy and compared as a difference, so the check does not depend on how
    // many colliders exist. The raycast must miss at once, while the registry is asked only after
    // the frame has ended.
    const size_t before = Collider::All().size();
    Object::DestroyImmediate(box->GetSceneObject());
    EXPECT_EQ(HitName(Ray{{0, 0, 0}, {0, 0, 1}}), "none");
    player.Step(0.016f);  // memory goes at the end of the frame
    EXPECT_EQ(Collider::All().size(), before - 1);
}

class CameraTest : public PhysicsTest {
protected:
    // The tag is set before the camera is added, so it is already in place when the component
    // wakes. Camera::Main() is expected to find the camera tagged MainCamera.
    Camera* MakeCamera(const char* name, const char* tag = "Untagged") {
        SceneObject* o = SceneObject::Create(name);
        o->SetTag(tag);
        return o->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, OrthographicProjectionMapsTheViewOntoTheScreen) {
    Screen::SetSize(1280, 720);
    Camera* cam = MakeCamera("ui");
    cam->SetOrthographic(true);
    // The orthographic size is half the view height: the view is 2 units high and 2 * 1280 / 720,
    // about 3.56, wide.
    cam->SetOrthographicSize(1);
    cam->GetTransform()->SetPosition({10, 0, -5});
    EXPECT_NEAR(cam->GetAspect(), 1280.0f / 720.0f, 1e-5f);
    // The third component is the depth in front of the camera, 0 - (-5) = 5, and not a world z.
    ExpectNear(cam->WorldToScreenPoint({10, 0, 0}), {640, 360, 5});
    // Half a width to the right and half a height up is the top right corner, so screen y grows
    // upwards from the bottom edge.
    ExpectNear(cam->WorldToScreenPoint({10 + 1280.0f / 720.0f, 1, 0}), {1280, 720, 5});
    // The reverse mapping reads z as depth too: -5 + 2 = -3.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 2}), {10 - 1280.0f / 720.0f, -1, -3});
    // Viewport coordinates run from 0 to 1 across the view. One unit below the camera is the
    // bottom edge, and the depth is 3 + 5 = 8.
    ExpectNear(cam->WorldToViewportPoint({10, -1, 3}), {0.5f, 0, 8});

    cam->SetRect({0.5f, 0, 0.5f, 1});  // right half of the screen
    const Rect p = cam->GetPixelRect();
    EXPECT_EQ(p, Rect(640, 0, 640, 720));
    // The same world point now falls in the middle of the right half: 640 + 640 / 2 = 960.
    ExpectNear(cam->WorldToScreenPoint({10, 0, 0}), {960, 360, 5});
}

TEST_F(CameraTest, PerspectiveRayThroughTheCentreHitsWhatIsAhead) {
    Screen::SetSize(800, 600);
    Camera* cam = MakeCamera("main", "MainCamera");
    cam->SetFieldOfView(90);
    cam->GetTransform()->SetPosition({0, 10, 0});
    // The pitch turns local forward to world -Y and local up to world +Z, so a greater world z
    // appears higher on the screen.
    cam->GetTransform()->SetEulerAngles({90, 0, 0});  // looking down
    Box("ground", {0, 0, 0}, {100, 1, 100});
    const Ray ray = cam->ScreenPointToRay({400, 300, 0});
    ExpectNear(ray.direction, {0, -1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    ExpectNear(hit.point, {0, 0.5f, 0});
    // 45 degrees up from the centre at the top edge: a point 10 below is 10 ahead of centre.
    const Vector3 s = cam->WorldToScreenPoint({0, 0, 10});
    ExpectNear(s, {400, 600, 10});
    // The depth of 10 kept in s.z is what lets the perspective division be undone; x and y alone
    // would fix only a ray.
    ExpectNear(cam->ScreenToWorldPoint(s), {0, 0, 10});
}

TEST_F(CameraTest, MainAndAllCamerasFollowEnablingAndTags) {
    Camera* a = MakeCamera("a");
    Camera* main = MakeCamera("main", "MainCamera");
    Camera* b = MakeCamera("b");
    EXPECT_EQ(Camera::Main(), main);
    ASSERT_EQ(Camera::AllCameras().size(), 3u);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // Enabling again puts the camera at the end of the list, so the order is a, b, main: it
    // follows the time of enabling, not of creation.
    main->SetEnabled(true);
    auto all = Camera::AllCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(all[1], b);
    EXPECT_EQ(all[2], main);
    // Deactivating the object takes its camera off the list as well, which leaves a and main.
    b->GetSceneObject()->SetActive(false);
    EXPECT_EQ(Camera::AllCamerasCount(), 2);
}

TEST_F(CameraTest, CopyFromTakesEverySettingAndTargetSizesThePixelRect) {
    Screen::SetSize(1000, 500);
    Camera* src = MakeCamera("src");
    src->SetDepth(3);
    src->SetCullingMask(1 << 5);
    // Both planes are negative and must be stored and copied as given, without clamping.
    src->SetNearClipPlane(-28);
    src->SetFarClipPlane(-8);
    src->SetOrthographic(true);
    src->SetOrthographicSize(2.5f);
    src->SetClearFlags(CameraClearFlags::Nothing);
    SceneObject* texture = SceneObject::Create("target");
    src->SetTargetTexture(texture, 512, 256);
    Camera* dst = MakeCamera("dst");
    dst->CopyFrom(*src);
    EXPECT_EQ(dst->GetDepth(), 3);
    EXPECT_EQ(dst->GetCullingMask(), 1 << 5);
    EXPECT_EQ(dst->GetNearClipPlane(), -28);
    EXPECT_EQ(dst->GetFarClipPlane(), -8);
    EXPECT_TRUE(dst->IsOrthographic());
    EXPECT_EQ(dst->GetOrthographicSize(), 2.5f);
    EXPECT_EQ(dst->GetClearFlags(), CameraClearFlags::Nothing);
    EXPECT_EQ(dst->GetTargetTexture(), texture);
    // The size given with the target decides the rect, not the 1000 x 500 screen. Clearing the
    // target brings the screen size back.
    EXPECT_EQ(dst->GetPixelRect(), Rect(0, 0, 512, 256));
    dst->SetTargetTexture(nullptr);
    EXPECT_EQ(dst->GetPixelRect(), Rect(0, 0, 1000, 500));
}

}  // namespace
