// Disguised bundles and random bundle paths, written by the build's tools and read back by the
// bundle loader: every disguise form through BundleCreater (sync and async), the mask, damaged
// or wrongly keyed files, reruns of the disguise tool, and the random path map's generator and
// reader.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "assetmgr_fixture.h"
#include "assets/BundleCreater.h"
#include "assets/IOSBundleToXXTea.h"
#include "assets/RandomBundlePathAndNameX.h"
#include "assets/XXTea.h"
#include "engine/TextAsset.h"
#include "support/LogCatcher.h"

namespace fs = std::filesystem;
using assettest::AssetsTest;
using kiln::engine::TextAsset;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::string TextOf(TextAsset* t) {
    return t ? t->Text() : std::string("<null>");
}

Bytes ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> FilesUnder(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.insert(e.path().lexically_relative(folder).generic_string());
    return files;
}

struct Forms {
    const char* name;
    bool rename, size, mask;
};

class DisguiseTest : public AssetsTest {
public:
    void SetUp() override {
        AssetsTest::SetUp();
        saved = {AssetConst::IOS_Assets_ChangeName, AssetConst::IOS_Assets_ChangeSize,
                 AssetConst::IOS_Assets_UseXXtea, AssetConst::IOS_Assets_MaJiaBao};
        savedKey = AssetConst::XXTeaKeyStr;
        savedWords = AssetConst::RandomBundelPathAndNameStrFile;
        AssetConst::XXTeaKeyStr = "k3Yab7Q";
        record = (dir.Path() / "record").string();
        IOSBundleToXXTea::recordFolder = record;
        BundleCreater::Install();
        RandomBundlePathAndNameX::Install();
    }
    void TearDown() override {
        AssetsTest::TearDown();  // forgets the installed answers too
        AssetConst::IOS_Assets_ChangeName = saved[0];
        AssetConst::IOS_Assets_ChangeSize = saved[1];
        AssetConst::IOS_Assets_UseXXtea = saved[2];
        AssetConst::IOS_Assets_MaJiaBao = saved[3];
        AssetConst::XXTeaKeyStr = savedKey;
        AssetConst::RandomBundelPathAndNameStrFile = savedWords;
        IOSBundleToXXTea::Reset();
        BundleCreater::Reset();
        RandomBundlePathAndNameX::Reset();
    }

    void Switches(const Forms& f) {
        AssetConst::IOS_Assets_ChangeName = f.rename;
        AssetConst::IOS_Assets_ChangeSize = f.size;
        AssetConst::IOS_Assets_UseXXtea = f.mask;
    }
    // Installs the two bundles the tests read back, plain.
    void InstallPlain() {
        Install("lua/lua", TextBundle("lua/lua", "scripts"));
        Install("effect/fire", TextBundle("effect/fire", "fire"));
    }
    // The tool's run over the installed folder, then what the update's app-file step does in a
    // re-skinned edition: the map from the installed list's head and the key.
    void DisguiseAndOpen(const std::string& earlierRecord = "") {
        IOSBundleToXXTea::EncryptWithPath(stream, earlierRecord);
        OpenAsReSkinned();
    }
    void OpenAsReSkinned() {
        AssetConst::IOS_Assets_MaJiaBao = true;
        if (AssetConst::IOS_Assets_ChangeName) {
            std::ifstream in(fs::path(stream) / "streamingFiles.txt");
            std::string text((std::istreambuf_iterator<char>(in)), {});
            BundleCreater::SetHeadStr(text.substr(0, text.find(',')));
        }
        if (AssetConst::IOS_Assets_UseXXtea) BundleCreater::SetXXTeaKeyBytes();
    }
    std::string SyncText(const std::string& path) {
        return TextOf(Mgr().GetAsset<TextAsset>(path));
    }
    std::string AsyncText(const std::string& path) {
        std::string got;
        Mgr().GetAssetAsync<TextAsset>(path, AssetType::def,
                                       [&](TextAsset* t) { got = TextOf(t); });
        EXPECT_TRUE(FramesUntil([&] { return !got.empty(); })) << path;
        return got;
    }

