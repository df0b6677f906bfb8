#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleReader.h"
#include "support/BundleBuilder.h"
#include "support/TempDir.h"

namespace {

using kiln::engine::AssetKind;
using kiln::engine::BundleReader;
using kiln::test::BundleBuilder;
using kiln::test::RunKilnBundle;
using kiln::test::TempDir;
namespace fs = std::filesystem;

class KilnBundleTool : public ::testing::Test {
protected:
    void Write(std::string_view name, std::string_view text) { m_dir.Write(name, text); }
    void Write(std::string_view name, const TempDir::Bytes& bytes) { m_dir.Write(name, bytes); }
    std::string Path(std::string_view name) const { return m_dir.File(name).string(); }

    TempDir m_dir{"kiln-bundle-"};
    const fs::path& m_folder = m_dir.Path();
};

TEST_F(KilnBundleTool, BuildsAnAssetBundleFromAManifestAndListsIt) {
    Write("src/readme.txt", "hello from a file");
    Write("src/art/fire.png", BundleBuilder::MakePng(4, 3));
    Write("src/fire.json",
          R"({"name":"Fire","components":[{"type":"Light","fields":{"range":4}}]})");
    Write("src/manifest.json", R"({
        "identity": "effect/fire",
        "dependencies": ["common/shaders"],
        "assets": [
            {"name": "Readme", "kind": "text", "file": "readme.txt"},
            {"name": "Inline", "kind": "text", "text": "typed in"},
            {"name": "FireTex", "kind": "texture", "file": "art/fire.png", "format": "RGB24"},
            {"name": "Fire", "kind": "template", "file": "fire.json"},
            {"name": "FireMat", "kind": "material", "shader": "Effects/Additive",
             "colors": {"_Color": [1, 1, 1, 0.5]}, "textures": {"_MainTex": "FireTex"},
             "renderQueue": 3000},
            {"name": "Flicker", "kind": "animationclip", "length": 0.5}
        ]
    })");
    const std::string out = Path("out/effect/fire.kiln3d");
    fs::create_directories(m_folder / "out/effect");
    auto built = RunKilnBundle({"build", Path("src/manifest.json"), out});
    ASSERT_EQ(built.exitCode, 0) << built.err;

    auto reader = BundleReader::OpenFile(out);
    ASSERT_TRUE(reader) << reader.Error();
    EXPECT_TRUE(reader->Verify()) << reader->Verify().Error();
    EXPECT_EQ(reader->ReadText("readme")->Text(), "hello from a file");
    EXPECT_EQ(reader->ReadText("inline")->Text(), "typed in");
    auto texture = reader->ReadTexture("FireTex");
    ASSERT_TRUE(texture) << texture.Error();
    EXPECT_EQ(texture->width, 4);
    EXPECT_EQ(texture->height, 3);
    EXPECT_EQ(texture->format, "RGB24");
    auto fire = reader->ReadTemplate("fire");
    ASSERT_TRUE(fire) << fire.Error();
    EXPECT_EQ(fire->object["components"][0]["fields"]["range"], 4);
    EXPECT_EQ(reader->ReadMaterial("FireMat")->textures.at("_MainTex"), "FireTex");

    auto listed = RunKilnBundle({"list", out});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const std::string& text = listed.out;
    EXPECT_NE(text.find("identity\teffect/fire\n"), std::string::npos) << text;
    EXPECT_NE(text.find("type\tasset\n"), std::string::npos) << text;
    EXPECT_NE(text.find("dependency\tcommon/shaders\n"), std::string::npos) << text;
    for (const auto& entry : reader->Entries()) {
        const std::string line = "asset\t" + entry.name + "\t" +
                                 std::string(kiln::engine::AssetKindName(entry.kind)) + "\t" +
                                 std::to_string(entry.size) + "\n";
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
    }
    EXPECT_NE(text.find("asset\tFireTex\ttexture\t"), std::string::npos) << text;
    EXPECT_NE(text.find("asset\tFire\ttemplate\t"), std::string::npos) << text;
}

