#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ITickObject.h"
#include "core/MyRunTime.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "luavm/LuaFunction.h"
#include "update/HttpLoader.h"

// The spine of the shell: the one persistent component of the first scene. It waits, disabled,
// while the update runs; the update front end starts it with StartUp() once the content is up
// to date. From then on its per-frame step is the game's main loop: it ticks the tick list,
// re-checks a network that was lost at start, and carries out restarts in two frames (tear the
// game down, start it again). It also keeps the error log shown by the in-game log panel, the
// pause, resume and quit handling, a registry of tick objects and delayed calls.
//
// Main thread only, except AddContentToErrorLog and GetLogError, which any thread may call.
class Engine : public kiln::engine::Component {
public:
    // A callback that takes nothing (run on pause or on resume). Removal finds an equal
    // delegate: the same object, or for delegates that wrap a Lua function the same function.
    class ActionDelegate {
    public:
        virtual ~ActionDelegate() = default;
        virtual void Invoke() const = 0;
        virtual bool Equals(const ActionDelegate& other) const { return this == &other; }
    };
    // A listener told of each captured error entry; compared as ActionDelegate.
    class LogDelegate {
    public:
        virtual ~LogDelegate() = default;
        virtual void Invoke(const std::string& entry) const = 0;
        virtual bool Equals(const LogDelegate& other) const { return this == &other; }
    };
    using OnActionDelegate = std::shared_ptr<const ActionDelegate>;
    using LogCallBack = std::shared_ptr<const LogDelegate>;
    // A Lua function held by the engine (the pause, quit and focus functions).
    using LuaFunction = kiln::lua::LuaFunction;

    // Main-loop states.
    static constexpr int kRunning = 0;
    static constexpr int kClear = 1;
    static constexpr int kInit = 2;

    Engine();
    ~Engine() override;

    // The one instance, or null.
    static Engine* instance();

    static OnActionDelegate Engine_OnActionDelegate(std::function<void()> function);
    static LogCallBack Engine_LogCallBack(std::function<void(const std::string&)> function);

    // Starts the game after the update: hooks the engine log (once), sets the frame rate and
    // the input and screen switches, initialises the sound manager and calls InitGame().
    void StartUp();
    // Starts a Lua client (tearing a running one down first) and the main loop.
    void InitGame();
    // Schedules a restart: the next frame tears the game down, the one after starts it again.
    void ReStartGame(bool isSwitchAccount);
    // Tears the game down and sets the main-loop state to `state`.
    void ClearGame(int state = kRunning);
    void CreateLoadPanel();
    void DestroyLoadPanel();

    // One pass of the network re-check with the frame's scaled delta time; true while it is
    // still waiting.
    bool CheckNetLinkAndContinueUpdate();
    bool CheckIsCheckNetNotMax() const;
    // Disarms the re-check: delay 2, count 0, flag false.
    void ClearCheckNetFlag();

    // Registry of tick objects. The main loop keeps it but does not call it.
    static void AddTickObject(Core::Interface::ITickObject* obj);
    static void RemoveTickObject(Core::Interface::ITickObject* obj);
    const std::vector<Core::Interface::ITickObject*>& TickObjects() const { return _tickObjects; }

    // Calls `action` after `seconds` of scaled game time (frozen while the time scale is 0).
    void DoAfter(float seconds, std::function<void()> action);
    // The same wait as an unstarted routine.
    kiln::engine::Routine _DoAfter(float seconds, std::function<void()> action);

    // Appends "<time prefix> <text>\n" to the error log; any thread. Listeners are not told.
    static void AddContentToErrorLog(const std::string& text);
    // The whole error log; any thread.
    static std::string GetLogError();
    // Replaces the error log (the scripts may read and replace it as `strBuilder`).
    static void SetLogError(std::string text);
    static void AddLogCallBack(const LogCallBack& callBack);
    static void RemoveLogCallBack(const LogCallBack& callBack);
    static std::vector<LogCallBack> LogCallBacks();
    // Replaces the whole listener list at once (the scripts' `logCallBack`); nulls are dropped.
    static void SetLogCallBacks(std::vector<LogCallBack> callBacks);

    // Opens the in-game log panel when none is open, through the log-panel factory.
    void ShowLogPanel();
    // Makes the log panel under the given parent; set by the presentation layer.
    using LogPanelFactory =
        std::function<kiln::engine::Component*(kiln::engine::Transform* parent)>;
    static void SetLogPanelFactory(LogPanelFactory factory);
    kiln::engine::Handle<kiln::engine::Component> _logPanel;
    // The open log panel, or null (the scripts' `_logPanel`).
    kiln::engine::Component* LogPanel() const { return _logPanel.Get(); }
    void SetLogPanel(kiln::engine::Component* panel) { _logPanel = kiln::engine::Handle(panel); }

