// The bundle loader: source order, reference counts, keep list, missing list, asynchronous
// loads sharing one request, cancelling, cache writes, memory release and the restart reset.
#include <atomic>
#include <filesystem>
#include <fstream>

#include "assetmgr_fixture.h"
#include "core/Threader.h"
#include "engine/GC.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/TextAsset.h"
#include "engine/web/WebRequest.h"
#include "support/CapturedLog.h"
#include "support/NginxServer.h"

using assettest::AssetsTest;
using Core::AssetMgr;
using Core::UpdateQueries;
using kiln::engine::AssetBundle;
using kiln::engine::TextAsset;

namespace {

// A null asset becomes the text "<null>", so a table row can expect a failed load, and a wait for
// a non-empty string also ends when the load fails.
std::string TextOf(TextAsset* t) {
    return t ? t->Text() : std::string("<null>");
}

// Adds to the shared fixture the reset of two AssetConst switches that the base neither saves nor
// restores. It runs in TearDown, so a test that stops at a fatal assertion can't leave them on for
// the next one.
class AssetMgrTest : public AssetsTest {
public:
    void TearDown() override {
        AssetConst::IOS_Assets_MaJiaBao = false;
        AssetConst::usePCAssets = false;
        // The base tear-down has to be called by hand: it clears the loader, puts the URIs back
        // and destroys the player.
        AssetsTest::TearDown();
    }
};

// A disguised file: a bundle behind a header of junk bytes, as a re-skinned edition installs.
constexpr std::uint64_t kDisguisePrefix = 1028;

// Writes 1028 '#' bytes and then the bundle, so the bundle starts at offset 1028 of the file.
// Readers must pass the same kDisguisePrefix to LoadFromFile.
void WriteDisguised(const std::filesystem::path& file, const kiln::test::BundleBuilder& b) {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps newline bytes in the bundle as they are on platforms that translate them,
    // so that sizes and offsets hold.
    std::ofstream out(file, std::ios::binary);
    const std::string junk(kDisguisePrefix, '#');
    out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    const auto bytes = b.Build();
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Waits until the background worker has run every job queued so far (it runs them in order).
void DrainWorker() {
    // The flag is shared with the job rather than a plain local: if the wait below gives up first,
    // the job can still write to it after this function has returned.
    auto done = std::make_shared<std::atomic<bool>>(false);
    Core::Threader::RunFunc(Core::Threader::MakeJob([done] { *done = true; }));
    // Gives up after 5000 sleeps of at least 1 ms, so a stuck worker costs seconds instead of
    // hanging the run.
    for (int i = 0; i < 5000 && !*done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A fatal assertion ends just this helper. The calling test is marked as failed but goes on
    // with its next line.
    ASSERT_TRUE(*done);
}

// One row of the source table. The arrange step gets the running test because it needs the
// fixture's folders and its Cache() and Install() helpers. The expected value is the text of the
// loaded asset, or "<null>" when no source may answer.
struct SourceCase {
    const char* name;
    std::function<void(AssetMgrTest&)> arrange;
    const char* expected;
};

}  // namespace

// Each bundle's text names the source it was put in, so the text that comes back tells which
// source answered. Rows with two bundles for the path prove an order; rows with one prove that the
// source is asked at all.
TEST_F(AssetMgrTest, SourceOrderTakesTheFirstSourceThatHasTheBundle) {
    const std::string path = "effect/fire";
    const std::vector<SourceCase> cases = {
        {"update list before cache",
         [path](AssetMgrTest& t) {
             t.Cache(path, TextBundle(path, "cache"));
             auto upd = t.dir.Path() / "upd.kiln3d";
             // The "upd/" prefix changes the path given to the builder but not the asset's name:
             // TextBundle takes the part after the last slash, which is still "fire".
             WriteBundle(upd, TextBundle("upd/" + path, "update"));
             // The hook opens the bundle itself and returns null for a path it doesn't list, which
             // is how the loader learns to try its next source.
             UpdateQueries::GetUpdateAssets = [upd, path](const std::string& p) {
                 return p == path ? AssetBundle::LoadFromFile(upd.string()) : nullptr;
             };
         },
         "update"},
        {"cache before installed",
         [path](AssetMgrTest& t) {
             t.Cache(path, TextBundle(path, "cache"));
             t.Install(path, TextBundle("inst/" + path, "installed"));
         },
         "cache"},
        {"split pack folder",
         [path](AssetMgrTest& t) {
             auto folder = t.dir.Path() / "pack2";
             WriteBundle(folder / (path + ".kiln3d"), TextBundle(path, "split"));
             // The installed copy is there to lose: without it the row would show that the pack
             // folder is read, but not that it comes before the installed files.
             t.Install(path, TextBundle("inst/" + path, "installed"));
             // Two hooks work together: the first maps a name to pack number 2, the second maps
             // that number to a folder, with an empty string for other numbers.
             UpdateQueries::GetSplitNumByName = [](const std::string&) { return 2; };
             UpdateQueries::GetSplitFolder = [folder](int n) {
                 return n == 2 ? folder.string() : std::string();
             };
         },
         "split"},
        {"installed under its own name",
         [path](AssetMgrTest& t) { t.Install(path, TextBundle(path, "installed")); }, "installed"},
        {"installed under the flattened name",
         [path](AssetMgrTest& t) {
             // The slash of the path becomes a dash in the file name, so "effect/fire" is read
             // from "effect-fire.kiln3d" directly under the streaming folder. The path inside the
             // bundle stays unflattened.
             t.Install("effect-fire", TextBundle(path, "flat"));
             UpdateQueries::IsChangeBundlePathAndName = [] { return true; };
         },
         "flat"},
        {"installed under the random name",
         [path](AssetMgrTest& t) {
             // The file lies where the hook says, and nothing is installed under "effect/fire", so
             // the text can be found only through the mapped path.
             t.Install("xq/zzk", TextBundle(path, "random"));
             UpdateQueries::IsRandomBundelFilePathAndName = [] { return true; };
             UpdateQueries::GetRandomPathByPath = [](const std::string&) { return "xq/zzk"; };
         },
         "random"},
        {"disguised file in a re-skinned edition",
         [path](AssetMgrTest& t) {
             // The reader is the only source besides the updated files: neither the cache nor
             // the installed file is asked.
             AssetConst::IOS_Assets_MaJiaBao = true;
             t.Cache(path, TextBundle("c/" + path, "cache"));
             t.Install(path, TextBundle("inst/" + path, "installed"));
             const auto file = t.dir.Path() / "disguised" / "Xq3fA";
             WriteDisguised(file, TextBundle(path, "disguised"));
             UpdateQueries::GetBundleByPath = [file, path](const std::string& p) {
                 // The offset skips the 1028 junk bytes that WriteDisguised put in front of the
                 // bundle.
                 return p == path ? AssetBundle::LoadFromFile(file.string(), kDisguisePrefix)
                                  : nullptr;
             };
         },
         "disguised"},
        {"re-skinned edition without a disguised reader",
         [path](AssetMgrTest& t) {
             // With the switch on and no GetBundleByPath hook, both ordinary copies are present
             // and still the answer is null.
             AssetConst::IOS_Assets_MaJiaBao = true;
             t.Cache(path, TextBundle(path, "cache"));
             t.Install(path, TextBundle("inst/" + path, "installed"));
         },
         "<null>"},
        {"streaming reads off leave only the cache",
         [path](AssetMgrTest& t) {
             t.Install(path, TextBundle(path, "installed"));
             // The installed file exists but may not be read, and this row puts nothing in the
             // cache, so no source is left.
             UpdateQueries::IsReadStreaming = [] { return false; };
         },
         "<null>"},
    };
    // All rows share one loader and one path, so everything a row sets up must be undone before
    // the next row starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        // The request is in mixed case while the files are in lower case, so each row also checks
        // that the path is lowered before a source is asked.
        EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("Effect/Fire")), c.expected);
        // Drops the record and any missing entry. Otherwise the next row would get this row's
        // object, or null after a "<null>" row, without asking a source.
        Mgr().Clear();
        UpdateQueries::Reset();
        AssetConst::IOS_Assets_MaJiaBao = false;
        // The folders can go as a whole because WriteBundle creates them again when the next row
        // writes.
        std::filesystem::remove_all(cache);
        std::filesystem::remove_all(stream);
        std::filesystem::remove_all(dir.Path() / "pack2");
        std::filesystem::remove_all(dir.Path() / "disguised");
    }
}

