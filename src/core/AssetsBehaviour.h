#pragma once

// The user-facing side of the hot update, in the form the engine core needs: the loading panel
// switches, the dialogs' close, the restart of the update and the two-frame in-game tear-down
// that runs when a re-check found an update. One instance, made on first use. Main thread only.
class AssetsBehaviour {
public:
    static AssetsBehaviour* instance();

    // Shows the loading panel if it is not shown.
    void CreateLoadPanel();
    // Sets the panel's normal-loader mode; nothing without a panel.
    void SetLoadPanelIsNormalLoader(bool normalLoader);
    // Removes the loading panel if it is shown.
    void DestroyLoadPanel();
    // Starts (or restarts) the update.
    void vmStartUpdate();
    // Closes the open alert and confirm dialogs.
    static void ClearWindow();
    // The answer of the version check: an update found while the game runs starts the
    // tear-down over the next two steps.
    void CheckedUpdate(bool hasUpdate);
    // The per-frame pump: runs the tear-down countdown (first step: the game is cleared and all
    // background work stopped; second step: the update starts again).
    void Step();
    // Stops every background thread before the application exits.
    void Quit();

    bool isShowLoadingPanel = false;
    bool isNormalLoader = false;
    // Set while a re-check requested by the scripts runs.
    bool reUpdate = false;

    // How often the update was started and the dialogs closed (diagnostics, tests).
    int StartUpdateCount() const { return _startUpdateCount; }
    static int ClearWindowCount();

private:
    int _startUpdateCount = 0;
    int _clearCountdown = 0;
};