TEST_F(KilnBundleTool, BuildsASceneBundleAndListsItBehindAnOffset) {
    Write("town.json", R"({"name":"Town","objects":[{"name":"Well","position":[1,0,2]}]})");
    Write("scenes.json", R"({
        "identity": "scenes/town",
        "type": "scene",
        "scenes": [
            {"file": "town.json"},
            {"description": {"name": "Loading"}}
        ]
    })");
    auto built = RunKilnBundle({"build", Path("scenes.json"), Path("town.kiln3d")});
    ASSERT_EQ(built.exitCode, 0) << built.err;

    auto reader = BundleReader::OpenFile(Path("town.kiln3d"));
    ASSERT_TRUE(reader) << reader.Error();
    EXPECT_TRUE(reader->IsSceneBundle());
    EXPECT_EQ(reader->SceneNames(), (std::vector<std::string>{"Town", "Loading"}));
    EXPECT_EQ(reader->ReadScene("town")->description["objects"][0]["position"],
              nlohmann::json({1, 0, 2}));

    // The same bundle behind a 7-byte disguise prefix.
    std::ifstream in(Path("town.kiln3d"), std::ios::binary);
    std::string bundle((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Write("disguised", "0003xyz" + bundle);
    auto listed = RunKilnBundle({"list", Path("disguised"), "--offset", "7"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("identity\tscenes/town\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("type\tscene\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("asset\tTown\tscene\t"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("asset\tLoading\tscene\t"), std::string::npos) << listed.out;
}

struct FailureCase {
    const char* what;
    std::vector<std::string> args;  // "@" stands for the scratch folder
    const char* manifest;           // written to "@/m.json" when set
    const char* expected;           // in stderr
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.what;
}

class KilnBundleToolFails : public KilnBundleTool,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(KilnBundleToolFails, WithExitOneAndAClearMessage) {
    const FailureCase& c = GetParam();
    if (c.manifest != nullptr) Write("m.json", c.manifest);
    std::vector<std::string> args;
    for (std::string arg : c.args) {
        if (arg.rfind("@", 0) == 0) arg = m_folder.string() + arg.substr(1);
        args.push_back(arg);
    }
    auto run = RunKilnBundle(args);
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.what << ": " << run.err;
    EXPECT_FALSE(fs::exists(m_folder / "out.kiln3d")) << c.what << ": left an output file";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KilnBundleToolFails,
    ::testing::Values(
        FailureCase{"missing manifest",
                    {"build", "@/absent.json", "@/out.kiln3d"},
                    nullptr,
                    "absent.json: cannot read the manifest file"},
        FailureCase{"manifest not JSON",
                    {"build", "@/m.json", "@/out.kiln3d"},
                    "{nope",
                    "the manifest is not valid JSON"},
        FailureCase{"no identity",
                    {"build", "@/m.json", "@/out.kiln3d"},
                    R"({"assets":[]})",
                    "\"identity\" is missing"},
        FailureCase{"unknown kind",
                    {"build", "@/m.json", "@/out.kiln3d"},
                    R"({"identity":"a","assets":[{"name":"x","kind":"mesh"}]})",
                    "assets[0]: unknown kind \"mesh\""},
        FailureCase{"missing asset file",
                    {"build", "@/m.json", "@/out.kiln3d"},
                    R"({"identity":"a","assets":[{"name":"x","kind":"texture","file":"x.png"}]})",
                    "assets[0] (\"x\"): cannot read the file"},
        FailureCase{"scene in asset bundle",
                    {"build", "@/m.json", "@/out.kiln3d"},
                    R"({"identity":"a","scenes":[{"description":{"name":"S"}}]})",
                    "mark it as a scene bundle"},
        FailureCase{"list missing file", {"list", "@/absent.kiln3d"}, nullptr, "cannot open"},
        FailureCase{"list not a bundle", {"list", "@/m.json"}, "{}", "truncated"},
        FailureCase{"bad offset",
                    {"list", "@/m.json", "--offset", "-3"},
                    "{}",
                    "--offset needs a byte count"},
        FailureCase{"no command", {}, nullptr, "usage: kiln-bundle"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(KilnBundleHelp, EveryCommandHasHelpThatExitsZero) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"-h"},
                                                 {"help"},
                                                 {"build", "--help"},
                                                 {"list", "--help"},
                                                 {"list", "x.kiln3d", "-h"}}) {
        auto run = RunKilnBundle(args);
        EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
        EXPECT_NE(run.out.find("usage: kiln-bundle"), std::string::npos) << args[0];
    }
}

}  // namespace

namespace {

void WriteBundle(const BundleBuilder& b, const fs::path& file) {
    fs::create_directories(file.parent_path());
    b.WriteTo(file);
}

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.insert(e.path().lexically_relative(folder).generic_string());
    return files;
}

}  // namespace

TEST_F(KilnBundleTool, DisguiseTakesItsFormsAndKeyFromThePackageSceneAndRefusesBadRuns) {
    WriteBundle(BundleBuilder("effect/fire").Text("fire", "fire"),
                m_folder / "and/effect/fire.kiln3d");
    Write("scene.json", R"({"objects": [{"name": "GameConfig", "components": [{"type": "GameConfig",
        "fields": {"isMaJiaBao": true, "xxTeaKeyStr": "Rk7pQ2m"}}]}]})");
    const std::string folder = Path("and");
    const auto before = FilesIn(folder);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* error;
    };
    const std::vector<Case> refused = {
        {"no scene", {"disguise", folder, "--record", Path("rec")}, "needs --config"},
        {"renaming without a record",
         {"disguise", folder, "--config", Path("scene.json")},
         "record folder"},
        {"unknown form",
         {"disguise", folder, "--config", Path("scene.json"), "--forms", "name,zip"},
         "not zip"},
        {"earlier record not JSON",
         {"disguise", folder, "--config", Path("scene.json"), "--record", Path("rec"), "--previous",
          Path("scene.json")},
         "disguise:"},
    };
    for (const auto& c : refused) {
        auto run = RunKilnBundle(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(FilesIn(folder), before) << c.name;
    }
    // Only the header, no renaming: the file stays where it lies, longer by the header.
    const auto plain = fs::file_size(m_folder / "and/effect/fire.kiln3d");
    auto run =
        RunKilnBundle({"disguise", folder, "--config", Path("scene.json"), "--forms", "size"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GE(fs::file_size(m_folder / "and/effect/fire.kiln3d"), plain + 1004);
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"effect/fire.kiln3d", "streamingFiles.txt"}));
    // Without --list the installed list is the folder's files with their sizes before the run.
    EXPECT_EQ(TempDir::ReadFile(m_folder / "and/streamingFiles.txt"),
              "effect/fire.kiln3d:" + std::to_string(plain));
}