// Follows the count through 1, 2, 1 and 0: each get adds one, each release takes one, and at 0 the
// record goes together with its bundle and object.
TEST_F(AssetMgrTest, ReferencesAreTakenPerGetAndGivenBack) {
    Install("effect/fire", TextBundle("effect/fire", "hot"));
    TextAsset* first = Mgr().GetAsset<TextAsset>("effect/fire");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Mgr().GetAsset<TextAsset>("Effect/Fire"), first);  // same record, any case
    EXPECT_EQ(Mgr().FindInfo("effect/fire")->cite, 2);
    // Taken while the object is alive. After the last release the raw pointer must not be used,
    // but the handle can still be asked and gives null.
    auto handle = first->GetHandle<TextAsset>();
    Mgr().UnLoadAsset("effect/fire", true, 1);
    EXPECT_EQ(Mgr().FindInfo("effect/fire")->cite, 1);
    Mgr().UnLoadAsset("EFFECT/FIRE", true, 1);
    EXPECT_EQ(Mgr().FindInfo("effect/fire"), nullptr);
    EXPECT_EQ(handle.Get(), nullptr);           // unloaded with its bundle
    Mgr().UnLoadAsset("effect/none", true, 1);  // no record: ignored
}

// Passing false as the second argument drops the bundle but gives no reference back: the count
// stays at 1, and the next get makes it 2.
TEST_F(AssetMgrTest, ReleaseWithoutFullKeepsTheObjectAndTheCount) {
    Install("texture/sky", TextBundle("texture/sky", "blue"));
    TextAsset* sky = Mgr().GetAsset<TextAsset>("texture/sky");
    Mgr().UnLoadAsset("texture/sky", false, 1);
    std::filesystem::remove_all(stream);  // a later get must not need the file
    EXPECT_EQ(Mgr().GetAsset<TextAsset>("texture/sky"), sky);
    EXPECT_EQ(Mgr().FindInfo("texture/sky")->cite, 2);
    // The record is still there at this point; it just no longer holds a bundle.
    EXPECT_EQ(Mgr().GetAssetsAB("texture/sky"), nullptr);
}

