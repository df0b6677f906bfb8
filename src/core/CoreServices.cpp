/*
 * Connects the engine-independent core classes to the engine by handing them sinks, hooks and
 * paths, so that those classes need not call the engine themselves. Installation replaces logging,
 * preferences, file access and configuration hooks, and uninstallation puts defaults back through
 * the same setters. The helpers at the top adapt engine types, argument orders and failure
 * handling to what the hooks expect. Component registration and the loading of package settings
 * are separate steps that share no state with the installed hooks in this code.
 */
#include "core/CoreServices.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/SceneLoader.h"
#include "core/AppPaths.h"
#include "core/Engine.h"
#include "core/EnginePreferenceStore.h"
#include "core/EventManager.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/ObjectPool.h"
#include "core/PlatformDataAll.h"
#include "core/LoadingPanel.h"
#include "core/LogPanel.h"
#include "core/SplashPanel.h"
#include "core/Threader.h"
#include "core/Util.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GC.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/web/WebRequest.h"
#include "luabridge/LuaBehaviour.h"
#include "luabridge/LuaPanel.h"
#include "luabridge/LuaPhalanxItem.h"
#include "luabridge/LuaUIEventListener.h"
#include "net/NetClock.h"
#include "platform/ExitPanel.h"
#include "platform/LogHelp.h"
#include "platform/SDKFactory.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "presentation/PresentationServices.h"
#include "uikit/UIKit.h"
#include "update/CodeProgress.h"
#include "update/LZMAHelper.h"
#include "update/UpdateLog.h"

