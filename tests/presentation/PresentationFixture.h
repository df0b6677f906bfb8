#pragma once

// A wired shell (player, core services, shell components) with a configuration component and a
// running Lua client whose scripts come from a plain folder; the scripts note what the shell
// calls in a journal that tests read with Journal().

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "core/GameConfig.h"
#include "engine/BuiltinComponents.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/ObjectJson.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "luabridge/LuaClientTovi.h"
#include "luavm/Lua.h"
#include "support/BundleBuilder.h"
#include "support/TempDir.h"
#include "support/WiredShell.h"

namespace presentationtest {

inline constexpr const char* kGlobalLua = R"lua(
journal = {}
function Note(s) journal[#journal + 1] = tostring(s) end
function Journal() local s = table.concat(journal, ";"); journal = {}; return s end
)lua";

class PresentationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kiln::engine::RegisterBuiltinComponents();
        shell = std::make_unique<kiln::test::WiredShell>("presentation-");
        kiln::engine::Layers::SetLayerName(5, "UI");
        kiln::engine::Layers::SetLayerName(6, "UnActiveUI");
        kiln::engine::Layers::SetLayerName(7, "Nothing");
        scripts.Write("Common/Global.lua", kGlobalLua);
        scripts.Write("Main.lua", MainLua());
        LuaClientTovi::SetScriptFolder(scripts.Path().string());
        configObject = kiln::engine::SceneObject::Create("GameConfig");
        config = configObject->AddComponent<GameConfig>();
        // Downloaded content: bundles in a cache folder of their own.
        savedCache = AssetConst::localCacheURI;
        cache = content.Path().string() + "/";
        AssetConst::localCacheURI = cache;
        Core::AssetMgr::useUpdate = true;
    }
    void TearDown() override {
        Core::AssetMgr::instance()->Clear();
        Core::Utilities::Resourcer::ClearCacheAll();
        Core::Utilities::Resourcer::Clear();
        Core::AssetMgr::useUpdate = false;
        AssetConst::localCacheURI = savedCache;
        shell.reset();
        LuaClientTovi::SetScriptFolder({});
        kiln::engine::Layers::Reset();
        kiln::engine::Screen::Reset();
        kiln::engine::Input::Reset();
    }
    virtual std::string MainLua() { return "function Main() end"; }
    // Starts the scripts (the Lua client on its own object).
    void StartLua() { kiln::engine::SceneObject::Create("Lua")->AddComponent<LuaClientTovi>(); }
    std::string Journal() {
        kiln::lua::LuaState* vm = LuaClientTovi::Current()->State();
        return vm->GetFunction("Journal").Invoke<std::string>().value_or("");
    }
    void Run(const std::string& code) { LuaClientTovi::Current()->State()->DoString(code); }
    void Frame() { shell->player->Step(0.02f); }
    // The first scene's content: the main camera (with its skybox, viewport 0.1..0.9 across),
    // the UI root of active height 720 holding the camera tagged "UICamera2D" and the three
    // panels, and the scene root.
    static nlohmann::json SceneRootObjects() {
        return nlohmann::json::parse(R"json([
          { "name": "Main Camera", "tag": "MainCamera",
            "components": [ { "type": "Camera", "fields": { "rect": [0.1, 0, 0.8, 1], "cullingMask": -1 } },
                            { "type": "Skybox" } ] },
          { "name": "UIRootPrefab", "layer": 5,
            "components": [ { "type": "UIRoot", "fields": { "scalingStyle": 1, "manualHeight": 720 } } ],
            "children": [
              { "name": "Camera", "tag": "UICamera2D", "layer": 5,
                "components": [ { "type": "Camera", "fields": { "orthographic": true, "orthographicSize": 1,
                                    "nearClipPlane": -10, "farClipPlane": 10, "depth": 1, "cullingMask": 32 } },
                                { "type": "UICamera" } ] },
              { "name": "NamePanel", "layer": 5 },
              { "name": "DropPanel", "layer": 5 },
              { "name": "HurtNumPanel", "layer": 5 } ] },
          { "name": "SceneRoot", "components": [ { "type": "Scene" } ] }
        ])json");
    }
    // Builds the first scene's content and runs its start (two frames: start, then layout).
    void BuildSceneRoot() {
        kiln::engine::ObjectJson::BuildAll(SceneRootObjects());
        Frame();
        Frame();
    }
    // Writes a bundle into the download cache as "<relative>.kiln3d".
    void Cache(const std::string& relative, const kiln::test::BundleBuilder& bundle) const {
        const std::filesystem::path file = std::filesystem::path(cache) / (relative + ".kiln3d");
        std::filesystem::create_directories(file.parent_path());
        bundle.WriteTo(file);
    }
    // A bundle of one template (the object description `object`) named after the path's end.
    void CacheTemplate(const std::string& path, const nlohmann::json& object) const {
        kiln::test::BundleBuilder b(path);
        b.Template(path.substr(path.rfind('/') + 1), object);
        Cache(path, b);
    }

    kiln::test::TempDir scripts{"presentation-lua-"};
    kiln::test::TempDir content{"presentation-content-"};
    std::string cache, savedCache;
    std::unique_ptr<kiln::test::WiredShell> shell;
    kiln::engine::SceneObject* configObject = nullptr;
    GameConfig* config = nullptr;
};

}  // namespace presentationtest