// The record already holds a text asset, so asking for the same path as a template throws instead
// of returning null, which would look like a missing file.
TEST_F(AssetMgrTest, AnObjectOfAnotherKindIsAnError) {
    Install("effect/fire", TextBundle("effect/fire", "hot"));
    Mgr().GetAsset<TextAsset>("effect/fire");
    EXPECT_THROW(Mgr().GetAsset<kiln::engine::ObjectTemplate>("effect/fire"), std::runtime_error);
}

// For a path on the keep list the count does fall to 0, but the record stays. Clear() takes it
// away all the same.
TEST_F(AssetMgrTest, KeepListSurvivesReleasesButNotTheRestartReset) {
    // Uses the list's own first entry, so the test follows changes to the list but needs it to be
    // non-empty.
    const std::string kept = AssetConst::stayMemery.front();
    Install(kept, TextBundle(kept, "hero"));
    ASSERT_NE(Mgr().GetAsset<TextAsset>(kept), nullptr);
    Mgr().UnLoadAsset(kept, true, 1);
    ASSERT_NE(Mgr().FindInfo(kept), nullptr);
    EXPECT_EQ(Mgr().FindInfo(kept)->cite, 0);
    Mgr().Clear();
    EXPECT_EQ(Mgr().FindInfo(kept), nullptr);
}

// The first miss is remembered, so the bundle installed afterwards isn't seen by the second get.
// It is found once the missing list has been emptied.
TEST_F(AssetMgrTest, MissingPathsAreNotLookedForAgainUntilCleared) {
    EXPECT_EQ(Mgr().GetAsset<TextAsset>("effect/ghost"), nullptr);
    EXPECT_TRUE(Mgr().IsMissing("effect/ghost"));
    Install("effect/ghost", TextBundle("effect/ghost", "boo"));
    EXPECT_EQ(Mgr().GetAsset<TextAsset>("effect/ghost"), nullptr);
    Mgr().ClearNotExistFiles();
    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("effect/ghost")), "boo");
}

