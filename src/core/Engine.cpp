#include "core/Engine.h"

#include <algorithm>
#include <utility>

#include "core/AssetsBehaviour.h"
#include "core/EventManager.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/TickManager.h"
#include "engine/Application.h"
#include "engine/CrashReporter.h"
#include "engine/Input.h"
#include "engine/RenderSettings.h"
#include "engine/RoutineWaits.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/web/WebRequestService.h"
#include "luabridge/LuaClientTovi.h"
#include "luavm/Stack.h"
#include "net/TcpGameClientForLua.h"
#include "platform/SDKHelper.h"
#include "presentation/Scene.h"
#include "uikit/UICamera.h"
#include "world/SoundManager.h"

using kiln::engine::Log;

namespace {

Engine* g_instance = nullptr;

// The error log and its listeners. They outlive any one component so that threads that still
// append after the engine is gone find valid storage; the engine empties the log when it ends.
struct ErrorLog {
    std::mutex mutex;
    std::string text;
    // Replaced as a whole on every change, so a call in progress keeps its own list.
    std::shared_ptr<const std::vector<Engine::LogCallBack>> listeners =
        std::make_shared<const std::vector<Engine::LogCallBack>>();
};

ErrorLog& TheErrorLog() {
    static ErrorLog* log = new ErrorLog();
    return *log;
}

Engine::LogPanelFactory& PanelFactory() {
    static Engine::LogPanelFactory factory;
    return factory;
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// Settings read from the configuration component; its defaults while there is none.
int ConfigFrameRate() {
    GameConfig* config = GameConfig::instance();
    return config ? config->frameRate : 30;
}
bool ConfigUsesPCAssets() {
    GameConfig* config = GameConfig::instance();
    return config != nullptr && config->usePCAssets;
}
bool ConfigNetworkReachable() {
    return GameConfig::IsNetworkReachability();
}

class FunctionAction final : public Engine::ActionDelegate {
public:
    explicit FunctionAction(std::function<void()> fn) : _fn(std::move(fn)) {}
    void Invoke() const override {
        if (_fn) _fn();
    }

private:
    std::function<void()> _fn;
};

class FunctionLog final : public Engine::LogDelegate {
public:
    explicit FunctionLog(std::function<void(const std::string&)> fn) : _fn(std::move(fn)) {}
    void Invoke(const std::string& entry) const override {
        if (_fn) _fn(entry);
    }

private:
    std::function<void(const std::string&)> _fn;
};

kiln::engine::Routine WaitThenCall(float seconds, std::function<void()> action) {
    co_await kiln::engine::WaitForSeconds(seconds);
    if (action) action();
}

}  // namespace

Engine::Engine() = default;

Engine::~Engine() {
    if (g_instance == this) g_instance = nullptr;
}

Engine* Engine::instance() {
    return g_instance;
}

Engine::OnActionDelegate Engine::Engine_OnActionDelegate(std::function<void()> function) {
    return std::make_shared<const FunctionAction>(std::move(function));
}

Engine::LogCallBack Engine::Engine_LogCallBack(std::function<void(const std::string&)> function) {
    return std::make_shared<const FunctionLog>(std::move(function));
}

// --- Life cycle ---------------------------------------------------------------------------

void Engine::Awake() {
    if (g_instance != nullptr && g_instance != this) {
        // A second engine leaves the first in charge.
        SetEnabled(false);
        Destroy(this);
        return;
    }
    g_instance = this;
    GetSceneObject()->KeepAcrossLoads();
    SetEnabled(false);
    if (GetSceneObject()->GetComponent<SDKHelper>() == nullptr) {
        GetSceneObject()->AddComponent<SDKHelper>();
    }
    kiln::engine::Application::SetBackgroundLoadingPriority(kiln::engine::ThreadPriority::Low);
    // The event bus registers itself in this engine's registry and reads the frame's time.
    Core::Manager::EventManager::SetTickObjectRegistrar(
        [](Core::Interface::ITickObject* obj) { Engine::AddTickObject(obj); });
    Core::Manager::EventManager::SetDeltaTimeSource([] { return kiln::engine::Time::DeltaTime(); });
}

void Engine::Start() {
    kiln::engine::CrashReporter::SetDebugMode(false);
    kiln::engine::CrashReporter::EnableExceptionHandler(true);
    if (!ConfigNetworkReachable()) _isNeedCheckNet = true;
}

void Engine::Update() {
    // Completion callbacks of web requests run here, on the main thread, once per frame.
    kiln::engine::WebRequestService::Poll();
    switch (flg) {
        case kRunning:
            Tovi::Utils::TickManager::GetIns().Update(kiln::engine::Time::DeltaTime());
            CheckNetLinkAndContinueUpdate();
            break;
        case kClear:
            ClearGame(kInit);
            break;
        case kInit:
            InitGame();
            break;
        default:
            break;
    }
}

void Engine::OnApplicationPause(bool pauseStatus) {
    Log::Info(std::string("Engine.OnApplicationPause() pauseStatus:") + BoolText(pauseStatus));
    if (_appPauseCallback.IsAlive()) _appPauseCallback.Call(pauseStatus);
    // A copy: a callback may add or remove delegates while the list runs.
    RunDelegates(pauseStatus ? _pauseDelegate : _resumeDelegate);
}

void Engine::OnApplicationQuit() {
    if (ConfigUsesPCAssets()) return;
    CloseGameConnections();
    _isQuitting = true;
}

void Engine::OnDestroy() {
    if (g_instance != this) return;
    CloseGameConnections();
    if (_logHookId >= 0) {
        Log::RemoveHook(_logHookId);
        _logHookId = -1;
    }
    SetLogError({});
    Core::Manager::EventManager::SetTickObjectRegistrar(nullptr);
    Core::Manager::EventManager::SetDeltaTimeSource(nullptr);
    g_instance = nullptr;
}

// --- Start, restart -----------------------------------------------------------------------

void Engine::StartUp() {
    // The hook is installed once, however often the game starts again after an update.
    if (_logHookId < 0) _logHookId = Log::AddHook(&Engine::_OnLogError);
    kiln::engine::Application::SetTargetFrameRate(ConfigFrameRate());
    kiln::engine::RenderSettings::SetFogMode(kiln::engine::FogMode::Linear);
    kiln::engine::Input::SetMultiTouchEnabled(true);
    if (kiln::engine::Application::IsMobilePlatform()) {
        kiln::engine::Screen::SetSleepTimeout(kiln::engine::Screen::kNeverSleep);
    }
    Tovi::Asset::SoundManager::instance()->Init();
    InitGame();
}

void Engine::InitGame() {
    Log::Info(std::string("Engine:InitGame() _isloadpanel:") + BoolText(_isloadpanel));
    if (_isloadpanel) DestroyLoadPanel();
    // A client that still runs (the update restarted by the network re-check) goes first, so
    // that one VM runs and `Main` runs once.
    DestroyLuaClient();
    GetSceneObject()->AddComponent<LuaClientTovi>();
    SetEnabled(true);
    flg = kRunning;
    if (_isSwitchAccount) {
        ++_autoLoginCount;
        if (SDKHelper* sdk = SDKHelper::instance()) sdk->AutoLogin();
    }
}

void Engine::ReStartGame(bool isSwitchAccount) {
    flg = kClear;
    _isSwitchAccount = isSwitchAccount;
}

void Engine::ClearGame(int state) {
    CreateLoadPanel();
    DestroyLuaClient();
    AssetsBehaviour::ClearWindow();
    ClearUICamera();
    flg = state;
}

void Engine::CreateLoadPanel() {
    Log::Info("Engine:CreateLoadPanel()");
    AssetsBehaviour::instance()->CreateLoadPanel();
    AssetsBehaviour::instance()->SetLoadPanelIsNormalLoader(true);
    _isloadpanel = true;
}

void Engine::DestroyLoadPanel() {
    Log::Info("Engine:DestroyLoadPanel()");
    AssetsBehaviour::instance()->DestroyLoadPanel();
    _isloadpanel = false;
}

void Engine::DestroyLuaClient() {
    if (LuaClientTovi* client = GetSceneObject()->GetComponent<LuaClientTovi>()) {
        Object::DestroyImmediate(client);
    }
    if (LuaClientTovi* running = LuaClientTovi::Current()) Object::DestroyImmediate(running);
}

void Engine::ClearUICamera() {
    // Handlers the scripts left in the UI toolkit's global slots would call into a closed VM.
    kiln::uikit::UICamera::ClearGlobalHandlers();
}

void Engine::CloseGameConnections() {
    if (auto* facade = Tovi::Net::TcpGameClientForLua::ins()) facade->Clear();
}

// --- Network re-check ---------------------------------------------------------------------

bool Engine::CheckNetLinkAndContinueUpdate() {
    if (!_isNeedCheckNet || _checkNetErrorNetCount >= _maxCheckNetErrorNetCount) return false;
    _delayCheckNetTime -= kiln::engine::Time::DeltaTime();
    if (_delayCheckNetTime > 0.0f) return true;
    _delayCheckNetTime = 2.0f;
    ++_checkNetErrorNetCount;
    Logger::LogWarning("start check net");
    if (ConfigNetworkReachable()) {
        Logger::LogWarning("net link");
        AssetsBehaviour::instance()->vmStartUpdate();
        ClearCheckNetFlag();
        return false;
    }
    if (_checkNetErrorNetCount >= _maxCheckNetErrorNetCount) {
        ClearCheckNetFlag();
        AssetsBehaviour::instance()->vmStartUpdate();
        return true;
    }
    return true;
}

bool Engine::CheckIsCheckNetNotMax() const {
    return _checkNetErrorNetCount < _maxCheckNetErrorNetCount;
}

void Engine::ClearCheckNetFlag() {
    _delayCheckNetTime = 2.0f;
    _checkNetErrorNetCount = 0;
    _isNeedCheckNet = false;
}

// --- Tick objects, delayed calls ----------------------------------------------------------

void Engine::AddTickObject(Core::Interface::ITickObject* obj) {
    if (obj == nullptr) {
        Log::Info("Warning: Don't add the null object to tick object list");
        return;
    }
    if (g_instance == nullptr) return;
    auto& list = g_instance->_tickObjects;
    if (std::find(list.begin(), list.end(), obj) != list.end()) {
        Log::Info("Warning: Don't add the same tick object twice.");
        return;
    }
    list.push_back(obj);
}

void Engine::RemoveTickObject(Core::Interface::ITickObject* obj) {
    if (obj == nullptr) {
        Log::Info("Warning: Can not remove the null object from the tick object list");
        return;
    }
    if (g_instance == nullptr) return;
    auto& list = g_instance->_tickObjects;
    auto it = std::find(list.begin(), list.end(), obj);
    if (it == list.end()) {
        Log::Info("Warning: Remove tick object error. May be the tick object is not in list.");
        return;
    }
    list.erase(it);
}

void Engine::DoAfter(float seconds, std::function<void()> action) {
    StartRoutine(_DoAfter(seconds, std::move(action)));
}

kiln::engine::Routine Engine::_DoAfter(float seconds, std::function<void()> action) {
    return WaitThenCall(seconds, std::move(action));
}

float Engine::mTimeScale() {
    return kiln::engine::Time::TimeScale();
}

void Engine::SetTimeScale(float scale) {
    kiln::engine::Time::SetTimeScale(scale);
}

// --- Error log ----------------------------------------------------------------------------

void Engine::_OnLogError(const std::string& message, const std::string& stackTrace,
                         kiln::engine::LogType type) {
    if (type != kiln::engine::LogType::Error && type != kiln::engine::LogType::Exception) return;
    std::string entry = message + stackTrace + "\n";
    std::shared_ptr<const std::vector<LogCallBack>> listeners;
    {
        std::lock_guard<std::mutex> lock(TheErrorLog().mutex);
        listeners = TheErrorLog().listeners;
    }
    for (const auto& listener : *listeners) {
        if (listener) listener->Invoke(entry);
    }
    std::lock_guard<std::mutex> lock(TheErrorLog().mutex);
    TheErrorLog().text += entry;
}

void Engine::AddContentToErrorLog(const std::string& text) {
    std::string line = Logger::getTimestamp();
    line += ' ';
    line += text;
    line += '\n';
    std::lock_guard<std::mutex> lock(TheErrorLog().mutex);
    TheErrorLog().text += line;
}

std::string Engine::GetLogError() {
    std::lock_guard<std::mutex> lock(TheErrorLog().mutex);
    return TheErrorLog().text;
}

void Engine::SetLogError(std::string text) {
    std::lock_guard<std::mutex> lock(TheErrorLog().mutex);
    TheErrorLog().text = std::move(text);
}

void Engine::AddLogCallBack(const LogCallBack& callBack) {
    if (!callBack) return;
    std::lock_guard<std::mutex> lock(TheErrorLog().mutex);
    auto next = std::make_shared<std::vector<LogCallBack>>(*TheErrorLog().listeners);
    next->push_back(callBack);
    TheErrorLog().listeners = std::move(next);
}

void Engine::RemoveLogCallBack(const LogCallBack& callBack) {
    if (!callBack) return;
    std::lock_guard<std::mutex> lock(TheErrorLog().mutex);
    auto next = std::make_shared<std::vector<LogCallBack>>(*TheErrorLog().listeners);
    // Like removing a delegate from a multicast list: the last equal one goes.
    for (auto it = next->rbegin(); it != next->rend(); ++it) {
        if (*it && (*it)->Equals(*callBack)) {
            next->erase(std::next(it).base());
            break;
        }
    }
    TheErrorLog().listeners = std::move(next);
}

void Engine::SetLogCallBacks(std::vector<LogCallBack> callBacks) {
    std::erase(callBacks, nullptr);
    auto next = std::make_shared<const std::vector<LogCallBack>>(std::move(callBacks));
    std::lock_guard<std::mutex> lock(TheErrorLog().mutex);
    TheErrorLog().listeners = std::move(next);
}

std::vector<Engine::LogCallBack> Engine::LogCallBacks() {
    std::lock_guard<std::mutex> lock(TheErrorLog().mutex);
    return *TheErrorLog().listeners;
}

void Engine::SetLogPanelFactory(LogPanelFactory factory) {
    PanelFactory() = std::move(factory);
}

void Engine::ShowLogPanel() {
    if (_logPanel) return;
    Core::Scene* scene = Core::Scene::instance();
    kiln::engine::Transform* parent = scene ? scene->uiLayer2D() : nullptr;
    if (!PanelFactory()) return;
    if (kiln::engine::Component* panel = PanelFactory()(parent)) {
        _logPanel = panel->GetHandle<kiln::engine::Component>();
    }
}

// --- Pictures ------------------------------------------------------------------------------

std::shared_ptr<HttpLoader> Engine::httpLoader() {
    if (!m_httpLoader) m_httpLoader = std::make_shared<HttpLoader>(this);
    return m_httpLoader;
}

void Engine::downloadPicture(const std::string& url, const std::string& imgType,
                             const std::string& savePath, HttpLoader::HttpCallback complete) {
    httpLoader()->downloadPicture(this, url, imgType, savePath,
                                  [complete = std::move(complete)](kiln::engine::WebRequest& www) {
                                      Log::Info("Engine:downloadPicture() httpCallback()");
                                      if (complete) complete(www);
                                  });
}

// --- Pause and resume delegates -----------------------------------------------------------

namespace {
void RemoveLastEqual(std::vector<Engine::OnActionDelegate>& list,
                     const Engine::OnActionDelegate& d) {
    if (!d) return;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it && (*it)->Equals(*d)) {
            list.erase(std::next(it).base());
            return;
        }
    }
}
}  // namespace

void Engine::AddPauseDelegate(const OnActionDelegate& d) {
    if (d) _pauseDelegate.push_back(d);
}
void Engine::AddResumeDelegate(const OnActionDelegate& d) {
    if (d) _resumeDelegate.push_back(d);
}
void Engine::RemovePauseDelegate(const OnActionDelegate& d) {
    RemoveLastEqual(_pauseDelegate, d);
}
void Engine::RemoveResumeDelegate(const OnActionDelegate& d) {
    RemoveLastEqual(_resumeDelegate, d);
}

void Engine::SetPauseDelegates(std::vector<OnActionDelegate> list) {
    std::erase(list, nullptr);
    _pauseDelegate = std::move(list);
}
void Engine::SetResumeDelegates(std::vector<OnActionDelegate> list) {
    std::erase(list, nullptr);
    _resumeDelegate = std::move(list);
}

void Engine::RunDelegates(const std::vector<OnActionDelegate>& list) {
    const std::vector<OnActionDelegate> copy = list;
    for (const auto& d : copy) d->Invoke();
}
