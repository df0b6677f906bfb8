#pragma once

#include <functional>

// The holder of the quit action that the scripts set through Engine.AddQuitAction. Nothing
// attaches DisableQuit to the platform's quit request, so the stored action is kept but not run
// by the shell itself.
class MyRunTime {
public:
    static void SetQuitAction(std::function<void()> cb);
    static void ClearQuitAction();
    static bool HasQuitAction();
    // Runs the stored action, when there is one, and returns false.
    static bool DisableQuit();
    static void AddQuitWait() {}
    static void RemoveQuitWait() {}

private:
    static std::function<void()>& QuitCB();
};
