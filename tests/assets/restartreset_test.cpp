// The restart reset before an in-game update: the avatar cache, the object pools, the facade,
// the kept objects, the loads in flight, every loaded bundle, the missing list and a forced
// memory release, in this order; and the update front end's tear-down runs it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assetmgr_fixture.h"
#include "core/AssetsBehaviour.h"
#include "core/Logger.h"
#include "core/ObjectPool.h"
#include "engine/Asset.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/TextAsset.h"
#include "world/Avtar.h"

using assettest::AssetsTest;
using Core::AssetMgr;
using Core::Utilities::Resourcer;
using kiln::engine::Asset;
using kiln::engine::AssetKind;

namespace {

// What the reset had done when one of its steps was seen.
struct Seen {
    std::string step;
    size_t kept;
    size_t missing;
    int releases;
};

// An asset that reports its release (the loader's unload of its record).
class ProbeAsset : public Asset {
public:
    ProbeAsset(std::string name, std::function<void()> onRelease)
        : Asset(std::move(name), AssetKind::Text), m_onRelease(std::move(onRelease)) {}

protected:
    std::unique_ptr<Asset> MakeCopy() const override { return nullptr; }
    void DoDestroy() override {
        if (auto cb = std::exchange(m_onRelease, nullptr)) cb();
        Asset::DoDestroy();
    }

private:
    std::function<void()> m_onRelease;
};

// A pooled record that reports when the pools drop it.
class PoolProbe : public IClear {
public:
    explicit PoolProbe(std::function<void()> onDrop) : m_onDrop(std::move(onDrop)) {}
    ~PoolProbe() override {
        if (m_onDrop) m_onDrop();
    }
    void Clear() override {}

private:
    std::function<void()> m_onDrop;
};

// Reports when the last copy of the callback that holds it goes.
struct DropToken {
    std::function<void()> onDrop;
    ~DropToken() {
        if (onDrop) onDrop();
    }
};

class RestartResetTest : public AssetsTest {
protected:
    void Note(const std::string& step) {
        seen.push_back({step, Mgr().DontDestroyCount(), Mgr().NotExistFiles().size(),
                        kiln::engine::Resources::UnloadUnusedAssetsCount() - releasesBefore});
    }
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        for (const auto& s : seen) out.push_back(s.step);
        return out;
    }

    std::vector<Seen> seen;
    int releasesBefore = 0;
};

}  // namespace

TEST_F(RestartResetTest, RunsEveryStepInOrder) {
    // The avatar cache holds one clip reference.
    const std::string clip = "animations/m_d/animation/idle";
    Mgr().UpdateAsset(
        clip, nullptr,
        Asset::Adopt(std::make_unique<ProbeAsset>("idle", [this] { Note("avatar cache"); })),
        AssetType::anim);
    Avtar::CacheClip(clip);
    // One record waits in an object pool.
    Core::ObjectPool::ReturnInstance<PoolProbe>(
        std::make_shared<PoolProbe>([this] { Note("object pools"); }));
    // One template load waits in the facade's queue.
    Install("effect/queued", TemplateBundle("effect/queued", "queued"));
    auto facadeToken = std::make_shared<DropToken>();
    facadeToken->onDrop = [this] { Note("facade"); };
    Resourcer::GetPrefabAsync("effect", "queued", [facadeToken](kiln::engine::ObjectTemplate*) {});
    facadeToken.reset();
    ASSERT_EQ(Resourcer::QueuedLoadCount(), 1u);
    // One kept object.
    ASSERT_TRUE(Mgr().RegisterDontDestroyObject("kept", kiln::engine::SceneObject::Create("kept")));
    // One load in flight.
    Install("effect/smoke", TextBundle("effect/smoke", "grey"));
    auto loadToken = std::make_shared<DropToken>();
    loadToken->onDrop = [this] { Note("loads in flight"); };
    bool calledBack = false;
    Mgr().GetAssetAsync<kiln::engine::TextAsset>(
        "effect/smoke", AssetType::def,
        [loadToken, &calledBack](kiln::engine::TextAsset*) { calledBack = true; });
    loadToken.reset();
    ASSERT_EQ(Mgr().loadingCount(), 1);
    // One loaded record besides the avatar's, and one missing path.
    Mgr().UpdateAsset(
        "effect/probe", nullptr,
        Asset::Adopt(std::make_unique<ProbeAsset>("probe", [this] { Note("loaded bundles"); })),
        AssetType::effect);
    Mgr().GetAsset<kiln::engine::TextAsset>("effect/ghost");
    ASSERT_TRUE(Mgr().IsMissing("effect/ghost"));
    // The forced release's table dump (debug builds) is the last step's sign.
    const bool savedDebug = AssetMgr::debugFlg;
    const auto savedLevel = Logger::level.load();
    AssetMgr::debugFlg = true;
    Logger::level = Logger::LogLevel::DEBUG;
    releasesBefore = kiln::engine::Resources::UnloadUnusedAssetsCount();
    Logger::SetSink([this](Logger::LogType, const std::string&) {
        if (kiln::engine::Resources::UnloadUnusedAssetsCount() > releasesBefore)
            Note("memory release");
    });

    Mgr().Clear();

    Logger::ResetSink();
    Logger::level = savedLevel;
    AssetMgr::debugFlg = savedDebug;

    EXPECT_EQ(Steps(),
              (std::vector<std::string>{"avatar cache", "object pools", "facade", "loads in flight",
                                        "loaded bundles", "memory release"}));
    ASSERT_EQ(seen.size(), 6u);
    // The kept objects go after the facade and before the loads in flight.
    const std::vector<size_t> kept = {1, 1, 1, 0, 0, 0};
    // The missing list goes after the bundles and before the memory release.
    const std::vector<size_t> missing = {1, 1, 1, 1, 1, 0};
    // The memory release runs once, last.
    const std::vector<int> releases = {0, 0, 0, 0, 0, 1};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].step);
        EXPECT_EQ(seen[i].kept, kept[i]);
        EXPECT_EQ(seen[i].missing, missing[i]);
        EXPECT_EQ(seen[i].releases, releases[i]);
    }
    EXPECT_EQ(Avtar::CachedClipCount(), 0u);
    EXPECT_EQ(Mgr().GetCacheInfo(), "");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(calledBack);  // an abandoned load never calls back
    EXPECT_EQ(Resourcer::QueuedLoadCount(), 0u);
}

TEST_F(RestartResetTest, InGameUpdateTearDownRunsTheReset) {
    Install("effect/fire", TextBundle("effect/fire", "hot"));
    ASSERT_NE(Mgr().GetAsset<kiln::engine::TextAsset>("effect/fire"), nullptr);
    Mgr().GetAsset<kiln::engine::TextAsset>("effect/ghost");
    AssetsBehaviour& front = *AssetsBehaviour::instance();
    const int startsBefore = front.StartUpdateCount();
    front.reUpdate = true;
    front.CheckedUpdate(true);

    front.Step();  // first step: the game and the loader are cleared
    EXPECT_EQ(Mgr().FindInfo("effect/fire"), nullptr);
    EXPECT_FALSE(Mgr().IsMissing("effect/ghost"));
    EXPECT_EQ(front.StartUpdateCount(), startsBefore);
    front.Step();  // second step: the update starts again
    EXPECT_EQ(front.StartUpdateCount(), startsBefore + 1);
    // The loader serves again after the reset.
    EXPECT_NE(Mgr().GetAsset<kiln::engine::TextAsset>("effect/fire"), nullptr);
}