namespace Core {

namespace {

namespace eng = kiln::engine;

// The scripts see the engine's own codes; both lists must agree.
static_assert(static_cast<int>(RuntimePlatform::LinuxPlayer) ==
              static_cast<int>(eng::RuntimePlatform::LinuxPlayer));
static_assert(static_cast<int>(RuntimePlatform::WindowsEditor) ==
              static_cast<int>(eng::RuntimePlatform::WindowsEditor));
static_assert(static_cast<int>(RuntimePlatform::Android) ==
              static_cast<int>(eng::RuntimePlatform::Android));

// Maps by name instead of casting the number. An engine platform without a case here, as well as
// the Linux player itself, comes out as LinuxPlayer.
RuntimePlatform CorePlatform(eng::RuntimePlatform p) {
    switch (p) {
        case eng::RuntimePlatform::MacEditor:
            return RuntimePlatform::OSXEditor;
        case eng::RuntimePlatform::MacPlayer:
            return RuntimePlatform::OSXPlayer;
        case eng::RuntimePlatform::WindowsPlayer:
            return RuntimePlatform::WindowsPlayer;
        case eng::RuntimePlatform::WindowsEditor:
            return RuntimePlatform::WindowsEditor;
        case eng::RuntimePlatform::IPhonePlayer:
            return RuntimePlatform::IPhonePlayer;
        case eng::RuntimePlatform::Android:
            return RuntimePlatform::Android;
        default:
            return RuntimePlatform::LinuxPlayer;
    }
}

// The common sink of the worker, event bus and pool logs. A level that is neither error nor
// warning is written as information, so an unknown level still leaves a line in the log.
void ToEngineLog(int serviceLevel, const std::string& text) {
    switch (serviceLevel) {
        case ServiceLogSink::kError:
            eng::Log::Error(text);
            break;
        case ServiceLogSink::kWarning:
            eng::Log::Warning(text);
            break;
        default:
            eng::Log::Info(text);
            break;
    }
}

// Blocks the calling thread until the request ends. A failure gives nullopt, which keeps it
// distinct from a successful but empty body; `error` may be null when the caller does not want the
// reason.
std::optional<std::string> ReadUrl(const std::string& url, std::string* error) {
    auto request = eng::WebRequest::Get(url);
    request->SendAndWait();
    // Code 0 is accepted for a request that succeeded without an HTTP status. Otherwise integer
    // division keeps only the 2xx range: 204 / 100 is 2 and passes, while 304 / 100 is 3 and
    // counts as a failure.
    if (request->IsSuccess() &&
        (request->GetResponseCode() == 0 || request->GetResponseCode() / 100 == 2))
        return request->GetText();
    // The request's own error text comes first. If it is empty, the status stands in for it, for
    // example "HTTP 404".
    if (error) {
        *error = request->GetError().empty() ? "HTTP " + std::to_string(request->GetResponseCode())
                                             : request->GetError();
    }
    return std::nullopt;
}

// Swaps the arguments, because the codec reports the total first and FileTool::Progress takes the
// processed amount first: 250 of 1000 bytes arrives as (1000, 250) and is passed on as (250,
// 1000). An empty progress callback is allowed and ignored.
CodeProgress ToCodeProgress(const FileTool::Progress& progress) {
    return CodeProgress([progress](int64_t fileSize, int64_t processSize) {
        if (progress) progress(processSize, fileSize);
    });
}

// Makes the output's folder, lets `write` fill a temporary file beside it and renames that over
// the output, so a failed coding leaves no half-written output behind.
void WriteThroughTemp(const std::string& out,
                      const std::function<void(const std::string&)>& write) {
    FileTool::CreateDirectory(out);
    const std::string tmp = out + ".tmp";
    try {
        write(tmp);
        // Reached only when `write` returned without throwing, so an earlier output stays
        // untouched until its replacement is complete. The temporary file sits in the same folder,
        // which keeps the rename within one file system.
        std::filesystem::rename(tmp, out);
    } catch (...) {
        // The error_code overload keeps a failing removal from throwing and hiding the original
        // exception, which the rethrow below passes to the caller.
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        throw;
    }
}

}  // namespace

// Uses the same mapping as the platform stored in AppPaths, so the two agree, including the
// LinuxPlayer fallback.
int CoreServices::CorePlatformCode() {
    return static_cast<int>(CorePlatform(eng::Application::Platform()));
}

// A seam connected here needs its counterpart in UninstallEngineServices, or it would keep
// pointing at the engine after a teardown.
void CoreServices::InstallEngineServices() {
    Logger::SetSink([](Logger::LogType type, const std::string& line) {
        // The level is carried over by its number, so both LogType enumerations must keep the same
        // numbering.
        eng::Log::Write(static_cast<eng::LogType>(static_cast<int>(type)), line);
    });

    Util::SetPreferenceStore(std::make_shared<EnginePreferenceStore>());
    Util::SetHooks(
        Util::Hooks{[] {
                        switch (eng::Application::InternetReachability()) {
                            case eng::NetworkReachability::ReachableViaCarrierDataNetwork:
                                return Util::Reachability::CarrierData;
                            case eng::NetworkReachability::ReachableViaLocalAreaNetwork:
                                return Util::Reachability::LocalArea;
                            default:
                                return Util::Reachability::NotReachable;
                        }
                    },
                    [](bool on) { eng::Log::SetEnabled(on); }});

    // The engine's streaming folder is a real folder on this build, whatever platform it runs
    // as, so the paths keep it as it is.
    AppPaths paths;
    paths.platform = CorePlatform(eng::Application::Platform());
    paths.dataPath = eng::Application::DataPath();
    paths.persistentDataPath = eng::Application::PersistentDataPath();
    paths.streamingAssetsPath = eng::Application::StreamingAssetsPath();
    paths.isEditor = eng::Application::IsEditor();
    // AssetConst is initialised from the same struct that AppPaths has just received, so both
    // describe the same folders. The struct must be completely filled before this point.
    AppPaths::Set(paths);
    AssetConst::Init(paths, eng::Layers::NameToLayer("Phy"));

    FileTool::Hooks fileHooks;
    fileHooks.readUrl = ReadUrl;
    fileHooks.compress = [](const std::string& in, const std::string& out,
                            const FileTool::Progress& progress) {
        // WriteThroughTemp runs the writer before it returns, which is why the lambda can capture
        // by reference and hand out a pointer to the local `p`.
        CodeProgress p = ToCodeProgress(progress);
        WriteThroughTemp(out, [&](const std::string& tmp) { LZMAHelper::Compress(in, tmp, &p); });
    };
    fileHooks.decompress = [](const std::string& in, const std::string& out,
                              const FileTool::Progress& progress) {
        CodeProgress p = ToCodeProgress(progress);
        WriteThroughTemp(out, [&](const std::string& tmp) { LZMAHelper::DeCompress(in, tmp, &p); });
    };
    FileTool::SetHooks(std::move(fileHooks));

    // Update lines go through Logger, unlike the three service logs set further down, which write
    // straight to the engine log.
    UpdateLog::SetSink([](UpdateLog::Level level, const std::string& line) {
        switch (level) {
            case UpdateLog::Level::Error:
                Logger::WriteEngineLog(Logger::LogType::Error, line);
                break;
            case UpdateLog::Level::Warning:
                Logger::WriteEngineLog(Logger::LogType::Warning, line);
                break;
            default:
                Logger::WriteEngineLog(Logger::LogType::Log, line);
                break;
        }
    });
    // The channel bridge may override the row's host on its first read.
    PlatformData::SetHostOverride([]() -> std::string {
        // The helper is looked up on each call and not captured, so this can be installed before
        // an SDKHelper exists. Without a helper or its sdkParent the result is an empty string.
        SDKHelper* helper = SDKHelper::instance();
        return helper && helper->sdkParent ? helper->sdkParent->GetHostUrl() : std::string();
    });

    Threader::Log().Set(ToEngineLog);
    Manager::EventManager::Log().Set(ToEngineLog);
    ObjectPool::Log().Set(ToEngineLog);
    // The game connections wait on the steady clock (heartbeats, time-outs, receive passes);
    // their event pumps are timers on the tick list that the engine's main loop steps.
    Tovi::Net::NetClock::InstallSteady();

    // GameConfig's switches reach the bundle loader; its forced collection frees unused assets
    // and managed memory. The configuration text keeps its default reader.
    GameConfig::Hooks& configHooks = GameConfig::GetHooks();
    // `configHooks` refers to the live hooks, so each assignment takes effect at once. The setter
    // and getter work on the same AssetMgr flag, which leaves no second copy to keep in step.
    configHooks.setAssetUpdate = [](bool on) { AssetMgr::useUpdate = on; };
    configHooks.isAssetUpdate = [] { return AssetMgr::useUpdate; };
    configHooks.collect = [] {
        eng::Resources::UnloadUnusedAssets();
        eng::GC::Collect();
    };
    PresentationServices::Install();
}

void CoreServices::UninstallEngineServices() {
    Logger::ResetSink();
    Util::SetPreferenceStore(nullptr);
    Util::SetHooks({});
    // The current data and persistent paths are read and passed on before Set replaces them; only
    // the platform is given as a fixed value.
    const AppPaths defaults = AppPaths::Default(
        RuntimePlatform::LinuxPlayer, AppPaths::Get().dataPath, AppPaths::Get().persistentDataPath);
    AppPaths::Set(defaults);
    FileTool::SetHooks({});
    UpdateLog::SetSink(nullptr);
    PlatformData::SetHostOverride(nullptr);
    Threader::Log().Set(nullptr);
    Manager::EventManager::Log().Set(nullptr);
    ObjectPool::Log().Set(nullptr);
    // The clock is set to the steady one, as at installation, and not cleared.
    Tovi::Net::NetClock::InstallSteady();
    // Only the three hooks set at installation are cleared, so the configuration text reader in
    // the same struct stays as it is.
    GameConfig::GetHooks().setAssetUpdate = nullptr;
    GameConfig::GetHooks().isAssetUpdate = nullptr;
    GameConfig::GetHooks().collect = nullptr;
    PresentationServices::Uninstall();
}

// Classes with their own Register function are registered through it; Engine and SceneLoader are
// registered here directly, under the names given as strings.
void CoreServices::RegisterShellComponents() {
    kiln::uikit::RegisterUIKitComponents();
    GameConfig::Register();
    kiln::engine::ComponentRegistry::Register<Engine>("Engine");
    // The first scene's scene loader, which the map change through the game server switches
    // scenes with.
    kiln::engine::ComponentRegistry::Register<SceneLoader>("SceneLoader");
    SplashPanel::Register();
    LoadingPanel::Register();
    LogPanel::Register();
    Logger::Register();
    SDKHelper::Register();
    SDKFactory::RegisterBridges();
    ExitPanel::Register();
    LogHelp::Register();
    Common::LuaBehaviour::Register();
    Common::LuaPanel::Register();
    Common::LuaUIEventListener::Register();
    LuaPhalanxItem::Register();
    PresentationServices::RegisterComponents();
}

// The load call stands left of `&& ok` on purpose: with `ok && ...` a malformed platform file
// would stop the secrets from being read at all. This way both loads are tried and one failure is
// enough to make the result false. A missing platforms.json is skipped and leaves `ok` true.
bool CoreServices::LoadPackageSettings(const std::string& packageDir) {
    bool ok = true;
    if (FileTool::IsExistFile(packageDir + "/settings/platforms.json"))
        ok = PlatformDataAll::LoadSettings(packageDir) && ok;
    ok = GameConfig::LoadSecrets(packageDir) && ok;
    return ok;
}

}  // namespace Core
