// The resource facade: the gate on content not installed yet, request ids, the load queue's
// limit of loads in flight, and the typed gets that give their reference back.
#include "assetmgr_fixture.h"
#include "engine/ObjectTemplate.h"
#include "engine/SceneObject.h"
#include "engine/TextAsset.h"
#include "support/CapturedLog.h"

using assettest::AssetsTest;
using Core::UpdateQueries;
using Core::Utilities::Resourcer;

namespace {
class ResourcerTest : public AssetsTest {};
}  // namespace

TEST_F(ResourcerTest, GateRefusesContentNotInstalledYet) {
    Install("config/ot", TextBundle("config/ot", "table"));
    UpdateQueries::appSplitLoaded = [] { return false; };
    UpdateQueries::InAppSource = [](const std::string& n) { return n == "config/ot"; };
    std::vector<std::string> errorLines;
    Resourcer::errorLog = [&](const std::string& l) { errorLines.push_back(l); };
    kiln::test::CapturedLog log;

    EXPECT_EQ(Resourcer::GetText("config", "ot").value_or("<null>"), "table");
    EXPECT_FALSE(Resourcer::GetText("effect", "fire").has_value());
    const std::string warning =
        "Resourcer.GetAsset() splitLoad is false and asset not in appSource effect/fire\n";
    EXPECT_TRUE(log.Contains(warning));
    ASSERT_EQ(errorLines.size(), 1u);
    EXPECT_EQ(errorLines[0], warning);
    bool called = false;
    Resourcer::GetAsset<kiln::engine::TextAsset>("effect/fire", [&](kiln::engine::TextAsset* t) {
        called = true;
        EXPECT_EQ(t, nullptr);
    });
    EXPECT_TRUE(called);                                // before the call returned
    EXPECT_EQ(Mgr().FindInfo("effect/fire"), nullptr);  // no reference taken
    Resourcer::errorLog = nullptr;
}

TEST_F(ResourcerTest, GetTextGivesItsReferenceBack) {
    Install("config/ot", TextBundle("config/ot", "table"));
    EXPECT_EQ(Resourcer::GetText("config", "ot").value_or(""), "table");
    EXPECT_EQ(Mgr().FindInfo("config/ot"), nullptr);
}

TEST_F(ResourcerTest, TextAndBytesGetsGiveTheReferenceBackWhenTheBundleLacksTheAsset) {
    // The bundle "config/ot" holds an asset of another name.
    kiln::test::BundleBuilder other("config/ot");
    other.Text("elsewhere", "table");
    Install("config/ot", other);
    EXPECT_FALSE(Resourcer::GetText("config", "ot").has_value());
    EXPECT_EQ(Mgr().FindInfo("config/ot"), nullptr);
    EXPECT_FALSE(Resourcer::GetBytes("config", "ot").has_value());
    EXPECT_EQ(Mgr().FindInfo("config/ot"), nullptr);
    // A reference someone else holds stays theirs.
    Mgr().GetAsset<kiln::engine::Asset>("config/ot");
    ASSERT_NE(Mgr().FindInfo("config/ot"), nullptr);
    const int32_t held = Mgr().FindInfo("config/ot")->cite;
    EXPECT_FALSE(Resourcer::GetText("config", "ot").has_value());
    ASSERT_NE(Mgr().FindInfo("config/ot"), nullptr);
    EXPECT_EQ(Mgr().FindInfo("config/ot")->cite, held);
}

TEST_F(ResourcerTest, RequestIdsWrapFromTheLargestToOne) {
    Resourcer::_uid = 2147483646;
    EXPECT_EQ(Resourcer::GetUID(), 2147483647);
    EXPECT_EQ(Resourcer::GetUID(), 1);
    EXPECT_EQ(Resourcer::GetUID(), 2);
}

TEST_F(ResourcerTest, QueuedLoadsStartOnlyWhileFewerThanThreeAreInFlight) {
    for (int i = 0; i < 5; ++i) {
        const std::string p = "prefabs/p" + std::to_string(i);
        Install(p, TemplateBundle(p, "P" + std::to_string(i)));
    }
    int delivered = 0;
    for (int i = 0; i < 5; ++i)
        Resourcer::GetPrefabAsync(
            "prefabs", "p" + std::to_string(i),
            [&](kiln::engine::ObjectTemplate* t) { delivered += t != nullptr; });
    EXPECT_EQ(Resourcer::QueuedLoadCount(), 5u);
    // Three loads in flight in the loader (its poll has not run yet): the queue waits.
    int direct = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string p = "prefabs/d" + std::to_string(i);
        Install(p, TemplateBundle(p, "D"));
        Mgr().GetAssetAsync<kiln::engine::ObjectTemplate>(
            p, AssetType::def, [&](kiln::engine::ObjectTemplate*) { ++direct; });
    }
    for (int i = 0; i < 4; ++i) Resourcer::Step();
    EXPECT_EQ(Resourcer::QueuedLoadCount(), 5u);
    EXPECT_EQ(Mgr().loadingCount(), 3);
    ASSERT_TRUE(FramesUntil([&] { return delivered == 5 && direct == 3; }));
    EXPECT_EQ(Resourcer::QueuedLoadCount(), 0u);
}

TEST_F(ResourcerTest, SlowFramesWithoutTargetRateStillStartQueuedLoads) {
    // Without a target frame rate the nominal frame time falls back to a positive value, so a
    // long frame never stalls the queue.
    Resourcer::SetFrameDelay(-0.99f);
    Install("prefabs/p", TemplateBundle("prefabs/p", "P"));
    bool delivered = false;
    Resourcer::GetPrefabAsync("prefabs", "p",
                              [&](kiln::engine::ObjectTemplate*) { delivered = true; });
    Frame(1.5f);
    EXPECT_GE(Resourcer::delayRate, 1);
    ASSERT_TRUE(FramesUntil([&] { return delivered; }));
}