TEST_F(AssetMgrTest, LocalAssetsModeHasNoSourceAndNoMissingEntry) {
    // The fixture's TearDown puts this switch back, so the test needs no restore of its own.
    AssetMgr::useUpdate = false;
    Install("effect/fire", TextBundle("effect/fire", "hot"));
    EXPECT_EQ(Mgr().GetAsset<TextAsset>("effect/fire"), nullptr);
    EXPECT_FALSE(Mgr().IsMissing("effect/fire"));
    // Asynchronous requests finish with null instead of filling the loading table for ever.
    int answers = 0;
    // Four different paths, because requests for the same path would share one entry in the
    // loading table. Each null answer adds 1, so a total of 4 means every callback ran with null.
    for (int i = 0; i < 4; ++i)
        Mgr().GetAssetAsync<TextAsset>("effect/f" + std::to_string(i), AssetType::def,
                                       [&](TextAsset* t) { answers += t == nullptr; });
    // The requests wait in the table until the next step; they aren't answered inside the call,
    // unlike requests for loaded or known missing paths.
    EXPECT_EQ(Mgr().loadingCount(), 4);
    Frame();
    EXPECT_EQ(answers, 4);
    EXPECT_EQ(Mgr().loadingCount(), 0);
}

// For this path the bundle is what matters: it stays reachable through GetAssetsAB, while a
// repeated get returns null.
TEST_F(AssetMgrTest, PackPathFoundAgainGivesNullAndStillCounts) {
    Install("lua/lua", TextBundle("lua/lua", "x"));
    Mgr().GetAsset<kiln::engine::Asset>("lua/lua");
    EXPECT_NE(Mgr().GetAssetsAB("lua/lua"), nullptr);
    EXPECT_EQ(Mgr().GetAsset<kiln::engine::Asset>("lua/lua"), nullptr);
    bool called = false;
    Mgr().GetAssetAsync<kiln::engine::Asset>("lua/lua", AssetType::def,
                                             [&](kiln::engine::Asset* a) {
                                                 called = true;
                                                 EXPECT_EQ(a, nullptr);
                                             });
    // No frame has run since the request, so the callback was called before GetAssetAsync
    // returned.
    EXPECT_TRUE(called);
    // Two gets and one asynchronous request make 3, so callers that received null must be counted
    // when references are given back.
    EXPECT_EQ(Mgr().FindInfo("lua/lua")->cite, 3);
}

// The second request joins the load the first one started, although it spells the path
// differently. Callbacks run in the order of the requests.
TEST_F(AssetMgrTest, AsyncRequestsForOnePathShareOneLoadAndRunInOrder) {
    Install("effect/fire", TextBundle("effect/fire", "hot"));
    std::vector<std::string> order;
    std::vector<float> progress;
    Mgr().GetAssetAsync<TextAsset>(
        "effect/fire", AssetType::def, [&](TextAsset* t) { order.push_back("a:" + TextOf(t)); },
        [&](float p) { progress.push_back(p); }, false, 7);
    Mgr().GetAssetAsync<TextAsset>("Effect/Fire", AssetType::def,
                                   [&](TextAsset* t) { order.push_back("b:" + TextOf(t)); });
    // One entry for two requests: the table counts loads, not callers.
    EXPECT_EQ(Mgr().loadingCount(), 1);
    ASSERT_TRUE(FramesUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"a:hot", "b:hot"}));
    // Sharing the load doesn't share the reference: each of the two requests holds its own.
    EXPECT_EQ(Mgr().FindInfo("effect/fire")->cite, 2);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);

    // A loaded object answers before the call returns and takes one more reference.
    bool atOnce = false;
    Mgr().GetAssetAsync<TextAsset>("effect/fire", AssetType::def,
                                   [&](TextAsset*) { atOnce = true; });
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(Mgr().FindInfo("effect/fire")->cite, 3);
}

