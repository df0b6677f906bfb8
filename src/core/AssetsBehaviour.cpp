/*
 * Drives the start of the game: it shows the loading screen, runs VersionMgr's update, displays
 * its states, asks the player through dialogs and starts the engine once the update completes.
 * vmStartUpdate hands VersionMgr callbacks bound to this object, and these move the start on. Step
 * has to be called repeatedly, since it pumps the update and asset services, presses stored
 * headless answers and carries out the two-step clearing of a running game. Init comes first,
 * because _vm is null until then. The alert and the confirm are one static slot each.
 */
#include "core/AssetsBehaviour.h"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "core/Engine.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/LoadingPanel.h"
#include "core/Logger.h"
#include "core/SplashPanelHelper.h"
#include "core/Threader.h"
#include "core/UpdateConsole.h"
#include "engine/Application.h"
#include "engine/Asset.h"
#include "engine/Instantiator.h"
#include "engine/Log.h"
#include "engine/ObjectTemplate.h"
#include "luabridge/LuaClientTovi.h"
#include "platform/LogHelp.h"
#include "platform/SDKHelper.h"
#include "presentation/Scene.h"
#include "uikit/UIEventListener.h"
#include "uikit/UILabel.h"
#include "uikit/UIPanel.h"
#include "update/VersionMgr.h"
#include "world/SceneManager.h"

namespace eng = kiln::engine;
using Core::VersionMgr;
using UpdateState = VersionMgr::UpdateState;

// An open alert or confirm. It counts as open also when the package lacks its template (then
// it has no object, and only a press, by the player's UI or by the headless answer, closes it).
struct AssetsBehaviour::Dialog {
    eng::Handle<eng::SceneObject> object;
    Action onOk;
    Action onCancel;
    bool open = false;
    // Click handlers and stored answers carry the id of the dialog they were made for, so a late
    // one cannot press its successor.
    int id = 0;
    int titleTaps = 0;
};

