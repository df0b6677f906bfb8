#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include "core/UpdateConsole.h"

namespace Core {
class VersionMgr;
}  // namespace Core
class LoadingPanel;

// The user-facing side of the hot update: starts the update state machine with its callbacks,
// turns its states and progress into the loading panel's texts (and into the lines the
// terminal shows), asks the player through the application-update and error dialogs, starts the
// game when the update completes, and pumps the update, the bundle loader and the resource
// facade once per frame. While the game runs the scripts re-check the version through it; an
// update found then tears the game down over two steps and runs the update again. It also
// forwards the scripts' split-pack requests to the update. One instance, made on first use.
// Main thread only.
//
// A headless run has nobody to press a dialog's buttons, so the two dialogs of the update are
// answered for the player, on the step after they open, by the run's dialog answers: the error
// dialog retries while the retries in a row last, the application-update dialog takes the
// chosen button. Every answer taken is logged. An answer that quits ends the run with a reason
// (runFailure) that the program reports.
class AssetsBehaviour {
public:
    using Action = std::function<void()>;

    // How a headless run answers the application-update dialog.
    enum class AppUpdateAnswer {
        Continue,  // cancel: go on with the content update (a forced update quits)
        Update,    // OK: hand the new application's address to the SDK front end, then quit
        Quit,      // quit
    };
    struct DialogAnswers {
        AppUpdateAnswer appUpdate = AppUpdateAnswer::Continue;
        // Error dialogs answered with a retry in a row before the run quits.
        int retries = 3;
    };

    static AssetsBehaviour* instance();

    // Panel depths of the update's dialogs and of other dialogs.
    static inline int alertDepth = 160;
    static inline int alertDepth2 = 51;
    // Taps on the confirm dialog's hidden address-reset button; outlives the dialogs.
    static inline int changeUrlFlag = 0;

    // --- the shell's entry points ---
    // The start of the update front end, called once by the splash.
    void Init(bool useUpdate);
    // The per-frame pump.
    void Step();
    // Starts (or restarts) the update with the stored use-update flag; counts the call. Before
    // Init only the count changes.
    void vmStartUpdate();
    // The error dialog's retry: fonts, loading panel, and a new update from the start.
    void StartUpdate();
    // Destroys the open alert and the open confirm.
    static void ClearWindow();

    // --- the update's callbacks ---
    void Complete();
    void Progerss(std::int32_t cur, std::int32_t total);
    void State(int state);
    void Error(int type, const std::string& text);
    void CheckedUpdate(bool hasUpdate);
    void AppUpdate(bool force);
    // How byte counts are shown, from the byte size of the pending patches.
    void SetLoadingTotal(std::int64_t size);

    // --- the scripts' members ---
    void RecheckUpdate(Action cb);
    std::string GetClientVersion();
    std::string GetVersion();
    void CreateLoadPanel();
    void SetLoadPanelIsNormalLoader(bool normalLoader);
    void DestroyLoadPanel();
    void ReUpdateCallBack();
    bool GetReUpdate() const { return reUpdate; }
    void SetLoadPanelText(const std::string& text) { _state = text; }
    void Alert(const std::string& title, const std::string& msg, Action onOk, bool isupdate);
    void Confirm(const std::string& title, const std::string& msg, const std::string& msg2,
                 Action onOk, Action onCancel, bool isupdate, const std::string& okTxt,
                 const std::string& cannelTxt);
    // Whether the testers' hidden taps work (the alert title's log panel, the confirm's address
    // reset, the loading panel's zones): in debug builds and in editions with debugFlg only.
    static bool TesterTapsOpen();
    // Deletes the address override files of the download cache and shows a short tip.
    static void DeleteUrlFile();
    bool AppSplitLoaded();
    using ProcessFn = std::function<void(std::int32_t, std::int32_t)>;
    using IntFn = std::function<void(std::int32_t)>;
    using ErrorFn = std::function<void(std::int32_t, const std::string&)>;
    void AppSplitLoad(Action onComplete, ProcessFn onProcess, IntFn onState, ErrorFn onError,
                      std::int32_t readSleep);
    void AppSplitLoadEx(Action onComplete, IntFn onSplit, ProcessFn onProcess, IntFn onState,
                        ErrorFn onError, std::int32_t readSleep, bool force, std::int32_t maxNumC,
                        std::int32_t buffSizeC);
    std::int32_t GetSplitNumber();
    std::int32_t GetSplitCompleteNum();
    bool IsSceneLoaded(const std::string& scene);
    void AppSplitLoadPuase(bool pause);
    bool InAppSource(const std::string& path);
    // Stops the update and every background thread before the application exits.
    void Quit();