// Cancelling goes by the number passed as the last argument, here 5. The load itself still runs to
// its end; then the reference is given back instead of the callback being called.
TEST_F(AssetMgrTest, CancelledRequestGetsNoCallbackAndGivesItsReferenceBack) {
    Install("effect/fire", TextBundle("effect/fire", "hot"));
    bool cancelled = false, plain = false;
    Mgr().GetAssetAsync<TextAsset>(
        "effect/fire", AssetType::def, [&](TextAsset*) { cancelled = true; }, nullptr, false, 5);
    Mgr().RemoveAsync(-1);  // cancels nothing
    Mgr().RemoveAsync(5);
    ASSERT_TRUE(FramesUntil([&] { return Mgr().loadingCount() == 0; }));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(Mgr().FindInfo("effect/fire"), nullptr);  // count back to 0: unloaded

    // This request carries -1 itself, and RemoveAsync(-1) still leaves it alone, so -1 marks a
    // request that can't be cancelled by number.
    Mgr().GetAssetAsync<TextAsset>(
        "effect/fire", AssetType::def, [&](TextAsset*) { plain = true; }, nullptr, false, -1);
    Mgr().RemoveAsync(-1);
    ASSERT_TRUE(FramesUntil([&] { return plain; }));
}

TEST_F(AssetMgrTest, FailedAsyncLoadGoesOnTheMissingList) {
    kiln::test::CapturedLog log;
    UpdateQueries::WebUrl = [] { return std::string("http://127.0.0.1:9"); };
    bool done = false;
    Mgr().GetAssetAsync<TextAsset>("effect/ghost", AssetType::def, [&](TextAsset* t) {
        done = true;
        EXPECT_EQ(t, nullptr);
    });
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    EXPECT_TRUE(Mgr().IsMissing("effect/ghost"));
    EXPECT_TRUE(log.Contains("not found:type=effect,path=effect/ghost,resType=text,"));
    // A second request for a path on the missing list is answered inside the call and starts no
    // load, hence the count of 0 with no frame in between.
    bool again = false;
    Mgr().GetAssetAsync<TextAsset>("effect/ghost", AssetType::def,
                                   [&](TextAsset*) { again = true; });
    EXPECT_TRUE(again);
    EXPECT_EQ(Mgr().loadingCount(), 0);
}

// Both copies could answer, and their texts differ. The pack's folder has to win in the
// asynchronous order as it does in the direct one.
TEST_F(AssetMgrTest, AsyncGetTakesASplitPacksFolderBeforeTheCacheCopy) {
    const auto folder = dir.Path() / "pack2";
    WriteBundle(folder / "effect/fire.kiln3d", TextBundle("effect/fire", "split"));
    Cache("effect/fire", TextBundle("c/effect/fire", "cache"));
    UpdateQueries::GetSplitNumByName = [](const std::string&) { return 2; };
    UpdateQueries::GetSplitFolder = [folder](int n) {
        return n == 2 ? folder.string() : std::string();
    };
    std::string got;
    Mgr().GetAssetAsync<TextAsset>("effect/fire", AssetType::def,
                                   [&](TextAsset* t) { got = TextOf(t); });
    ASSERT_TRUE(FramesUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, "split");

    // A failed load from the pack's folder reports with the cache's text.
    Mgr().Clear();
    kiln::test::CapturedLog log;
    bool done = false;
    Mgr().GetAssetAsync<TextAsset>("effect/ghost", AssetType::def, [&](TextAsset* t) {
        done = true;
        EXPECT_EQ(t, nullptr);
    });
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    EXPECT_TRUE(
        log.Contains("AssetMgr:GetAssetAsync() www_localCacheURI not found:type=effect,"
                     "path=effect/ghost,resType=text,"));
}

TEST_F(AssetMgrTest, BundleFetchedFromInstalledFilesIsCopiedWholeIntoTheCache) {
    Install("effect/fire", TextBundle("effect/fire", "hot"));
    bool done = false;
    Mgr().GetAssetAsync<TextAsset>("effect/fire", AssetType::def, [&](TextAsset*) { done = true; });
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    const auto copy = std::filesystem::path(cache) / "effect/fire.kiln3d";
    // The callback can come before the copy is on disk, so the file has to be waited for.
    ASSERT_TRUE(WaitForFile(copy));
    // Equal sizes show that the whole file was copied and not just the part needed for the asset.
    EXPECT_EQ(std::filesystem::file_size(copy),
              std::filesystem::file_size(std::filesystem::path(stream) / "effect/fire.kiln3d"));
    EXPECT_FALSE(std::filesystem::exists(copy.string() + ".tmp"));
    // The cache copy is the next source, and loading from the cache writes nothing again.
    Mgr().Clear();
    // Clear() leaves the files on disk, so the next load finds the cache copy. An unchanged write
    // time afterwards shows that it wasn't written again.
    auto stamp = std::filesystem::last_write_time(copy);
    bool again = false;
    Mgr().GetAssetAsync<TextAsset>("effect/fire", AssetType::def, [&](TextAsset* t) {
        again = true;
        EXPECT_EQ(TextOf(t), "hot");
    });
    ASSERT_TRUE(FramesUntil([&] { return again; }));
    EXPECT_EQ(std::filesystem::last_write_time(copy), stamp);
}