TEST_F(KilnBundleTool, RandomizeMovesEveryBundleToItsMappedPath) {
    for (const char* path : {"effect/fire", "lua/lua", "config/config"})
        WriteBundle(BundleBuilder(path).Text("x", path),
                    m_folder / "and" / (std::string(path) + ".kiln3d"));
    Write("words.txt", "first\namber\nbirch\ncedar\ndune\nember\nlast\n");
    auto run = RunKilnBundle(
        {"randomize", Path("and"), "--words", Path("words.txt"), "--work", Path("work")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto map = nlohmann::json::parse(TempDir::ReadFile(m_folder / "and/rbmf_data"));
    ASSERT_EQ(map.size(), 3u);
    std::set<std::string> expected = {"rbmf_data"};
    for (const auto& [logical, random] : map.items()) {
        const fs::path file = m_folder / "and" / (random.get<std::string>() + ".kiln3d");
        auto reader = BundleReader::OpenFile(file.string());
        ASSERT_TRUE(reader) << logical;
        EXPECT_EQ(reader->Identity(), logical);
        expected.insert(random.get<std::string>() + ".kiln3d");
    }
    EXPECT_EQ(FilesIn(m_folder / "and"), expected);
    // A word list too short to draw from leaves the folder as it was.
    Write("few.txt", "one\ntwo\n");
    run = RunKilnBundle(
        {"randomize", Path("and"), "--words", Path("few.txt"), "--work", Path("work")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("at least 3"), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(m_folder / "and"), expected);
}
