#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"

using namespace kiln::engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleSink(false); }
    void TearDown() override { Layers::Reset(); }
    SceneObject* Child(const char* name, SceneObject* parent) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        return o;
    }
    Player player;
};

TEST_F(TransformTest, LayersMapNamesIndicesAndMasks) {
    Layers::SetLayerName(8, "Phy");
    Layers::SetLayerName(31, "Top");
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("Phy"), 8);
    EXPECT_EQ(Layers::NameToLayer("Nothing"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(8), "Phy");
    EXPECT_EQ(Layers::LayerToName(40), "");
    EXPECT_EQ(Layers::GetMask({"Phy", "UI", "Nothing"}), (1 << 8) | (1 << 5));
    EXPECT_EQ(static_cast<unsigned>(Layers::GetMask({"Top"})), 1u << 31);
    SceneObject* o = SceneObject::Create("o");
    o->SetLayer(Layers::NameToLayer("Phy"));
    EXPECT_EQ(o->GetLayer(), 8);
    o->SetLayer(32);  // refused
    EXPECT_EQ(o->GetLayer(), 8);
}

TEST_F(TransformTest, FindByPathBelowAnObjectAndFromTheRoots) {
    SceneObject* root = SceneObject::Create("UIRoot");
    SceneObject* panel = Child("panel", root);
    SceneObject* mask = Child("mask", panel);
    SceneObject* hidden = Child("hidden", panel);
    hidden->SetActive(false);
    struct Case {
        const char* path;
        SceneObject* below;   // found by Transform::Find from root
        SceneObject* global;  // found by SceneObject::Find
    };
    std::vector<Case> cases = {
        {"panel/mask", mask, mask},        {"panel", panel, panel},
        {"panel/hidden", hidden, nullptr},  // global finds skip inactive objects
        {"panel/none", nullptr, nullptr},  {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        Transform* t = root->GetTransform()->Find(c.path);
        EXPECT_EQ(t ? t->GetSceneObject() : nullptr, c.below) << c.path;
    }
    EXPECT_EQ(SceneObject::Find("UIRoot/panel/mask"), mask);
    EXPECT_EQ(SceneObject::Find("/UIRoot/panel"), panel);
    EXPECT_EQ(SceneObject::Find("/panel/mask"), nullptr);  // "panel" is no root
    EXPECT_EQ(SceneObject::Find("panel/mask"), mask);
    EXPECT_EQ(SceneObject::Find("mask"), mask);
    EXPECT_EQ(SceneObject::Find("hidden"), nullptr);
    EXPECT_EQ(SceneObject::Find("UIRoot/panel/hidden"), nullptr);
    mask->SetTag("MainCamera");
    EXPECT_EQ(SceneObject::FindWithTag("MainCamera"), mask);
}

TEST_F(TransformTest, SetParentKeepsWorldValuesOrLocalValues) {
    SceneObject* parent = SceneObject::Create("parent");
    Transform* p = parent->GetTransform();
    p->SetPosition({10, 0, 0});
    p->SetEulerAngles({0, 90, 0});
    p->SetLocalScale({2, 2, 2});

    SceneObject* a = SceneObject::Create("a");
    a->GetTransform()->SetPosition({1, 2, 3});
    a->GetTransform()->SetParent(p, true);
    ExpectNear(a->GetTransform()->GetPosition(), {1, 2, 3});
    ExpectNear(a->GetTransform()->GetLossyScale(), {1, 1, 1});
    ExpectNear(a->GetTransform()->GetEulerAngles(), {0, 0, 0});

    SceneObject* b = SceneObject::Create("b");
    b->GetTransform()->SetPosition({1, 0, 0});
    b->GetTransform()->SetParent(p, false);
    ExpectNear(b->GetTransform()->GetLocalPosition(), {1, 0, 0});
    // Local +X under a parent turned 90 degrees about Y and scaled 2 lies at world -Z * 2.
    ExpectNear(b->GetTransform()->GetPosition(), {10, 0, -2});

    EXPECT_EQ(p->ChildCount(), 2);
    EXPECT_EQ(p->GetChild(0), a->GetTransform());
    a->GetTransform()->SetParent(nullptr, true);
    ExpectNear(a->GetTransform()->GetPosition(), {1, 2, 3});
    EXPECT_EQ(p->ChildCount(), 1);
}

// Children and roots keep their order through removals anywhere (the lists close the holes a
// removal leaves when they are next read), and the sibling index follows.
TEST_F(TransformTest, ChildrenAndRootsKeepTheirOrderThroughRemovals) {
    SceneObject* parent = SceneObject::Create("parent");
    std::vector<SceneObject*> kids;
    for (const char* name : {"a", "b", "c", "d", "e"}) kids.push_back(Child(name, parent));
    Transform* p = parent->GetTransform();
    auto names = [](const std::vector<Transform*>& list) {
        std::string out;
        for (Transform* t : list) out += t->GetName();
        return out;
    };
    kids[1]->GetTransform()->SetParent(nullptr, false);  // from the middle
    kids[4]->GetTransform()->SetParent(nullptr, false);  // from the end
    EXPECT_EQ(p->ChildCount(), 3);
    EXPECT_EQ(p->GetChild(1)->GetName(), "c");
    EXPECT_EQ(names(p->Children()), "acd");
    EXPECT_EQ(kids[3]->GetTransform()->GetSiblingIndex(), 2);
    kids[0]->GetTransform()->SetSiblingIndex(2);
    EXPECT_EQ(names(p->Children()), "cda");
    kids[1]->GetTransform()->SetParent(p, false);
    EXPECT_EQ(names(p->Children()), "cdab");
    EXPECT_EQ(kids[1]->GetTransform()->GetSiblingIndex(), 3);

    // The roots: the parent, then b and e in the order they arrived; b left again.
    std::vector<Transform*> roots = player.Roots();
    EXPECT_EQ(names(roots).substr(names(roots).size() - 7), "parente");
    EXPECT_EQ(kids[4]->GetTransform()->GetSiblingIndex(), static_cast<int>(roots.size()) - 1);
    parent->GetTransform()->SetParent(kids[4]->GetTransform(), false);
    EXPECT_EQ(names(player.Roots()).back(), 'e');
    EXPECT_EQ(player.Roots().size(), roots.size() - 1);
}

TEST_F(TransformTest, RefusesToParentUnderItsOwnChild) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = Child("b", a);
    a->GetTransform()->SetParent(b->GetTransform());
    EXPECT_EQ(a->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(b->GetTransform()->GetParent(), a->GetTransform());
}

TEST_F(TransformTest, TranslateInSelfAndWorldSpace) {
    Transform* t = SceneObject::Create("t")->GetTransform();
    t->SetEulerAngles({0, 90, 0});
    t->Translate({0, 0, 1});  // forward, turned to +X
    ExpectNear(t->GetPosition(), {1, 0, 0});
    t->Translate({0, 0, 1}, Space::World);
    ExpectNear(t->GetPosition(), {1, 0, 1});
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{30, 45, 60}, Vector3{0, 270, 0}, Vector3{350, 10, 200}}) {
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        EXPECT_TRUE(Quaternion::Approximately(Quaternion::Euler(back), Quaternion::Euler(e)));
        ExpectNear(back, e);
    }
}

TEST_F(TransformTest, ActiveInHierarchyFollowsParents) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = Child("b", a);
    a->SetActive(false);
    EXPECT_TRUE(b->IsActiveSelf());
    EXPECT_FALSE(b->IsActiveInHierarchy());
    b->GetTransform()->SetParent(nullptr);
    EXPECT_TRUE(b->IsActiveInHierarchy());
}

}  // namespace