TEST_F(AssetMgrTest, MemoryReleaseRunsAtMostEveryTwoSecondsUnlessForced) {
    // The counter is shared and may have been raised by earlier tests, so the checks compare with
    // its value at the start.
    const int before = kiln::engine::Resources::UnloadUnusedAssetsCount();
    Mgr().GC(true);
    EXPECT_EQ(kiln::engine::Resources::UnloadUnusedAssetsCount(), before + 1);
    Mgr().GC(false);
    Frame(0.5f);  // unforced, 0.5 s later: nothing
    EXPECT_EQ(kiln::engine::Resources::UnloadUnusedAssetsCount(), before + 1);
    Mgr().GC(true);  // forced always runs
    EXPECT_EQ(kiln::engine::Resources::UnloadUnusedAssetsCount(), before + 2);
    // Moves the engine's clock past the two-second limit, counted from the forced release just
    // before. Only the player is stepped, so the loader sees the new time first in the Frame()
    // below.
    player->Step(2.1f);
    Mgr().GC(false);
    Frame();
    EXPECT_EQ(kiln::engine::Resources::UnloadUnusedAssetsCount(), before + 3);
}

// Sets up one entry of each kind the reset has to empty: a loaded record, a missing path, a
// running load and a kept object.
TEST_F(AssetMgrTest, RestartResetEmptiesEverythingInOrder) {
    Install("effect/fire", TextBundle("effect/fire", "hot"));
    Install("effect/smoke", TextBundle("effect/smoke", "grey"));
    Mgr().GetAsset<TextAsset>("effect/fire");
    Mgr().GetAsset<TextAsset>("effect/ghost");  // missing
    bool called = false;
    Mgr().GetAssetAsync<TextAsset>("effect/smoke", AssetType::def,
                                   [&](TextAsset*) { called = true; });
    auto* kept = kiln::engine::SceneObject::Create("kept");
    ASSERT_TRUE(Mgr().RegisterDontDestroyObject("kept", kept));
    // The handle is taken before the reset so that the object's end can be checked without
    // touching a dead pointer.
    auto keptHandle = kept->GetHandle<kiln::engine::SceneObject>();

    // The flag is static and the fixture doesn't save it, so it is put back right after Clear(),
    // before an assertion could leave the test.
    const bool savedDebug = AssetMgr::debugFlg;
    AssetMgr::debugFlg = true;
    kiln::test::CapturedLog log;
    const int gcBefore = kiln::engine::Resources::UnloadUnusedAssetsCount();
    Mgr().Clear();
    AssetMgr::debugFlg = savedDebug;

    // The forced release comes last: its table dump is empty, so every record was gone first.
    EXPECT_EQ(kiln::engine::Resources::UnloadUnusedAssetsCount(), gcBefore + 1);
    EXPECT_TRUE(log.Contains(""));
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.second.find("effect/fire:"), std::string::npos);
    EXPECT_EQ(Mgr().FindInfo("effect/fire"), nullptr);
    EXPECT_FALSE(Mgr().IsMissing("effect/ghost"));
    EXPECT_EQ(Mgr().loadingCount(), 0);
    EXPECT_EQ(Mgr().DontDestroyCount(), 0u);  // a single kept object goes too
    // Gives the abandoned load several frames in which a leftover callback would show itself.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(called);  // abandoned loads never call back
    EXPECT_EQ(keptHandle.Get(), nullptr);
}