    void AddPauseDelegate(const OnActionDelegate& d);
    void AddResumeDelegate(const OnActionDelegate& d);
    void RemovePauseDelegate(const OnActionDelegate& d);
    void RemoveResumeDelegate(const OnActionDelegate& d);
    // The pause and resume lists as a whole (the scripts' `_pauseDelegate`, `_resumeDelegate`);
    // setting replaces the list, dropping nulls.
    std::vector<OnActionDelegate> PauseDelegates() const { return _pauseDelegate; }
    std::vector<OnActionDelegate> ResumeDelegates() const { return _resumeDelegate; }
    void SetPauseDelegates(std::vector<OnActionDelegate> list);
    void SetResumeDelegates(std::vector<OnActionDelegate> list);

    void SetQuitCallback(LuaFunction function) { _AppQuitCallback = std::move(function); }
    void SetPauseCallback(LuaFunction function) { _appPauseCallback = std::move(function); }
    void SetFocusCallback(LuaFunction function) { _AppFocusCallback = std::move(function); }
    // The quit action is stored for the scripts; the shell never runs it.
    // The quit action is kept by MyRunTime.
    void AddQuitAction(std::function<void()> action) {
        MyRunTime::SetQuitAction(std::move(action));
    }
    void RemoveQuitAction() { MyRunTime::ClearQuitAction(); }
    bool HasQuitAction() const { return MyRunTime::HasQuitAction(); }
    // Does nothing; the PC channel bridge calls it when it initialises.
    void RemoveQuitWait() {}

    // The HTTP loader whose requests run as routines on this component; made on first use.
    std::shared_ptr<HttpLoader> httpLoader();
    // Downloads a picture through httpLoader() and saves it at `savePath` as `imgType` says
    // ("jpg", "png", "exr"; anything else as JPEG). When the request has finished, logs
    // "Engine:downloadPicture() httpCallback()" and hands the request to `complete` if given.
    void downloadPicture(const std::string& url, const std::string& imgType,
                         const std::string& savePath, HttpLoader::HttpCallback complete);

    // The engine's global time scale.
    static float mTimeScale();
    static void SetTimeScale(float scale);

    bool isQuitting() const { return _isQuitting; }
    bool isNeedCheckNet() const { return _isNeedCheckNet; }
    void SetNeedCheckNet(bool value) { _isNeedCheckNet = value; }
    int CheckNetCount() const { return _checkNetErrorNetCount; }
    float CheckNetDelay() const { return _delayCheckNetTime; }
    bool IsSwitchAccount() const { return _isSwitchAccount; }
    // How often InitGame asked for the channel login after an account switch.
    int AutoLoginCount() const { return _autoLoginCount; }

    int flg = kRunning;
    std::string remote_versionData;
    static inline bool isShowingExitPanel = false;
    static inline bool isFirstLogin = true;
    static inline bool _isloadpanel = false;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    // The engine-log hook: errors and exceptions become error-log entries.
    static void _OnLogError(const std::string& message, const std::string& stackTrace,
                            kiln::engine::LogType type);
    // Destroys the running Lua client at once, if any.
    void DestroyLuaClient();
    // Drops the UI toolkit's global input handlers left by the scripts.
    void ClearUICamera();
    // Closes both game connections when the facade exists.
    static void CloseGameConnections();
    static void RunDelegates(const std::vector<OnActionDelegate>& list);

    bool _isSwitchAccount = false;
    bool _isQuitting = false;
    bool _isNeedCheckNet = false;
    float _delayCheckNetTime = 2.0f;
    int _checkNetErrorNetCount = 0;
    int _maxCheckNetErrorNetCount = 10;
    int _logHookId = -1;
    int _autoLoginCount = 0;
    std::vector<Core::Interface::ITickObject*> _tickObjects;
    std::vector<OnActionDelegate> _pauseDelegate;
    std::vector<OnActionDelegate> _resumeDelegate;
    LuaFunction _AppQuitCallback;
    LuaFunction _appPauseCallback;
    LuaFunction _AppFocusCallback;
    std::shared_ptr<HttpLoader> m_httpLoader;
};

namespace kiln::lua {
class Registry;
}
// Registers `Engine` for the scripts as the global class "Engine".
void RegisterEngineLua(kiln::lua::Registry& registry);
