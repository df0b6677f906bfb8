/*
 * Checks building scene objects from JSON, writing them back, loading scenes from files and
 * reading a package description. Two small components are registered under test names; in Awake
 * they note what they see in one shared static list, which shows both the order of waking and
 * whether fields were set in time. The scene tests write files into a temporary package folder,
 * point Application at it, and then load by index or by name. The package test needs no Player.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineTestSupport.h"
#include "TempFolder.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/ObjectJson.h"
#include "engine/Package.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"

using namespace kiln::engine;
using kiln::test::LogCatcher;
using nlohmann::json;

namespace {

// Reads its settings in Awake, as a configuration component does.
class Config : public Component {
public:
    // The default also serves as a marker: a rejected value in the JSON must leave 30 in place.
    int rate = 30;
    std::string label;
    Vector3 offset;
    // Shared by both components and kept between tests, which is why SetUp clears it.
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> s;
        return s;
    }

protected:
    void Awake() override { Seen().push_back("Config:" + label + ":" + std::to_string(rate)); }
};

// Reads the Config of its scene in Awake: needs it woken with fields set.
class Reader : public Component {
protected:
    void Awake() override {
        // The reader sits on the root and wakes before the config child. It can note 60 only if
        // the whole tree and its fields were in place before the first Awake; 30 would mean the
        // fields came too late.
        SceneObject* cfg = SceneObject::Find("config");
        Config* c = cfg ? cfg->GetComponent<Config>() : nullptr;
        Config::Seen().push_back("Reader:" + std::string(c ? std::to_string(c->rate) : "none"));
    }
};

class ObjectJsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleSink(false);
        Config::Seen().clear();
        // Runs before each test, so registering the same names again has to work. The strings are
        // the keys used in the JSON, and the member pointers say where the values go.
        ComponentRegistry::Register<Config>("Test.Config")
            .Field("rate", &Config::rate)
            .Field("label", &Config::label)
            .Field("offset", &Config::offset);
        ComponentRegistry::Register<Reader>("Test.Reader");
    }
    Player player;
};

TEST_F(ObjectJsonTest, BuildsTreeWithFieldsSetBeforeAnyComponentWakes) {
    json desc = json::parse(R"({
        "name": "root", "tag": "Game", "layer": 3, "position": [1, 2, 3],
        "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "components": [ { "type": "Test.Reader" } ],
        "children": [
            { "name": "config", "components": [
                { "type": "Test.Config", "fields": { "rate": 60, "label": "a", "offset": [1, 0, 0] } } ] },
            { "name": "off", "active": false, "components": [
                { "type": "Test.Config", "enabled": false, "fields": { "label": "b" } } ] }
        ]
    })");
    // The outer object is listed before its children, and so is its component in the waking order.
    SceneObject* root = ObjectJson::Build(desc);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTag(), "Game");
    EXPECT_EQ(root->GetLayer(), 3);
    EXPECT_EQ(root->GetTransform()->GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(root->GetTransform()->GetLocalEulerAngles().y, 90.0f, 1e-3f);
    ASSERT_EQ(root->GetTransform()->ChildCount(), 2);
    Config* cfg = root->GetTransform()->Find("config")->GetSceneObject()->GetComponent<Config>();
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->offset, Vector3(1, 0, 0));
    // File order, fields already set, the inactive object not woken.
    EXPECT_EQ(Config::Seen(), (std::vector<std::string>{"Reader:60", "Config:a:60"}));
    // Finding a child through the transform works for an inactive object too.
    SceneObject* off = root->GetTransform()->Find("off")->GetSceneObject();
    EXPECT_FALSE(off->GetComponent<Config>()->IsEnabled());
    // With true the search takes in the inactive child, giving 2; without it only the active one
    // counts.
    EXPECT_EQ(root->GetComponentsInChildren<Config>(true).size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Config>().size(), 1u);
}

TEST_F(ObjectJsonTest, UnknownTypesAndBadValuesAreLoggedAndSkipped) {
    LogCatcher log;
    json desc = json::parse(R"({
        "name": "o", "layer": "high",
        "components": [ { "type": "No.Such" },
                        { "type": "Test.Config", "fields": { "rate": "fast", "missing": 1, "label": "x" } } ]
    })");
    // Faults are handled item by item: the unknown component is left out, while the known one is
    // still added and gets its valid label despite the bad rate and the unknown field beside it.
    SceneObject* o = ObjectJson::Build(desc);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(log.Has(LogType::Error, "No.Such"));
    EXPECT_TRUE(log.Has(LogType::Error, "Test.Config.rate"));
    EXPECT_TRUE(log.Has(LogType::Error, "no field \"missing\""));
    // The message names the key whose value had the wrong type; the object itself is still built.
    EXPECT_TRUE(log.Has(LogType::Error, "\"layer\""));
    Config* c = o->GetComponent<Config>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rate, 30);
    EXPECT_EQ(c->label, "x");
    // A description without a name gives no object at all.
    EXPECT_EQ(ObjectJson::Build(json::parse(R"({"tag": "x"})")), nullptr);
}

TEST_F(ObjectJsonTest, WriteGivesADescriptionThatBuildsAnEqualTree) {
    // Spells out defaults and empty lists as well, because the written form is compared as a whole
    // and a key left out here would count as a difference.
    json desc = json::parse(R"({
        "name": "root", "tag": "T", "layer": 2, "active": true, "position": [1, 2, 3],
        "rotation": [0, 0, 0], "scale": [1, 1, 1],
        "components": [ { "type": "Test.Config", "enabled": true,
                          "fields": { "rate": 5, "label": "w", "offset": [0, 1, 0] } } ],
        "children": [ { "name": "kid", "tag": "Untagged", "layer": 0, "active": false,
                        "position": [0, 0, 1], "rotation": [0, 0, 0], "scale": [1, 1, 1],
                        "components": [], "children": [] } ]
    })");
    SceneObject* built = ObjectJson::Build(desc);
    json written = ObjectJson::Write(*built);
    // JSON numbers compare by value, so a position written as 1.0 equals the 1 in the text. On
    // failure the written form is printed.
    EXPECT_EQ(written, desc) << written.dump(1);
    SceneObject* copy = ObjectJson::Build(written);
    EXPECT_EQ(ObjectJson::Write(*copy), desc);
    // The second build makes components of its own and does not share those of the first.
    EXPECT_NE(copy->GetComponent<Config>(), built->GetComponent<Config>());
}

class ScenesTest : public ObjectJsonTest {
protected:
    void WriteScene(const std::string& name, const std::string& body) {
        // Does nothing when the folder already exists, so a test can write several scenes.
        std::filesystem::create_directories(package.Path() + "/scenes");
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a scene load reads it.
        std::ofstream(package.Path() + "/scenes/" + name + ".json") << body;
    }
    // A member of the derived fixture is built after the player in the base, so the player cannot
    // be given this path when it is made.
    enginetest::TempFolder package;
};

TEST_F(ScenesTest, SingleLoadReplacesAllButKeptObjects) {
    // The Player was made without a package: point the paths at the test package.
    Application::SetPaths(package.Path(), "");
    WriteScene("First", R"({"name": "First", "objects": [ {"name": "config",
        "components": [ {"type": "Test.Config", "fields": {"label": "one"}} ]} ]})");
    WriteScene("Second", R"({"name": "Second", "objects": [ {"name": "second"} ]})");
    // The position in this list is the build index: First is 0, Second is 1.
    Scenes::SetBuildScenes({"First", "Second"});
    std::vector<std::pair<std::string, int>> loaded;
    Scenes::AddLoadedListener([&](const std::string& n, int i) { loaded.push_back({n, i}); });

    ASSERT_TRUE(Scenes::LoadScene(0));
    EXPECT_EQ(Scenes::ActiveSceneName(), "First");
    // Created while First is active, so only the keep mark saves it from the next load.
    SceneObject* kept = SceneObject::Create("kept");
    kept->KeepAcrossLoads();
    // A handle, because the load below destroys the object and a raw pointer could not be tested
    // afterwards.
    auto config = SceneObject::Find("config")->GetHandle<SceneObject>();
    ASSERT_TRUE(Scenes::LoadScene("Second"));
    EXPECT_FALSE(config);
    EXPECT_NE(SceneObject::Find("kept"), nullptr);
    EXPECT_NE(SceneObject::Find("second"), nullptr);
    EXPECT_EQ(Scenes::ActiveSceneBuildIndex(), 1);
    // The listener hears both loads, whether asked for by index or by name, and gets the name and
    // index in either case.
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, int>>{{"First", 0}, {"Second", 1}}));
}

TEST_F(ScenesTest, RefusesMissingScenesAndPathLikeNames) {
    Application::SetPaths(package.Path(), "");
    LogCatcher log;
    // A scene name becomes part of a file path, so separators, ".." and an empty name are refused.
    for (const char* bad : {"../outside", "a/b", "", ".."})
        EXPECT_FALSE(Scenes::LoadScene(std::string(bad))) << bad;
    EXPECT_FALSE(Scenes::LoadScene("Missing"));
    EXPECT_FALSE(Scenes::LoadScene(3));
    // The file exists and is valid JSON, but "objects" is a number instead of a list, so the load
    // has to fail on the content.
    WriteScene("Broken", "{\"objects\": 5}");
    EXPECT_FALSE(Scenes::LoadScene("Broken"));
    EXPECT_TRUE(log.Has(LogType::Error, "refused scene name"));
}

TEST(PackageTest, ReadsNameScenesAndLayersAndRejectsBadNames) {
    enginetest::TempFolder folder;
    std::string error;
    // The folder is still empty, so loading fails and the error text names the file that was
    // wanted.
    EXPECT_FALSE(Package::Load(folder.Path(), error));
    EXPECT_NE(error.find("package.json"), std::string::npos);
    std::ofstream(folder.Path() + "/package.json")
        << R"({"name": "demo", "scenes": ["A", "B"], "layers": {"8": "Phy"}})";
    auto p = Package::Load(folder.Path(), error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->name, "demo");
    EXPECT_EQ(p->scenes, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(p->layers.size(), 1u);
    // JSON object keys are strings; "8" has to arrive as the number 8.
    EXPECT_EQ(p->layers[0], (std::pair<int, std::string>{8, "Phy"}));
    // Opening the file again truncates it, so this text replaces the first description. The scene
    // list is fine, which leaves the path-like name as the reason for the refusal.
    std::ofstream(folder.Path() + "/package.json") << R"({"name": "../x", "scenes": ["A"]})";
    EXPECT_FALSE(Package::Load(folder.Path(), error));
}

}  // namespace
