#include "core/ShellStartUp.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/BundleCreater.h"
#include "assets/RandomBundlePathAndNameX.h"
#include "assets/Resourcer.h"
#include "assets/UpdateQueries.h"
#include "core/AppConfigInfo.h"
#include "core/AssetsBehaviour.h"
#include "core/CoreServices.h"
#include "core/Engine.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/LoadingPanel.h"
#include "core/LogPanel.h"
#include "core/SplashPanel.h"
#include "core/UserConfig.h"
#include "core/Util.h"
#include "engine/AssetBundle.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/TextAsset.h"
#include "hostsdk/GameActivity.h"
#include "hostsdk/JavaClass.h"
#include "luavm/LuaState.h"
#include "platform/android/AndroidSDKParent.h"
#include "update/RarCompress.h"
#include "update/VersionData.h"
#include "update/VersionMgr.h"

namespace Core {

namespace {

namespace eng = kiln::engine;
using Core::Utilities::Resourcer;

// A text asset of the package's built-in resources; none when the package lacks it.
std::optional<std::string> PackagedText(const std::string& name) {
    auto* text = eng::Resources::Load<eng::TextAsset>(name);
    if (!text) return std::nullopt;
    return text->Text();
}

void InstallUpdateServices() {
    VersionMgr::Services s;
    s.loadTextAsset = PackagedText;
    s.setUseUpdate = ShellStartUp::SetBundleLoaderUpdate;
    s.setRemoteVersionData = [](const std::string& text) {
        if (Engine* engine = Engine::instance()) engine->remote_versionData = text;
    };
    s.isReUpdate = [] { return AssetsBehaviour::instance()->reUpdate; };
    s.reUpdateCallBack = [] { AssetsBehaviour::instance()->ReUpdateCallBack(); };
    s.warmupShader = [] { Resourcer::WarmupShader(); };
    // One entry of the preload list, kept loaded under the reference taken here.
    s.preloadAsset = [](const std::string& entry) {
        AssetMgr::instance()->GetAsset<eng::Asset>(entry, AssetType::def, false);
    };
    s.clearNotExistFiles = [] { AssetMgr::instance()->ClearNotExistFiles(); };
    VersionMgr::SetServices(std::move(s));

    VersionData::SetBuildTimeLoader([] { return PackagedText("buildTime").value_or(""); });
    RarCompress::SetLocalCacheURI(AssetConst::localCacheURI);
    Resourcer::errorLog = [](const std::string& text) { Engine::AddContentToErrorLog(text); };
}

void InstallConfigurationServices() {
    // The download-line operations of the scripts reach the row, the update and the bridge.
    Util::SetLineServices(Util::ShellLineServices());
    GameConfig::Hooks& hooks = GameConfig::GetHooks();
    hooks.setAssetUpdate = ShellStartUp::SetBundleLoaderUpdate;
    hooks.setPrintUseAssets = [](bool on) { AssetMgr::printUseAssets = on; };
    hooks.setLuaLogEnabled = [](bool on) { kiln::lua::LuaState::SetLogEnabled(on); };
    // The configuration bundle is loaded through the resource facade and taken from the bundle
    // loader, so the download cache, flattened paths and disguised bundles apply to it too.
    hooks.loadConfigText = [](const std::string& bundlePath, const std::string& assetName,
                              bool* bundleFound) -> std::optional<std::vector<uint8_t>> {
        // A re-skinned edition reads its configuration bundle before the update starts: its
        // disguise map and key are set up first, as the update's app-file step does.
        if (AssetConst::IOS_Assets_MaJiaBao) VersionMgr::instance()->InitAppFilesEx();
        Resourcer::GetAsset<eng::Asset>(bundlePath);
        eng::AssetBundle* ab = AssetMgr::instance()->GetAssetsAB(bundlePath);
        if (bundleFound) *bundleFound = ab != nullptr;
        if (!ab) return std::nullopt;
        auto* text = dynamic_cast<eng::TextAsset*>(ab->LoadAsset(assetName, eng::AssetKind::Text));
        if (!text) return std::nullopt;
        return text->Bytes();
    };
    hooks.releaseConfigBundle = [](const std::string& bundlePath) {
        AssetMgr::instance()->UnLoadAsset(bundlePath, true, 1);
    };
    hooks.readRandomBundleMap = [](const std::string&) {
        RandomBundlePathAndNameX::GetRandomBudelMapFile();
    };
}

// The readers of disguised bundles and of the random bundle path map answer the bundle
// loader's questions.
void InstallBundleNameServices() {
    BundleCreater::Install();
    RandomBundlePathAndNameX::Install();
}

void UninstallBundleNameServices() {
    UpdateQueries::GetBundleByPath = nullptr;
    UpdateQueries::GetBundleFilePath = nullptr;
    UpdateQueries::IsEncryptPath = nullptr;
    UpdateQueries::GetBundleByWWW = nullptr;
    UpdateQueries::GetRandomPathByPath = nullptr;
    BundleCreater::Reset();
    RandomBundlePathAndNameX::Reset();
}

// The game activity of an Android run answers from the run's activity settings; the Android
// storage folders are looked up afresh.
kiln::hostsdk::ActivitySettings& ActivitySettingsOfRun() {
    static kiln::hostsdk::ActivitySettings settings;
    return settings;
}

void InstallPlatformServices() {
    kiln::hostsdk::JavaClass::ResetStatics();
    kiln::hostsdk::GameActivity::Current().Configure(ActivitySettingsOfRun());
    AndroidSDKParent::ForgetStorage();
}

}  // namespace

void ShellStartUp::SetActivitySettings(kiln::hostsdk::ActivitySettings settings) {
    ActivitySettingsOfRun() = std::move(settings);
    kiln::hostsdk::GameActivity::Current().Configure(ActivitySettingsOfRun());
}

void ShellStartUp::SetBundleLoaderUpdate(bool on) {
    const std::string installedScripts =
        AssetConst::localStreamURI + "lua/lua" + AssetConst::BUNDLE_EXTENSION;
    // A package whose bundles were disguised or randomly placed carries them under other
    // names; the disguise tool's installed list or the random path map marks it.
    const std::string disguisedList = AssetConst::localStreamURI + "streamingFiles.txt";
    const std::string randomMap = AssetConst::localStreamURI + AssetConst::RandomBundelMapFileName;
    AssetMgr::useUpdate = on || FileTool::IsExistFile(installedScripts) ||
                          FileTool::IsExistFile(disguisedList) || FileTool::IsExistFile(randomMap);
}

void ShellStartUp::InstallServices() {
    CoreServices::InstallEngineServices();
    // The loading panel's background rotation runs on the wall clock.
    LoadingPanel::SetClock([] {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count();
    });
    // The in-game log viewer, from the package's template, under the 2D UI layer.
    Engine::SetLogPanelFactory([](eng::Transform* parent) -> eng::Component* {
        eng::SceneObject* go = Resourcer::Get("MAIN", "UI_LogPanel", parent);
        return go ? go->GetComponent<LogPanel>() : nullptr;
    });
    InstallUpdateServices();
    InstallConfigurationServices();
    InstallBundleNameServices();
    InstallPlatformServices();
}

void ShellStartUp::UninstallServices() {
    UninstallBundleNameServices();
    AssetsBehaviour::instance()->Reset();
    AppConfigInfo::Instance()->Reset();
    LoadingPanel::SetClock(nullptr);
    Engine::SetLogPanelFactory(nullptr);
    UserConfig::ResetInstance();
    VersionMgr::instance()->Reset();
    VersionMgr::SetServices({});
    VersionData::SetBuildTimeLoader(nullptr);
    RarCompress::SetLocalCacheURI("");
    Resourcer::errorLog = nullptr;
    GameConfig::GetHooks() = {};
    Util::SetLineServices({});
    AssetMgr::printUseAssets = false;
    kiln::lua::LuaState::SetLogEnabled(true);
    CoreServices::UninstallEngineServices();
    ActivitySettingsOfRun() = {};
    InstallPlatformServices();
}

bool ShellStartUp::Start(const std::string& packageDir) {
    InstallServices();
    CoreServices::RegisterShellComponents();
    if (!CoreServices::LoadPackageSettings(packageDir)) return false;
    if (!eng::Scenes::LoadScene(0)) return false;
    // The first scene's configuration exists now; the core object reads it as it wakes.
    if (Engine::instance() == nullptr) eng::SceneObject::Create("Engine")->AddComponent<Engine>();
    // The splash pumps the update front end, and with it the bundle loader, every frame; it
    // keeps itself across scene loads (SplashPanel::Awake), so that a level switch (which loads
    // its scene bundles through that loader) does not end the pump with the first scene.
    if (SplashPanel::instance() == nullptr)
        eng::SceneObject::Create("SplashPanel")->AddComponent<SplashPanel>();
    return true;
}

}  // namespace Core
