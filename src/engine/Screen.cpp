/*
 * Keeps the screen's values in one file-level record, whose initializers are also what Reset
 * restores; setters store what they are given.
 */
#include "engine/Screen.h"

namespace kiln::engine {

namespace {
struct State {
    int width = 1280;
    int height = 720;
    float dpi = 160.0f;
    Rect safeArea{0, 0, 1280, 720};
    int sleepTimeout = Screen::kSystemSetting;
};
State g_screen;
}  // namespace

int Screen::Width() {
    return g_screen.width;
}
int Screen::Height() {
    return g_screen.height;
}
float Screen::Dpi() {
    return g_screen.dpi;
}
Rect Screen::SafeArea() {
    return g_screen.safeArea;
}
void Screen::SetSize(int width, int height) {
    g_screen.width = width;
    g_screen.height = height;
    // This overwrites any custom safe area, so call SetSafeArea after SetSize, not before.
    // SetSize(800, 600) leaves the area at 0, 0, 800, 600.
    g_screen.safeArea = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
}
void Screen::SetDpi(float dpi) {
    g_screen.dpi = dpi;
}
void Screen::SetSafeArea(const Rect& area) {
    g_screen.safeArea = area;
}
int Screen::SleepTimeout() {
    return g_screen.sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    g_screen.sleepTimeout = timeout;
}
void Screen::Reset() {
    g_screen = State{};
}

}  // namespace kiln::engine