namespace {

// Only this count is atomic; the dialog slots and the id counter are plain statics and need a
// single thread.
std::atomic<int> g_clearWindowCount{0};
// Shared by alerts and confirms and left alone by Reset, so an id from before a reset does not
// match a dialog opened after it.
int g_dialogIds = 0;

AssetsBehaviour::Dialog& TheAlert() {
    static AssetsBehaviour::Dialog d;
    return d;
}
AssetsBehaviour::Dialog& TheConfirm() {
    static AssetsBehaviour::Dialog d;
    return d;
}

// Wipes the whole slot, both actions included, so a caller that wants to run an action must move
// it out first. The id falls back to 0, which no opened dialog has, as ids start at 1.
void CloseDialog(AssetsBehaviour::Dialog& d) {
    if (eng::SceneObject* go = d.object.Get()) eng::Object::Destroy(go);
    d = AssetsBehaviour::Dialog{};
}

std::string Text(LanguageId id) {
    GameConfig* config = GameConfig::instance();
    return config ? config->GetLanguageById(id) : std::string();
}

std::int64_t NowSeconds() {
    using namespace std::chrono;
    // This is wall-clock time, so a duration taken from two readings follows any adjustment of the
    // system clock.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}

// A float in a display format: "F1", "F2" (fixed decimals) or empty (the shortest form that
// reads back the same).
std::string FormatNumber(float value, const std::string& format) {
    char buf[64];
    // Only 'F' with one digit is accepted here: "F2" shows 1.5 as "1.50". Other formats, the empty
    // one included, use the shortest form, "1.5".
    if (format.size() == 2 && format[0] == 'F' && format[1] >= '0' && format[1] <= '9') {
        std::snprintf(buf, sizeof buf, "%.*f", format[1] - '0', static_cast<double>(value));
        return buf;
    }
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

void SetLabel(eng::SceneObject* root, const std::string& path, const std::string& text) {
    // A missing root, child or label is passed over, so a dialog without its template can run
    // through the same calls.
    if (!root) return;
    if (eng::Transform* t = root->GetTransform()->Find(path))
        if (auto* label = t->GetSceneObject()->GetComponent<kiln::uikit::UILabel>())
            label->SetText(text);
}

// Wires a child button's click to `onClick`; a missing child is skipped.
void OnClick(eng::SceneObject* root, const std::string& path, std::function<void()> onClick) {
    if (!root) return;
    if (eng::Transform* t = root->GetTransform()->Find(path))
        kiln::uikit::UIEventListener::Get(t->GetSceneObject())
            ->onClick.Add([onClick = std::move(onClick)](eng::SceneObject*) { onClick(); });
}

// A dialog template of the MAIN folder under the 2D UI layer, at the given panel depth.
eng::SceneObject* MakeDialog(const std::string& name, int depth) {
    Core::Scene* scene = Core::Scene::instance();
    eng::Transform* parent = scene ? scene->uiLayer2D() : nullptr;
    eng::SceneObject* go = Core::Utilities::Resourcer::Get("MAIN", name, parent);
    if (go)
        if (auto* panel = go->GetComponent<kiln::uikit::UIPanel>()) panel->SetDepth(depth);
    return go;
}

}  // namespace

// The object is never deleted, so the `this` held by update callbacks and click handlers stays
// valid for the life of the process.
AssetsBehaviour* AssetsBehaviour::instance() {
    static AssetsBehaviour* one = new AssetsBehaviour();
    return one;
}

LoadingPanel* AssetsBehaviour::Panel() const {
    // The panel is looked up through its handle on each use, so callers must expect null and then
    // skip the display.
    eng::SceneObject* go = _panelObject.Get();
    return go ? go->GetComponent<LoadingPanel>() : nullptr;
}

eng::SceneObject* AssetsBehaviour::OpenAlert() const {
    return TheAlert().object.Get();
}

eng::SceneObject* AssetsBehaviour::OpenConfirm() const {
    return TheConfirm().object.Get();
}

// --- start ---------------------------------------------------------------------------------

void AssetsBehaviour::Init(bool update) {
    // Stored before anything else, because LoadFonts and vmStartUpdate below both read it.
    useUpdate = update;
    _vm = VersionMgr::instance();
    // VersionMgr is initialised before its version texts go to the telemetry and before the update
    // is started on it.
    _vm->Init();
    Core::AssetMgr::instance()->Init();
    if (LogHelp* telemetry = LogHelp::instance()) {
        telemetry->SetAppVer(_vm->GetShowVersion());
        telemetry->SetAppVersionTime(_vm->GetVersionTime());
        telemetry->ActiveGameHttpRequest();
    }
    LoadFonts();
    CreateLoadPanel();
    vmStartUpdate();
}

void AssetsBehaviour::LoadFonts() {
    // The flag makes repeated calls harmless. Step clears it after emptying the asset manager, so
    // the fonts and the shader bundle are then loaded again.
    if (!useUpdate || _fontsLoaded) return;
    _fontsLoaded = true;
    auto* mgr = Core::AssetMgr::instance();
    if (GameConfig* config = GameConfig::instance()) {
        for (const std::string& name : config->GetFonts()) {
            // The instance keeps the font alive for the labels of the loading screen.
            if (auto* holder = mgr->GetAsset<eng::ObjectTemplate>("Font/" + name, AssetType::font))
                eng::Instantiator::Instantiate(holder);
        }
    }
    // The bundle stays loaded under this reference: the preload's shader warm-up reads it.
    mgr->GetAsset<eng::Asset>("shader/shader");
}

// Also the action behind the error dialog's ok button. On a retry the fonts and the panel are
// normally still there, and those two calls return at once.
void AssetsBehaviour::StartUpdate() {
    LoadFonts();
    CreateLoadPanel();
    vmStartUpdate();
}

void AssetsBehaviour::vmStartUpdate() {
    // Counts requests, not running updates: a call before Init is counted although the null _vm
    // ends it on the next line.
    ++_startUpdateCount;
    if (!_vm) return;
    // The enum values are turned into ints here because State and Error take plain numbers; both
    // cast them back or compare them with cast constants.
    _vm->StartUpdate([this] { Complete(); },
                     [this](std::int32_t cur, std::int32_t total) { Progerss(cur, total); },
                     [this](UpdateState s) { State(static_cast<int>(s)); },
                     [this](VersionMgr::ErrorType type, const std::string& text) {
                         Error(static_cast<int>(type), text);
                     },
                     useUpdate, [this](bool hasUpdate) { CheckedUpdate(hasUpdate); },
                     [this](bool force) { AppUpdate(force); });
}

// --- loading panel -------------------------------------------------------------------------

void AssetsBehaviour::CreateLoadPanel() {
    if (isShowLoadingPanel) return;
    // The flag is set even if no panel object can be made. Later calls then do not try again until
    // DestroyLoadPanel clears it, and the display code copes with the null panel.
    isShowLoadingPanel = true;
    isNormalLoader = false;
    if (eng::SceneObject* go = SplashPanelHelper::GetUI("MAIN/UI_LoadPanel")) {
        _panelObject = eng::Handle<eng::SceneObject>(go);
        if (LoadingPanel* panel = Panel()) panel->SetNormalLoader(false);
    }
}

void AssetsBehaviour::SetLoadPanelIsNormalLoader(bool normalLoader) {
    if (!isShowLoadingPanel) return;
    isNormalLoader = normalLoader;
    if (LoadingPanel* panel = Panel()) panel->SetNormalLoader(normalLoader);
}

void AssetsBehaviour::DestroyLoadPanel() {
    eng::Log::Info("AssetsBehaviour:DestroyLoadPanel()");
    if (!isShowLoadingPanel) return;
    isShowLoadingPanel = false;
    isNormalLoader = false;
    // The asset is unloaded only together with an existing object, so nothing is given back for a
    // panel that was never made.
    if (eng::SceneObject* go = _panelObject.Get()) {
        eng::Object::Destroy(go);
        Core::AssetMgr::instance()->UnLoadAsset("MAIN/UI_LoadPanel", true, 1);
    }
    _panelObject = {};
}

// --- states and progress -------------------------------------------------------------------

void AssetsBehaviour::SetLoadingTotal(std::int64_t size) {
    if (size >= 500) {
        _unit = 1048576.0f;
        _unitName = "MB";
        // The size of the whole update fixes the decimals for all of its progress: at "F2" a count
        // of 1572864 reads "1.50", while in an update of 20971520 the total reads "20.0".
        _unitFormat = size < 10485760 ? "F2" : "F1";
    } else {
        _unit = 1024.0f;
        _unitName = "KB";
        _unitFormat.clear();
    }
}

void AssetsBehaviour::State(int s) {
    currentState = s;
    // In the check status the done and preload states get an empty text; the other states keep
    // theirs.
    const bool check =
        _vm && _vm->deliverStatus() == EDeliverServerStatus::EDeliverServerStatus_Check;
    LogHelp* telemetry = LogHelp::instance();
    switch (static_cast<UpdateState>(s)) {
        case UpdateState::check:
            _state = Text(LanguageId::CheckUpdate);
            break;
        case UpdateState::load:
            _state = Text(LanguageId::CheckDownload);
            break;
        case UpdateState::code:
            _state = Text(LanguageId::CheckRealease);
            break;
        case UpdateState::done:
            _state = check ? std::string() : Text(LanguageId::UpdateFinish);
            // Init sent the version before the update ran, so it is sent again now that it may
            // have changed.
            if (telemetry && _vm) {
                telemetry->SetAppVer(_vm->GetShowVersion());
                telemetry->SetAppVersionTime(_vm->GetVersionTime());
            }
            // The start time is zero until CheckedUpdate begins an update, and again after
            // Complete, so a start without an update reports nothing here. The second argument is
            // 0 at the beginning, 1 on success and -1 on error; the third is the duration, for
            // example 42 for a start at 1000 and an end at 1042.
            if (telemetry && _updateStartTime > 0)
                telemetry->UpdateVersionHttpRequest(
                    _updateStartTime, 1,
                    static_cast<std::int32_t>(NowSeconds() - _updateStartTime));
            break;
        case UpdateState::error:
            _state = Text(LanguageId::Error);
            if (telemetry && _updateStartTime > 0)
                telemetry->UpdateVersionHttpRequest(
                    _updateStartTime, -1,
                    static_cast<std::int32_t>(NowSeconds() - _updateStartTime));
            break;
        case UpdateState::preload:
            _state = check ? std::string() : Text(LanguageId::LoadAssetToMembery);
            break;
        case UpdateState::deCodeApp:
            _state = Text(LanguageId::CheckApkRealeas);
            if (telemetry) telemetry->DecodeGameStartHttp();
            break;
        case UpdateState::loadAppBreakUpk:
            _state = Text(LanguageId::LoadAppBreakUpk);
            break;
        // A state without a case keeps the previous text, but its number is still shown by
        // ShowState.
        default:
            break;
    }
    ShowState();
}

void AssetsBehaviour::ShowState() {
    // The panel and the console are fed independently, and either may be absent.
    if (LoadingPanel* panel = Panel()) {
        panel->SetState(currentState);
        panel->SetLoading(_state);
        if (_vm) panel->SetVersion(_vm->_currentShowVersion, _vm->_newShowVersion);
    }
    if (_console) {
        if (_vm)
            _console->Version(
                LoadingPanel::ShownVersion(_vm->_currentShowVersion, _vm->_newShowVersion),
                _vm->_newShowVersion);
        _console->State(currentState, _state);
    }
}

void AssetsBehaviour::Progerss(std::int32_t cur, std::int32_t total) {
    // Protects the division below; such a report leaves the slider and the line as they were.
    if (total == 0) return;
    _slider = static_cast<float>(cur) / static_cast<float>(total);
    const bool check =
        _vm && _vm->deliverStatus() == EDeliverServerStatus::EDeliverServerStatus_Check;
    // The form of the line depends on the state last passed to State(), so a state has to be
    // announced before its progress.
    switch (static_cast<UpdateState>(currentState)) {
        case UpdateState::load:
        case UpdateState::code: {
            // Before a size was announced the counts are shown as they come.
            const float unit = _unit > 0 ? _unit : 1.0f;
            // With the text "Load ", the MB unit and "F1", the counts 5242880 and 20971520 give
            // "Load 5.0/20.0MB", and the slider stands at 0.25.
            _progressLine = _state + FormatNumber(static_cast<float>(cur) / unit, _unitFormat) +
                            "/" + FormatNumber(static_cast<float>(total) / unit, _unitFormat) +
                            _unitName;
            break;
        }
        case UpdateState::preload:
            _progressLine =
                check ? std::string() : _state + std::to_string(cur) + "/" + std::to_string(total);
            break;
        case UpdateState::deCodeApp:
            _progressLine = _state;
            break;
        default:
            _progressLine.clear();
            break;
    }
    ShowProgress();
}

void AssetsBehaviour::ShowProgress() {
    if (LoadingPanel* panel = Panel()) {
        panel->SetSliderValue(_slider);
        panel->SetLoading(_progressLine);
    }
    if (_console) _console->Progress(_slider, _progressLine);
}

void AssetsBehaviour::SetConsole(std::FILE* out, bool terminal) {
    if (!out) {
        _console.reset();
        return;
    }
    // The writer keeps the bare stream pointer, so the stream must stay open until SetConsole
    // replaces or drops the console, or Reset does.
    _console = std::make_unique<Core::UpdateConsole>(
        [out](const std::string& text) {
            std::fputs(text.c_str(), out);
            // Text without a line end could otherwise sit in the stream's buffer and appear late.
            std::fflush(out);
        },
        terminal);
}

// --- answers of the update -----------------------------------------------------------------

void AssetsBehaviour::CheckedUpdate(bool hasUpdate) {
    // The answer leads to one of four paths. With no update, a re-check returns to the game
    // through its callback and a first start goes on to the preload. With an update, a re-check
    // has the running game cleared first, and a first start begins the update at once.
    _clearCountdown = 0;
    if (!hasUpdate) {
        if (reUpdate)
            ReUpdateCallBack();
        else if (_vm)
            _vm->LoadPreload();
    } else if (reUpdate) {
        if (Core::Scene* scene = Core::Scene::instance()) scene->ClearCamera();
        // The clearing is left to Step instead of being done inside VersionMgr's callback: at 2
        // the next Step clears the game, and at 1 the one after it starts the update again.
        _clearCountdown = 2;
    } else if (_vm) {
        // The unit and the start time are set before UpdateNextVersion, because the progress and
        // states it leads to read them.
        SetLoadingTotal(_vm->_updateSize);
        _updateStartTime = NowSeconds();
        if (LogHelp* telemetry = LogHelp::instance())
            telemetry->UpdateVersionHttpRequest(_updateStartTime, 0, 0);
        _vm->UpdateNextVersion();
    }
}

void AssetsBehaviour::AppUpdate(bool force) {
    // Copied into the actions, as they run when a button is pressed, after this method has
    // returned.
    const std::string url = _vm ? _vm->appUpdateURL() : std::string();
    Confirm(
        Text(LanguageId::Notice), Text(force ? LanguageId::NeedUpdate : LanguageId::AskUpdate),
        Text(LanguageId::SuggestDownload),
        [this, url] {
            if (SDKHelper* sdk = SDKHelper::instance()) sdk->UpdateApp(url);
            EndRun("the application update was taken: " + url);
        },
        [this, force, url] {
            // Cancel has two meanings: it ends the run when the update is forced, and otherwise
            // lets the resource check go on with the installed application.
            if (force)
                EndRun("a newer application is required: " + url);
            else if (_vm)
                _vm->CheckUpdate();
        },
        true, "", "");
    // This follows Confirm because AnswerLater records the id of the dialog just opened. A value
    // without a case queues no answer and leaves the dialog to a press.
    switch (_answers.appUpdate) {
        case AppUpdateAnswer::Update:
            AnswerLater("app-update", "ok", "update");
            break;
        case AppUpdateAnswer::Quit:
            AnswerLater("app-update", "cancel", "quit");
            break;
        case AppUpdateAnswer::Continue:
            AnswerLater("app-update", "cancel", force ? "continue (forced: quit)" : "continue");
            break;
    }
}

void AssetsBehaviour::Error(int type, const std::string& text) {
    Logger::LogError("VersionBehaviour.error:" + text);
    Engine* engine = Engine::instance();
    if (type == static_cast<int>(VersionMgr::ErrorType::net) && engine &&
        engine->isNeedCheckNet() && engine->CheckIsCheckNetNotMax())
        return;  // the engine restarts the update when the network is back
    // Only the dialog gets the translated message for net and io errors; the reason given to
    // EndRun keeps the original text.
    std::string msg = text;
    if (type == static_cast<int>(VersionMgr::ErrorType::net))
        msg = Text(LanguageId::Reconnet);
    else if (type == static_cast<int>(VersionMgr::ErrorType::io))
        msg = Text(LanguageId::NotEnough);
    Confirm(
        Text(LanguageId::Notice), msg, "", [this] { StartUpdate(); },
        [this, text] {
            // Read when cancel is pressed, not when the dialog opens.
            const int retries = _retriesInARow;
            EndRun("the update failed: " + text +
                   (retries > 0 ? " (still failing after " + std::to_string(retries) +
                                      (retries == 1 ? " retry)" : " retries in a row)")
                                : std::string()));
        },
        true, "", Text(LanguageId::ExitGame));
    // With retries set to 2, the first two failures press ok as "retry 1 of 2" and "retry 2 of 2".
    // The third presses cancel, and the reason ends in "(still failing after 2 retries in a row)".
    if (_retriesInARow < _answers.retries) {
        ++_retriesInARow;
        AnswerLater(
            "error", "ok",
            "retry " + std::to_string(_retriesInARow) + " of " + std::to_string(_answers.retries));
    } else {
        AnswerLater("error", "cancel", "quit (retries used up)");
    }
}

// Keeps the press for the next Step, so the dialog is not answered from within the callback that
// opened it. Call it after Confirm, whose current id it stores; a second call replaces an answer
// still waiting.
void AssetsBehaviour::AnswerLater(const std::string& dialog, const std::string& button,
                                  const std::string& answer) {
    _pending =
        std::make_unique<PendingAnswer>(PendingAnswer{dialog, button, answer, TheConfirm().id});
}

void AssetsBehaviour::Complete() {
    eng::Log::Info("AssetsBehaviour:Complete()");
    // A completed update ends the row of failures, so a later one has its full number of retries
    // again.
    _retriesInARow = 0;
    if (_console) _console->EndBar();
    DestroyLoadPanel();
    if (Engine* engine = Engine::instance()) engine->StartUp();
    // Cleared so that later states are not reported as the outcome of this finished update.
    _updateStartTime = 0;
    // Without the scripts there is no game: a start that stopped (the error and its traceback
    // are in the log) ends the run.
    if (LuaClientTovi* client = LuaClientTovi::Current(); client && !client->StartError().empty())
        EndRun("the scripts did not start: " + client->StartError(), client->StartTraceback());
}

void AssetsBehaviour::EndRun(std::string reason, std::string traceback) {
    // The first reason is kept, so a failure that follows while the application quits cannot hide
    // the cause.
    if (_runFailure.empty()) {
        _runFailure = std::move(reason);
        _runFailureTraceback = std::move(traceback);
    }
    eng::Application::Quit();
}

// --- in-game re-check ----------------------------------------------------------------------

void AssetsBehaviour::RecheckUpdate(Action cb) {
    // With updating off there is nothing to check and the callback runs at once. Otherwise it is
    // stored and runs only if no update is found; when one is found, the game is cleared and
    // started anew instead.
    if (!useUpdate) {
        if (cb) cb();
        return;
    }
    CreateLoadPanel();
    _reUpdateCallback = std::move(cb);
    // CheckedUpdate tells a re-check from a first start by this flag, so it is set before the
    // update begins.
    reUpdate = true;
    vmStartUpdate();  // useUpdate is on here
}

void AssetsBehaviour::ReUpdateCallBack() {
    DestroyLoadPanel();
    // The member is emptied before the call, so a callback that asks for another re-check can
    // store its own callback without losing it.
    Action cb = std::move(_reUpdateCallback);
    _reUpdateCallback = nullptr;
    if (cb) cb();
}

// --- the pump ------------------------------------------------------------------------------

void AssetsBehaviour::Step() {
    if (_pending) {
        // The headless answer of the dialog opened by the update, pressed as a tap would.
        std::unique_ptr<PendingAnswer> answer = std::move(_pending);
        // The id drops an answer whose dialog has been closed or replaced since. _pending is
        // already empty at this point, so an action that opens the next dialog can queue a new
        // answer.
        if (TheConfirm().open && TheConfirm().id == answer->confirmId) {
            eng::Log::Info("AssetsBehaviour: " + answer->dialog +
                           " dialog answered: " + answer->answer);
            PressConfirm(answer->button);
        }
    }
    if (!_vm && _clearCountdown <= 0) return;  // nothing to pump before Init
    // The update and asset services are pumped only outside a clear; they rest during both of its
    // steps.
    if (_clearCountdown <= 0) {
        _vm->Step();
        Core::AssetMgr::instance()->Step();
        Core::Utilities::Resourcer::Step();
    } else if (_clearCountdown == 2) {
        _clearCountdown = 1;
        eng::Log::Info("AssetsBehaviour:ClearGame()");
        DestroyLoadPanel();
        Tovi::Scene::SceneManager::LoadLevel("Loading");
        if (Engine* engine = Engine::instance()) engine->ClearGame(Engine::kRunning);
        Core::AssetMgr::instance()->Clear();
        Core::Threader::Clear();
        // The fonts and the shader bundle went with the cleared asset manager and must be loaded
        // again by the next step. Turning reUpdate off makes the update found then take the
        // first-start path; left on, it would clear the game again.
        _fontsLoaded = false;
        reUpdate = false;
    } else {
        // Back to zero before the restart, so that the following Step pumps the update again.
        _clearCountdown = 0;
        if (Core::Scene* scene = Core::Scene::instance()) scene->RevertCamera();
        LoadFonts();
        CreateLoadPanel();
        vmStartUpdate();
    }
}

void AssetsBehaviour::Quit() {
    if (_vm) _vm->Clear();
    Core::Threader::Clear();
}

// --- queries and split packs ---------------------------------------------------------------

std::string AssetsBehaviour::GetClientVersion() {
    // Unlike GetVersion, this does not reach for the VersionMgr singleton, so it gives "--" before
    // Init and after Reset.
    return _vm ? _vm->GetShowVersion() : "--";
}

std::string AssetsBehaviour::GetVersion() {
    return VersionMgr::instance()->GetShowVersion();
}

bool AssetsBehaviour::AppSplitLoaded() {
    return VersionMgr::instance()->appSplitLoaded;
}

void AssetsBehaviour::AppSplitLoad(Action onComplete, ProcessFn onProcess, IntFn onState,
                                   ErrorFn onError, std::int32_t readSleep) {
    // The short form passes no split callback, leaves force off and fixes maxNumC at 1 and
    // buffSizeC at 4096.
    AppSplitLoadEx(std::move(onComplete), nullptr, std::move(onProcess), std::move(onState),
                   std::move(onError), readSleep, false, 1, 4096);
}

void AssetsBehaviour::AppSplitLoadEx(Action onComplete, IntFn onSplit, ProcessFn onProcess,
                                     IntFn onState, ErrorFn onError, std::int32_t readSleep,
                                     bool force, std::int32_t maxNumC, std::int32_t buffSizeC) {
    VersionMgr::StateCallback state;
    // Wrapped only when given: a wrapper around an empty callback would itself look callable to
    // VersionMgr and fail when called.
    if (onState) state = [onState](UpdateState s) { onState(static_cast<std::int32_t>(s)); };
    VersionMgr::ErrorCallback error;
    if (onError)
        error = [onError](VersionMgr::ErrorType t, const std::string& text) {
            onError(static_cast<std::int32_t>(t), text);
        };
    VersionMgr::instance()->AppSplitLoad(std::move(onComplete), std::move(onSplit),
                                         std::move(onProcess), std::move(state), std::move(error),
                                         readSleep, force, maxNumC, buffSizeC);
}

std::int32_t AssetsBehaviour::GetSplitNumber() {
    return VersionMgr::SPLIT_NUM;
}

std::int32_t AssetsBehaviour::GetSplitCompleteNum() {
    return VersionMgr::instance()->GetSplitCompleteNum();
}

bool AssetsBehaviour::IsSceneLoaded(const std::string& scene) {
    return VersionMgr::instance()->IsSceneLoaded(scene);
}

void AssetsBehaviour::AppSplitLoadPuase(bool pause) {
    VersionMgr::instance()->AppSplitLoadPuase(pause);
}

bool AssetsBehaviour::InAppSource(const std::string& path) {
    return VersionMgr::instance()->InAppSource(path);
}

// --- dialogs -------------------------------------------------------------------------------

void AssetsBehaviour::ClearWindow() {
    // Counts each request, even with no dialog open. Both dialogs are closed without running their
    // actions.
    ++g_clearWindowCount;
    CloseDialog(TheAlert());
    CloseDialog(TheConfirm());
}

int AssetsBehaviour::ClearWindowCount() {
    return g_clearWindowCount.load();
}

void AssetsBehaviour::Alert(const std::string& title, const std::string& msg, Action onOk,
                            bool isupdate) {
    Dialog& d = TheAlert();
    // An alert that is still open is replaced, and its action is dropped without being called.
    CloseDialog(d);
    d.open = true;
    d.id = ++g_dialogIds;
    d.onOk = std::move(onOk);
    // isupdate selects the panel depth and nothing else.
    eng::SceneObject* go = MakeDialog("UI_LoadConfirmPanel", isupdate ? alertDepth : alertDepth2);
    d.object = eng::Handle<eng::SceneObject>(go);
    SetLabel(go, "trsContent/txt_title", title);
    SetLabel(go, "trsContent/txt_label", msg);
    const int id = d.id;
    // The button name is captured as a bare pointer, so it has to outlive the dialog, as the
    // literals below do.
    auto press = [this, id](const char* button) {
        return [this, id, button] {
            if (TheAlert().open && TheAlert().id == id) PressAlert(button);
        };
    };
    OnClick(go, "trsContent/btn_ok", press("ok"));
    OnClick(go, "trsContent/txt_title", press("title"));
}

void AssetsBehaviour::Confirm(const std::string& title, const std::string& msg,
                              const std::string& msg2, Action onOk, Action onCancel, bool isupdate,
                              const std::string& okTxt, const std::string& cannelTxt) {
    eng::Log::Info("Confirm() title:" + title + ",msg:" + msg + ",msg2:" + msg2 +
                   ",okTxt:" + okTxt + ",cannelTxt:" + cannelTxt +
                   ",isupdate:" + (isupdate ? "True" : "False"));
    Dialog& d = TheConfirm();
    CloseDialog(d);
    d.open = true;
    d.id = ++g_dialogIds;
    d.onOk = std::move(onOk);
    d.onCancel = std::move(onCancel);
    eng::SceneObject* go = MakeDialog("UI_LoadConfirmPanel2", isupdate ? alertDepth : alertDepth2);
    d.object = eng::Handle<eng::SceneObject>(go);
    SetLabel(go, "trsContent/txt_title", title);
    SetLabel(go, "trsContent/txt_label", msg);
    SetLabel(go, "trsContent/txt_label2", msg2);
    // An empty text leaves the label of the template as it is; the same holds for cancel.
    if (!okTxt.empty()) SetLabel(go, "trsContent/btn_ok/Label", okTxt);
    if (!cannelTxt.empty()) SetLabel(go, "trsContent/btn_cancel/Label", cannelTxt);
    const int id = d.id;
    auto press = [this, id](const char* button) {
        return [this, id, button] {
            if (TheConfirm().open && TheConfirm().id == id) PressConfirm(button);
        };
    };
    OnClick(go, "trsContent/btn_ok", press("ok"));
    OnClick(go, "trsContent/btn_cancel", press("cancel"));
    OnClick(go, "trsContent/btn_changeurl", press("changeurl"));
}

bool AssetsBehaviour::TesterTapsOpen() {
    const GameConfig* config = GameConfig::instance();
    // Opens the hidden tap actions of both dialogs. Where it is false, such a tap still counts as
    // handled but does nothing.
    return eng::Application::IsDebugBuild() || (config && config->debugFlg);
}

// Serves clicks and headless answers alike. The result says whether a confirm was open, not
// whether an action ran, and a name other than "ok" or "changeurl" counts as cancel.
bool AssetsBehaviour::PressConfirm(const std::string& button) {
    Dialog& d = TheConfirm();
    if (!d.open) return false;
    if (button == "changeurl") {
        if (!TesterTapsOpen()) return true;
        // Tested before counting: five taps bring the flag to 5, and the sixth deletes the files
        // and leaves it at 1, so the eleventh deletes again. The count belongs to no single dialog
        // and carries over to the next.
        if (changeUrlFlag == 5) {
            DeleteUrlFile();
            changeUrlFlag = 0;
        }
        ++changeUrlFlag;
        return true;
    }
    // Moved out first, because CloseDialog wipes the slot. The action runs last, since it may open
    // another confirm in the same slot, which a later close would destroy.
    Action action = button == "ok" ? std::move(d.onOk) : std::move(d.onCancel);
    CloseDialog(d);
    if (action) action();
    return true;
}

bool AssetsBehaviour::PressAlert(const std::string& button) {
    Dialog& d = TheAlert();
    if (!d.open) return false;
    if (button == "title") {
        if (!TesterTapsOpen()) return true;
        // These taps are counted in the dialog itself, so a new alert starts from zero; the fifth
        // shows the log panel.
        if (++d.titleTaps >= 5) {
            d.titleTaps = 0;
            if (Engine* engine = Engine::instance()) engine->ShowLogPanel();
        }
        return true;
    }
    // An alert has one action, and a button other than the title runs it, in the same move, close
    // and run order as a confirm.
    Action action = std::move(d.onOk);
    CloseDialog(d);
    if (action) action();
    return true;
}

void AssetsBehaviour::DeleteUrlFile() {
    static const char* const kFiles[] = {"versionFileURL.txt", "sourcesUpdateURL.txt",
                                         "hostURL.txt"};
    // Becomes true if at least one of the files existed, and decides which of the two tips is
    // shown.
    bool deleted = false;
    for (const char* file : kFiles) {
        // The folder and the name are joined without a separator, so localCacheURI must end in
        // one.
        const std::string path = AssetConst::localCacheURI + file;
        if (Core::FileTool::IsExistFile(path)) {
            Core::FileTool::DeleteFile(path);
            deleted = true;
            eng::Log::Warning("file " + path + " is delete success!");
        } else {
            eng::Log::Warning("file " + path + " is not exist!");
        }
    }
    Core::Scene* scene = Core::Scene::instance();
    eng::SceneObject* tip = Core::Utilities::Resourcer::Get("GUI/ProSampleGetTip", "UI_TipFlyPanel",
                                                            scene ? scene->uiLayer2D() : nullptr);
    if (!tip) return;
    SetLabel(
        tip, "trsContent/tip/item/txtLabel",
        deleted ? "delete address file is successed!!" : "need delete address file is empty!!");
    eng::Object::Destroy(tip, 1.0f);
}

// Forgets state rather than tearing it down: no panel or dialog object is destroyed, and no stored
// action runs. With _vm null again, Init must be called before an update can start.
void AssetsBehaviour::Reset() {
    _vm = nullptr;
    _fontsLoaded = false;
    _clearCountdown = 0;
    isShowLoadingPanel = false;
    isNormalLoader = false;
    reUpdate = false;
    useUpdate = true;
    currentState = 1;
    // With no unit chosen, Progerss divides by 1 until SetLoadingTotal runs again.
    _unit = 0;
    _unitFormat.clear();
    _unitName.clear();
    _state.clear();
    _progressLine.clear();
    _slider = 0;
    _reUpdateCallback = nullptr;
    _updateStartTime = 0;
    _panelObject = {};
    _answers = {};
    _retriesInARow = 0;
    _pending.reset();
    _console.reset();
    TheAlert() = {};
    TheConfirm() = {};
    changeUrlFlag = 0;
    _runFailure.clear();
    _runFailureTraceback.clear();
}
