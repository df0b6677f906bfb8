#pragma once

#include <string>

namespace Core {
class VersionMgr;
}

// The user-facing side of the hot update, in the form the engine core and the running shell need:
// the start of the update (Init), the per-frame pump of the update, the bundle loader and the
// resource facade (Step), the update's callbacks (the answer of the version check, the
// application update, errors, completion), the loading panel switches, the dialogs' close, the
// restart of the update and the two-frame in-game tear-down that runs when a re-check found an
// update. One instance, made on first use. Main thread only.
//
// This build has no dialogs and no loading panel on screen: where the update asks the player,
// the answer is taken for them (an error, a required application update or a start of the
// scripts that stopped ends the run with the reason in the log and in `runFailure`).
class AssetsBehaviour {
public:
    static AssetsBehaviour* instance();

    // The start of the update front end, called once by the splash: initialises the update and
    // the bundle loader, loads the shader bundle (when updating), shows the loading panel and
    // starts the update.
    void Init(bool useUpdate);
    // Shows the loading panel if it is not shown.
    void CreateLoadPanel();
    // Sets the panel's normal-loader mode; nothing without a panel.
    void SetLoadPanelIsNormalLoader(bool normalLoader);
    // Removes the loading panel if it is shown.
    void DestroyLoadPanel();
    // Starts (or restarts) the update with the stored use-update flag; counts the call. Before
    // Init only the count changes.
    void vmStartUpdate();
    // Closes the open alert and confirm dialogs.
    static void ClearWindow();
    // The answer of the version check: nothing new goes on to the preload (or ends a re-check);
    // an update found at the first check downloads the patches; one found while the game runs
    // starts the tear-down over the next two steps.
    void CheckedUpdate(bool hasUpdate);
    // The end of an in-game re-check that found nothing: the loading panel goes.
    void ReUpdateCallBack();
    // The per-frame pump: runs the tear-down countdown (first step: the game is cleared and all
    // background work stopped; second step: the update starts again); otherwise, once Init ran,
    // steps the update, the bundle loader and the resource facade, in this order.
    void Step();
    // Stops the update and every background thread before the application exits.
    void Quit();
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

    bool Initialised() const { return _vm != nullptr; }
    // How often the update was started and the dialogs closed (diagnostics, tests).
    int StartUpdateCount() const { return _startUpdateCount; }
    static int ClearWindowCount();
    // Why the update front end ended the run (the update's error, the required application
    // update, the scripts' start that stopped), empty while nothing failed; a program reports
    // it when the run is over. The traceback is the Lua one of a stopped start, when there is.
    const std::string& runFailure() const { return _runFailure; }
    const std::string& runFailureTraceback() const { return _runFailureTraceback; }

private:
    void Complete();
    void OnState(int state);
    void OnError(int type, const std::string& text);
    void AppUpdate(bool force);
    // Loads the shader bundle once per run of the update, when updating.
    void LoadShaderBundle();
    // Records why the run ends and asks the application to quit.
    void EndRun(std::string reason, std::string traceback = {});

    Core::VersionMgr* _vm = nullptr;
    bool _shaderLoaded = false;
    int _startUpdateCount = 0;
    int _clearCountdown = 0;
    std::string _runFailure;
    std::string _runFailureTraceback;
};