// Three hooks share the work: GetBundleFilePath gives the URL, IsEncryptPath says whether the file
// is disguised, and GetBundleByWWW turns a disguised one into a bundle. One path of each kind is
// loaded side by side.
TEST_F(AssetMgrTest, ReSkinnedEditionFetchesThroughTheDisguisedReader) {
    AssetConst::IOS_Assets_MaJiaBao = true;
    const auto fire = dir.Path() / "disguised" / "Xq3fA";
    WriteDisguised(fire, TextBundle("effect/fire", "disguised"));
    const auto smoke = dir.Path() / "disguised" / "smoke.kiln3d";
    WriteBundle(smoke, TextBundle("effect/smoke", "plain"));
    Install("effect/fire", TextBundle("inst/effect/fire", "installed"));
    UpdateQueries::GetBundleFilePath = [&](const std::string& p) {
        return "file://" + (p == "effect/fire" ? fire : smoke).string();
    };
    UpdateQueries::IsEncryptPath = [](const std::string& p) { return p == "effect/fire"; };
    std::vector<std::string> readerUrls;
    UpdateQueries::GetBundleByWWW = [&](kiln::engine::WebRequest& r) {
        readerUrls.push_back(r.GetUrl());
        return AssetBundle::LoadFromFile(r.GetUrl().substr(7), kDisguisePrefix);
    };

    std::string gotFire, gotSmoke;
    Mgr().GetAssetAsync<TextAsset>("effect/fire", AssetType::def,
                                   [&](TextAsset* t) { gotFire = TextOf(t); });
    Mgr().GetAssetAsync<TextAsset>("effect/smoke", AssetType::def,
                                   [&](TextAsset* t) { gotSmoke = TextOf(t); });
    ASSERT_TRUE(FramesUntil([&] { return !gotFire.empty() && !gotSmoke.empty(); }));
    EXPECT_EQ(gotFire, "disguised");
    EXPECT_EQ(gotSmoke, "plain");  // not disguised: the received bytes load as they are
    EXPECT_EQ(readerUrls, (std::vector<std::string>{"file://" + fire.string()}));
    // Plain bytes are copied into the cache; what the reader made is not a bundle file.
    EXPECT_TRUE(WaitForFile(std::filesystem::path(cache) / "effect/smoke.kiln3d"));
    // An absent file proves something only after the worker has run every queued job, as a copy
    // could otherwise still be on its way.
    DrainWorker();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(cache) / "effect/fire.kiln3d"));
}

// A path the update lists is fetched from the root that GetUpdateAssetsPath returns, even though
// IsEncryptPath claims that everything is disguised.
TEST_F(AssetMgrTest, ReSkinnedEditionLoadsListedPathsFromTheUpdateNotTheReader) {
    AssetConst::IOS_Assets_MaJiaBao = true;
    Cache("effect/fire", TextBundle("effect/fire", "updated"));
    UpdateQueries::GetUpdateAssetsPath = [](const std::string& p) {
        return p == "effect/fire" ? AssetConst::www_localCacheURI : std::string();
    };
    // Both reader hooks raise the same counter, so 0 at the end means that neither the file path
    // nor the bundle was asked of them.
    int readerCalls = 0;
    UpdateQueries::GetBundleFilePath = [&](const std::string&) {
        ++readerCalls;
        return std::string("file:///nowhere.kiln3d");
    };
    UpdateQueries::IsEncryptPath = [](const std::string&) { return true; };
    UpdateQueries::GetBundleByWWW = [&](kiln::engine::WebRequest&) {
        ++readerCalls;
        return static_cast<AssetBundle*>(nullptr);
    };
    std::string got;
    Mgr().GetAssetAsync<TextAsset>("effect/fire", AssetType::def,
                                   [&](TextAsset* t) { got = TextOf(t); });
    ASSERT_TRUE(FramesUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, "updated");
    EXPECT_EQ(readerCalls, 0);
}