    // --- headless run ---
    void SetDialogAnswers(DialogAnswers answers) { _answers = answers; }
    const DialogAnswers& GetDialogAnswers() const { return _answers; }
    // Prints the state and progress lines to `out` as they change (a bar when `terminal`).
    // Null stops the printing.
    void SetConsole(std::FILE* out, bool terminal);
    // Forgets Init and every flag (a full restart of the shell, and tests).
    void Reset();

    bool isShowLoadingPanel = false;
    bool isNormalLoader = false;
    // Set while a re-check requested by the scripts runs.
    bool reUpdate = false;
    // Whether this run updates (false when it runs from the content inside the package).
    bool useUpdate = true;
    // The last state the update reported (an UpdateState value).
    int currentState = 1;

    // What the loading panel shows (also without a panel template): the state text, the
    // progress line and the bar's value.
    const std::string& StateText() const { return _state; }
    const std::string& ProgressLine() const { return _progressLine; }
    float SliderValue() const { return _slider; }
    // The panel on screen, or null (no panel, or the package lacks its template).
    LoadingPanel* Panel() const;
    // The open dialogs' objects, or null.
    kiln::engine::SceneObject* OpenAlert() const;
    kiln::engine::SceneObject* OpenConfirm() const;
    // Presses a button of the open confirm ("ok", "cancel", "changeurl") or of the open alert
    // ("ok", "title"), as the UI toolkit's click does; false when that dialog is not open.
    bool PressConfirm(const std::string& button);
    bool PressAlert(const std::string& button);

    bool Initialised() const { return _vm != nullptr; }
    // How often the update was started and the dialogs closed (diagnostics, tests).
    int StartUpdateCount() const { return _startUpdateCount; }
    static int ClearWindowCount();
    // Seconds since 1970 when patch downloads began; 0 when none ran.
    std::int64_t UpdateStartTime() const { return _updateStartTime; }
    // Why the update front end ended the run (an answer that quits, the scripts' start that
    // stopped), empty while nothing failed; a program reports it when the run is over. The
    // traceback is the Lua one of a stopped start, when there is.
    const std::string& runFailure() const { return _runFailure; }
    const std::string& runFailureTraceback() const { return _runFailureTraceback; }

    // An open alert or confirm (the dialogs' own record).
    struct Dialog;

private:
    // Loads the font holders and the shader bundle once per run of the update, when updating.
    void LoadFonts();
    // Records why the run ends and asks the application to quit.
    void EndRun(std::string reason, std::string traceback = {});
    // The update's dialogs: the answer a headless run takes, pressed on the next step.
    void AnswerLater(const std::string& dialog, const std::string& button,
                     const std::string& answer);
    void ShowState();
    void ShowProgress();

    Core::VersionMgr* _vm = nullptr;
    bool _fontsLoaded = false;
    int _startUpdateCount = 0;
    int _clearCountdown = 0;
    float _unit = 0;
    std::string _unitFormat;
    std::string _unitName;
    std::string _state;
    std::string _progressLine;
    float _slider = 0;
    Action _reUpdateCallback;
    std::int64_t _updateStartTime = 0;
    kiln::engine::Handle<kiln::engine::SceneObject> _panelObject;
    DialogAnswers _answers;
    int _retriesInARow = 0;
    struct PendingAnswer {
        std::string dialog;  // "error" or "app-update"
        std::string button;  // "ok" or "cancel"
        std::string answer;  // what the log says was taken
        int confirmId = 0;
    };
    std::unique_ptr<PendingAnswer> _pending;
    std::unique_ptr<Core::UpdateConsole> _console;
    std::string _runFailure;
    std::string _runFailureTraceback;
};