    std::vector<bool> saved;
    std::string savedKey, savedWords, record;
};

}  // namespace

TEST(XXTeaTest, MasksWithTheRepeatingKeyAndUndoesItself) {
    const Bytes key = {0x10, 0x20, 0x30};
    const Bytes data = {1, 2, 3, 4, 5, 6, 7};
    const auto masked = XXTea::EncryptXor(data, key);
    ASSERT_TRUE(masked);
    EXPECT_EQ(*masked, (Bytes{0x11, 0x22, 0x33, 0x14, 0x25, 0x36, 0x17}));  // key 0,1,2,0,1,2,0
    EXPECT_EQ(XXTea::DecryptXor(*masked, key), data);
    // A 7-byte key: payload byte 9 meets key byte 2.
    const Bytes seven = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ((*XXTea::EncryptXor(Bytes(10, 0), seven))[9], 3);
    EXPECT_FALSE(XXTea::EncryptXor({}, key));
    EXPECT_THROW(XXTea::EncryptXor(data, {}), std::invalid_argument);
}

TEST_F(DisguiseTest, DecryptionStripsTheHeaderAndRefusesADamagedOne) {
    AssetConst::IOS_Assets_ChangeSize = true;
    AssetConst::IOS_Assets_UseXXtea = false;
    Bytes stored = {'1', '0', '2', '4'};
    stored.insert(stored.end(), 1024, 'h');
    stored.insert(stored.end(), {9, 8, 7});
    EXPECT_EQ(BundleCreater::Decryption(stored), (Bytes{9, 8, 7}));

    struct Damage {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    const std::vector<Damage> cases = {
        {"letters in the length", {'1', '0', 'x', '4', 0, 0}, "is not a decimal number"},
        {"length past the end", {'0', '0', '0', '3', 'a', 'b'}, "longer than the 2 bytes"},
        {"cut inside the length", {'1', '0'}, "cut short"},
    };
    for (const auto& c : cases) {
        try {
            BundleCreater::Decryption(c.bytes);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    // Both switches off: the bytes as they are.
    AssetConst::IOS_Assets_ChangeSize = false;
    EXPECT_EQ(BundleCreater::Decryption(cases[0].bytes), cases[0].bytes);
}

class DisguiseFormsTest : public DisguiseTest, public ::testing::WithParamInterface<Forms> {};

TEST_P(DisguiseFormsTest, TheToolsFilesAreReadBackSyncAndAsync) {
    const Forms f = GetParam();
    Switches(f);
    InstallPlain();
    const auto plainSize = fs::file_size(fs::path(stream) / "effect/fire.kiln3d");
    IOSBundleToXXTea::streamingFilesText =
        "effect/fire.kiln3d:" + std::to_string(plainSize) + ",lua/lua.kiln3d:1";
    DisguiseAndOpen();

    const std::set<std::string> files = FilesUnder(stream);
    EXPECT_FALSE(files.count("bundleInfos.txt"));  // the build record stays out of the package
    EXPECT_TRUE(files.count("streamingFiles.txt"));
    EXPECT_EQ(files.count("effect/fire.kiln3d"), f.rename ? 0u : 1u);
    if (f.rename) {
        // Renamed files lie side by side, listed by their stored names with their sizes.
        EXPECT_TRUE(files.count("fileMapping.txt") && files.count("fileDeMapping.txt"));
        ASSERT_TRUE(BundleCreater::IsEncryptPath("effect/fire"));
        const std::string stored = BundleCreater::_fileDeMappingDic["effect/fire"];
        EXPECT_EQ(stored.find('/'), std::string::npos);
        EXPECT_TRUE(files.count(stored));
        EXPECT_TRUE(fs::exists(fs::path(record) / "bundleInfos.txt"));
        std::ifstream in(fs::path(stream) / "streamingFiles.txt");
        std::string list((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(list.find(stored + ":" + std::to_string(plainSize)), std::string::npos) << list;
    }
    const fs::path fire = fs::path(stream) / BundleCreater::DecryptPath("effect/fire", "");
    const auto grown = fs::file_size(fire) - plainSize;
    if (f.size) {
        EXPECT_GE(grown, 1004u);
        EXPECT_LE(grown, 10002u);
    } else {
        EXPECT_EQ(grown, 0u);
    }

    EXPECT_EQ(SyncText("effect/fire"), "fire");
    EXPECT_EQ(AsyncText("lua/lua"), "scripts");
    // Disguised files are no plain bundles: nothing of them goes into the cache.
    EXPECT_FALSE(fs::exists(fs::path(cache) / "lua/lua.kiln3d"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, DisguiseFormsTest,
    ::testing::Values(Forms{"Name", true, false, false}, Forms{"Size", false, true, false},
                      Forms{"Xor", false, false, true}, Forms{"NameSize", true, true, false},
                      Forms{"NameXor", true, false, true}, Forms{"SizeXor", false, true, true},
                      Forms{"All", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisguiseTest, AWrongKeyOrADamagedFileGivesAClearErrorAndNoBundle) {
    Switches({"All", true, true, true});
    InstallPlain();
    DisguiseAndOpen();
    const fs::path fire = BundleCreater::DecryptPath("effect/fire");
    const Bytes good = ReadAll(fire);
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"wrong key",
         [] {
             AssetConst::XXTeaKeyStr = "otherKy";
             BundleCreater::SetXXTeaKeyBytes();
         },
         "is no bundle once undisguised"},
        {"damaged length",
         [&] {
             WriteAll(fire, Bytes{'9', 'z', '9', '9', 1, 2, 3});
         },
         "is not a decimal number"},
        {"cut file", [&] { WriteAll(fire, Bytes(good.begin(), good.begin() + 40)); },
         "longer than the"},
    };
    for (const auto& c : cases) {
        WriteAll(fire, good);
        AssetConst::XXTeaKeyStr = "k3Yab7Q";
        BundleCreater::SetXXTeaKeyBytes();
        Mgr().ClearNotExistFiles();
        c.spoil();
        kiln::test::LogCatcher log;
        EXPECT_EQ(SyncText("effect/fire"), "<null>") << c.name;
        Mgr().ClearNotExistFiles();
        EXPECT_EQ(AsyncText("effect/fire"), "<null>") << c.name;
        EXPECT_TRUE(log.Has(kiln::engine::LogType::Error, c.error)) << c.name;
        EXPECT_EQ(Mgr().FindInfo("effect/fire"), nullptr) << c.name;
    }
}

TEST_F(DisguiseTest, ACacheCopyIsReadAsItLiesOnBothRoads) {
    Switches({"All", true, true, true});
    InstallPlain();
    DisguiseAndOpen();
    Cache("effect/fire", TextBundle("effect/fire", "cached"));
    EXPECT_EQ(SyncText("effect/fire"), "cached");
    Mgr().UnLoadAsset("effect/fire", true, 1);
    EXPECT_EQ(AsyncText("effect/fire"), "cached");  // never run through the undisguising
}

TEST_F(DisguiseTest, RunsWithoutRenamingKeepEveryFileAndRerunsKeepTheRecord) {
    // Without renaming the files are disguised where they lie; nothing of the folder is lost.
    Switches({"SizeXor", false, true, true});
    InstallPlain();
    fs::create_directories(fs::path(stream) / "empty");
    std::ofstream(fs::path(stream) / "empty/blank.kiln3d").close();
    const Bytes firePlain = ReadAll(fs::path(stream) / "effect/fire.kiln3d");
    const auto before = FilesUnder(stream);
    DisguiseAndOpen();
    auto after = FilesUnder(stream);
    after.erase("streamingFiles.txt");
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(stream.substr(0, stream.size() - 1) + "Temp"));
    EXPECT_EQ(SyncText("effect/fire"), "fire");
    EXPECT_EQ(AsyncText("lua/lua"), "scripts");

    // A second run over the same folder, now renaming: every file is still there, under its
    // stored name, and undoing both disguises gives each bundle back byte for byte.
    const Bytes fireOnce = ReadAll(fs::path(stream) / "effect/fire.kiln3d");
    Switches({"All", true, true, true});
    IOSBundleToXXTea::EncryptWithPath(stream, "");
    OpenAsReSkinned();
    for (const char* path : {"lua/lua", "effect/fire", "empty/blank"})
        EXPECT_TRUE(BundleCreater::IsEncryptPath(path)) << path;
    const auto twice =
        BundleCreater::Decryption(ReadAll(BundleCreater::DecryptPath("effect/fire")));
    ASSERT_TRUE(twice);
    EXPECT_EQ(*twice, fireOnce);
    EXPECT_EQ(BundleCreater::Decryption(*twice), firePlain);

    // With renaming, over a fresh build with an added bundle and the first record: the files
    // disguised before keep their stored names, headers and key; the new one gets fresh ones.
    fs::remove_all(stream);
    Switches({"All", true, true, true});
    InstallPlain();
    IOSBundleToXXTea::EncryptWithPath(stream, "");
    std::ifstream firstIn(fs::path(record) / "bundleInfos.txt");
    const std::string first((std::istreambuf_iterator<char>(firstIn)), {});
    const auto firstRecord = IOSBundleToXXTea::FromJson(first);
    const auto firstFiles = FilesUnder(stream);
    std::map<std::string, Bytes> firstBytes;
    for (const auto& f : firstFiles) firstBytes[f] = ReadAll(fs::path(stream) / f);

    fs::remove_all(stream);
    InstallPlain();
    Install("effect/smoke", TextBundle("effect/smoke", "smoke"));
    AssetConst::XXTeaKeyStr = "ignored";  // the record's key wins
    DisguiseAndOpen(first);
    const auto second = IOSBundleToXXTea::FromJson(
        std::string((std::istreambuf_iterator<char>(
                        *std::make_unique<std::ifstream>(fs::path(record) / "bundleInfos.txt"))),
                    {}));
    EXPECT_EQ(second.key, "k3Yab7Q");
    ASSERT_EQ(second.infos.size(), 3u);
    for (const auto& old : firstRecord.infos) {
        const auto same = std::find_if(second.infos.begin(), second.infos.end(),
                                       [&](const auto& i) { return i.oldKey == old.oldKey; });
        ASSERT_NE(same, second.infos.end());
        EXPECT_EQ(same->newName, old.newName);
        EXPECT_EQ(same->randStr, old.randStr);
        EXPECT_EQ(ReadAll(fs::path(stream) / old.newName), firstBytes[old.newName]);
    }
    AssetConst::XXTeaKeyStr = "k3Yab7Q";
    BundleCreater::SetXXTeaKeyBytes();
    EXPECT_EQ(SyncText("effect/smoke"), "smoke");
    EXPECT_EQ(SyncText("effect/fire"), "fire");
}

TEST_F(DisguiseTest, AFailedRunLeavesTheFolderAsItWas) {
    Switches({"All", true, true, true});
    InstallPlain();
    const auto before = FilesUnder(stream);
    EXPECT_THROW(IOSBundleToXXTea::EncryptWithPath(stream, "{not json"), std::exception);
    IOSBundleToXXTea::recordFolder.clear();
    EXPECT_THROW(IOSBundleToXXTea::EncryptWithPath(stream, ""), std::runtime_error);
    EXPECT_EQ(FilesUnder(stream), before);
}

// --- random bundle path map ---

TEST_F(DisguiseTest, TheRandomMapIsGeneratedAndReadBackByTheLoader) {
    const fs::path words = dir.Path() / "words.txt";
    std::ofstream(words) << "first\nAmber\tbirch\r\ncedar\ndune\nember\nfrost\ngrove\nlast\n";
    AssetConst::RandomBundelPathAndNameStrFile = words.string();
    InstallPlain();
    RandomBundlePathAndNameX::InitBeforeRandom();
    EXPECT_EQ(RandomBundlePathAndNameX::randomStrList.front(), "First");
    const std::string fire =
        RandomBundlePathAndNameX::RandomPathAndFileName("effect/fire.kiln3d", true);
    EXPECT_EQ(fire.find('/'), std::string::npos);  // the run's first drawing lies at the root
    EXPECT_EQ(RandomBundlePathAndNameX::RandomPathAndFileName("effect/fire.bytes", true), fire);
    const std::string lua = RandomBundlePathAndNameX::RandomPathAndFileName("lua/lua.kiln3d", true);
    for (const std::string& p : {fire, lua})
        EXPECT_EQ(p.find("First"), std::string::npos) << p;  // never the list's first word
    RandomBundlePathAndNameX::InitAfterRandom();
    RandomBundlePathAndNameX::CreatMapFileToStreamFiles();
    for (const auto& [from, to] : {std::pair{"effect/fire", fire}, std::pair{"lua/lua", lua}}) {
        const fs::path target = fs::path(stream) / (to + ".kiln3d");
        fs::create_directories(target.parent_path());
        fs::rename(fs::path(stream) / (std::string(from) + ".kiln3d"), target);
    }

    Core::UpdateQueries::IsRandomBundelFilePathAndName = [] { return true; };
    RandomBundlePathAndNameX::GetRandomBudelMapFile();
    EXPECT_EQ(RandomBundlePathAndNameX::GetRandomPathByPath("effect/fire"), fire);
    EXPECT_EQ(RandomBundlePathAndNameX::GetRandomPathByPath("font/font"), "font/font");
    EXPECT_EQ(SyncText("effect/fire"), "fire");
    EXPECT_EQ(AsyncText("lua/lua"), "scripts");
}

TEST_F(DisguiseTest, TheRandomMapReaderAndGeneratorReportTheirFaults) {
    // A missing map maps every path to itself; a map that is not an object of texts is refused.
    RandomBundlePathAndNameX::GetRandomBudelMapFile();
    EXPECT_EQ(RandomBundlePathAndNameX::GetRandomPathByPath("lua/lua"), "lua/lua");
    fs::create_directories(stream);
    for (const char* bad : {"[1,2]", "{\"lua/lua\": 3}", "{\"a\":"}) {
        std::ofstream(fs::path(stream) / "rbmf_data") << bad;
        EXPECT_THROW(RandomBundlePathAndNameX::GetRandomBudelMapFile(), std::runtime_error) << bad;
    }

    // Three words leave one to draw: the few paths it makes run out with an error.
    const fs::path words = dir.Path() / "words.txt";
    std::ofstream(words) << "apple\nBANANA\ncherry\n";
    AssetConst::RandomBundelPathAndNameStrFile = words.string();
    RandomBundlePathAndNameX::InitBeforeRandom();
    EXPECT_EQ(RandomBundlePathAndNameX::randomStrList,
              (std::vector<std::string>{"Apple", "Banana", "Cherry"}));
    std::set<std::string> paths;
    try {
        for (int i = 0; i < 500; ++i)
            paths.insert(RandomBundlePathAndNameX::RandomPathAndFileName(
                "b/" + std::to_string(i) + ".kiln3d", true));
        ADD_FAILURE() << "500 paths drawn from one word";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no free random path"), std::string::npos) << e.what();
    }
    for (const auto& p : paths) EXPECT_EQ(p.find_first_not_of("Banan_/"), std::string::npos) << p;
    // Two words: none can be drawn.
    std::ofstream(words, std::ios::trunc) << "apple\ncherry\n";
    RandomBundlePathAndNameX::InitBeforeRandom();
    EXPECT_THROW(RandomBundlePathAndNameX::RandomNameByArray(), std::runtime_error);
    // Without fresh paths and a stored map, every path comes back as its key.
    EXPECT_EQ(RandomBundlePathAndNameX::RandomPathAndFileName("lua/lua.kiln3d", false), "lua/lua");
    RandomBundlePathAndNameX::InitAfterRandom();
    std::ifstream in(fs::path(cache) / "rbmf_data");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "{}");
}