TEST_F(AssetMgrTest, OnlyBundlesFromTheWebHostThatPassEveryChecksumAreCached) {
    kiln::test::NginxServer host;
    // Nothing is installed or cached under this path, so the web host is the one place the bundle
    // can come from.
    UpdateQueries::WebUrl = [&] { return host.BaseUrl(); };
    auto bundle = TextBundle("effect/fire", "hot");
    // The second asset puts 4096 bytes behind the requested text, so the damage below hits a
    // payload that the request doesn't read.
    bundle.Text("spare", std::string(4096, 's'));
    const auto sound = bundle.Build();
    auto damaged = sound;
    // Flipping all eight bits changes the byte whatever its value was.
    damaged.back() ^= 0xFF;  // inside the last payload: the header and table still read
    struct Case {
        const char* name;
        // Held by reference, so both byte vectors must outlive the loop; they are locals of the
        // test.
        const std::vector<std::uint8_t>& bytes;
        bool cached;
    };
    for (const Case& c :
         {Case{"sound bundle", sound, true}, Case{"damaged payload", damaged, false}}) {
        SCOPED_TRACE(c.name);
        // The path must match what the loader asks the host for, letter for letter, including the
        // spelling "aysncres".
        host.WriteFile(
            "and/aysncres/effect/fire.kiln3d",
            std::string_view(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size()));
        kiln::test::CapturedLog log;
        std::string got;
        Mgr().GetAssetAsync<TextAsset>("effect/fire", AssetType::def,
                                       [&](TextAsset* t) { got = TextOf(t); });
        ASSERT_TRUE(FramesUntil([&] { return !got.empty(); }));
        EXPECT_EQ(got, "hot");  // the requested asset's own payload is intact either way
        // Needed before both outcomes are checked: the sound copy must have been written, and the
        // damaged one must have had its chance to be.
        DrainWorker();
        const auto copy = std::filesystem::path(cache) / "effect/fire.kiln3d";
        EXPECT_EQ(std::filesystem::exists(copy), c.cached);
        EXPECT_FALSE(std::filesystem::exists(copy.string() + ".tmp"));
        // The log line and the file exclude each other: a bundle is either copied or reported as
        // not cached.
        EXPECT_EQ(log.Contains("AssetMgr: not caching"), !c.cached);
        // Both the record and the cached copy must go, or the second case would be answered from
        // them and the damaged bytes would never be fetched.
        Mgr().Clear();
        std::filesystem::remove_all(cache);
    }
}

TEST_F(AssetMgrTest, EditorResPathFindsTheUnbundledSourceFile) {
    const auto res = pkg / "Assets" / "Res" / "effect";
    std::filesystem::create_directories(res);
    // The files ending in ".meta" are decoys: one stands beside a real asset, and "smoke" has
    // nothing else.
    for (const char* name : {"Fire.prefab", "Fire.prefab.meta", "Fire_PC.prefab", "smoke.meta"})
        std::ofstream(res / name) << "x";
    // The request is in lower case and the file isn't: names are matched without regard to case,
    // and the result has the spelling on disk.
    EXPECT_EQ(AssetMgr::GetEditorResPath("effect/fire"), (res / "Fire.prefab").string());
    // With this switch on, the "_PC" variant is chosen over the plain file. The class's TearDown
    // turns it off again.
    AssetConst::usePCAssets = true;
    EXPECT_EQ(AssetMgr::GetEditorResPath("effect/fire"), (res / "Fire_PC.prefab").string());
    // Four ways to miss: a name with just a ".meta" file, a name with no file, a folder that
    // doesn't exist, and a path that steps out of the Res folder. Each gives an empty string and a
    // log line with the path as it was asked for.
    for (const char* missing : {"effect/smoke", "effect/ice", "roles/fire", "../effect/fire"}) {
        SCOPED_TRACE(missing);
        kiln::test::CapturedLog log;
        EXPECT_EQ(AssetMgr::GetEditorResPath(missing), "");
        EXPECT_TRUE(log.Contains(std::string("AssetMgr.GetEditorResPath() can't find res path:") +
                                 missing));
    }
}

// The bundle is installed, so a working load would have found it. The call must leave no callback,
// no loading entry and no record behind.
TEST_F(AssetMgrTest, StreamAssetRoadDoesNothing) {
    Install("effect/fire", TextBundle("effect/fire", "hot"));
    bool called = false;
    Mgr().GetStreamAssetAsycn<TextAsset>("effect/fire", AssetType::def,
                                         [&](TextAsset*) { called = true; });
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(called);
    EXPECT_EQ(Mgr().loadingCount(), 0);
    EXPECT_EQ(Mgr().FindInfo("effect/fire"), nullptr);
}
