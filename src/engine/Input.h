#pragma once

#include <string>
#include <vector>

#include "engine/KeyCode.h"
#include "engine/Touch.h"
#include "engine/Vector2.h"

namespace kiln::engine {

/// Input state, fed by injection (tests, or a host that receives real events).
///
/// Injected keys, mouse buttons and touches take effect at the start of the next frame: a key
/// injected down is "down" during that one frame and held until injected up, when it is "up" for
/// one frame. Injected touches are the touches of the next frame only. With multi-touch off only
/// the first touch of a frame is reported.
class Input {
public:
    static void InjectKey(KeyCode key, bool down);
    static void InjectMouseButton(int button, bool down);
    static void InjectMousePosition(const Vector2& position);
    static void InjectTouch(const Touch& touch);
    /// A turn of the scroll wheel (positive: away from the user). Turns injected before a frame
    /// add up to that frame's scroll delta.
    static void InjectScroll(float delta);
    /// Typed text, delivered as the next frame's input string.
    static void InjectText(const std::string& text);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    /// The scroll wheel's turn during this frame (0 when it did not turn).
    static float MouseScrollDelta();
    /// The text typed during this frame.
    static std::string InputString();
    /// The keys (and mouse buttons) that went down during this frame, in the order injected.
    static std::vector<KeyCode> KeysDown();
    static int TouchCount();
    /// The touch at `index` (a default touch when out of range).
    static Touch GetTouch(int index);

    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    /// Applies the injected events (the frame driver calls this at the start of each frame).
    static void BeginFrame();
    static void Reset();
};

}  // namespace kiln::engine
