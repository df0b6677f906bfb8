#pragma once

#include "engine/Rect.h"

namespace kiln::engine {

/// Screen facts (settable: there is no real display). Defaults: 1280 x 720 at 160 dpi, the
/// safe area the whole screen, sleep timeout `kSystemSetting`.
class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static int Width();
    static int Height();
    static float Dpi();
    static Rect SafeArea();
    /// Sets the size; the safe area becomes the whole screen.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);
    /// Seconds of inactivity before the screen sleeps, or `kNeverSleep`/`kSystemSetting`.
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    static void Reset();
};

}  // namespace kiln::engine
