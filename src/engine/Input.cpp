/*
 * Collects input events as they are injected and publishes them one frame at a time. The Inject
 * methods write only to the pending half of a shared state, BeginFrame moves that half into the
 * current one, and the queries read the current half, so answers about keys, pointer, scroll, text
 * and touches stay the same between two BeginFrame calls unless Reset runs. Mouse buttons travel
 * as key codes through the same queue and sets as keys. One mutex guards the whole state, and each
 * query returns a copy of its result.
 */
#include "engine/Input.h"

#include <mutex>
#include <set>
#include <vector>

namespace kiln::engine {

namespace {

struct KeyEvent {
    int code;
    bool down;
};

struct State {
    std::set<int> held, down, up;  // keys; mouse buttons as Mouse0 + n
    // The sets sort by code, so the order of presses has to be kept apart for KeysDown.
    std::vector<int> downOrder;
    float pendingScroll = 0, scroll = 0;
    std::string pendingText, text;
    std::vector<KeyEvent> pendingKeys;
    std::vector<Touch> pendingTouches, touches;
    Vector2 mouse, pendingMouse;
    // Tells a newly injected position from an old one; without a new one the pointer stays where
    // it was.
    bool mouseMoved = false;
    bool multiTouch = true;
};

std::mutex g_mutex;  // injection may come from another thread
State g_input;

int MouseCode(int button) {
    return static_cast<int>(KeyCode::Mouse0) + button;
}

}  // namespace

void Input::InjectKey(KeyCode key, bool down) {
    std::lock_guard lock(g_mutex);
    g_input.pendingKeys.push_back({static_cast<int>(key), down});
}

void Input::InjectMouseButton(int button, bool down) {
    std::lock_guard lock(g_mutex);
    g_input.pendingKeys.push_back({MouseCode(button), down});
}

void Input::InjectMousePosition(const Vector2& position) {
    std::lock_guard lock(g_mutex);
    g_input.pendingMouse = position;
    g_input.mouseMoved = true;
}

void Input::InjectTouch(const Touch& touch) {
    std::lock_guard lock(g_mutex);
    g_input.pendingTouches.push_back(touch);
}

// The results of the last frame are cleared before the pending events are replayed; otherwise a
// press would count as new in more than one frame.
void Input::BeginFrame() {
    std::lock_guard lock(g_mutex);
    g_input.down.clear();
    g_input.up.clear();
    g_input.downOrder.clear();
    // Replayed in the order injected, so a quick tap is not lost: a key pressed and released
    // between two frames ends up in both `down` and `up`, but not in `held`.
    for (const KeyEvent& e : g_input.pendingKeys) {
        // The insert succeeds only when the key was not held yet, so a repeated press (two downs
        // without an up) reports one press.
        if (e.down && g_input.held.insert(e.code).second) {
            g_input.down.insert(e.code);
            g_input.downOrder.push_back(e.code);
        }
        // Likewise, a release counts only for a key that was held.
        if (!e.down && g_input.held.erase(e.code)) g_input.up.insert(e.code);
    }
    g_input.pendingKeys.clear();
    // The swap leaves last frame's touches in the pending list, hence the clear after it. With
    // nothing injected the frame has no touches.
    g_input.touches.swap(g_input.pendingTouches);
    g_input.pendingTouches.clear();
    // The switch is read here, so turning multi-touch off leaves the touches of the running frame
    // as they are.
    if (!g_input.multiTouch && g_input.touches.size() > 1) g_input.touches.resize(1);
    if (g_input.mouseMoved) g_input.mouse = g_input.pendingMouse;
    g_input.mouseMoved = false;
    // Moved over even when zero, so a turn lasts one frame. Turns of 1 and 0.5 before a frame give
    // 1.5, and the next frame is back to 0.
    g_input.scroll = g_input.pendingScroll;
    g_input.pendingScroll = 0;
    g_input.text.swap(g_input.pendingText);
    g_input.pendingText.clear();
}

void Input::InjectScroll(float delta) {
    std::lock_guard lock(g_mutex);
    g_input.pendingScroll += delta;
}

void Input::InjectText(const std::string& text) {
    std::lock_guard lock(g_mutex);
    g_input.pendingText += text;
}

float Input::MouseScrollDelta() {
    std::lock_guard lock(g_mutex);
    return g_input.scroll;
}

std::string Input::InputString() {
    std::lock_guard lock(g_mutex);
    return g_input.text;
}

std::vector<KeyCode> Input::KeysDown() {
    std::lock_guard lock(g_mutex);
    std::vector<KeyCode> out;
    // A key pressed, released and pressed again before one frame appears twice here, though `down`
    // holds it once.
    for (int code : g_input.downOrder) out.push_back(static_cast<KeyCode>(code));
    return out;
}

bool Input::GetKey(KeyCode key) {
    std::lock_guard lock(g_mutex);
    return g_input.held.count(static_cast<int>(key)) > 0;
}
bool Input::GetKeyDown(KeyCode key) {
    std::lock_guard lock(g_mutex);
    return g_input.down.count(static_cast<int>(key)) > 0;
}
bool Input::GetKeyUp(KeyCode key) {
    std::lock_guard lock(g_mutex);
    return g_input.up.count(static_cast<int>(key)) > 0;
}
// Takes no lock itself: GetKey locks the mutex, which is not recursive, and locking it twice on
// one thread would hang. The next two methods do the same.
bool Input::GetMouseButton(int button) {
    return GetKey(static_cast<KeyCode>(MouseCode(button)));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(static_cast<KeyCode>(MouseCode(button)));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(static_cast<KeyCode>(MouseCode(button)));
}
Vector2 Input::MousePosition() {
    std::lock_guard lock(g_mutex);
    return g_input.mouse;
}
int Input::TouchCount() {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(g_input.touches.size());
}
Touch Input::GetTouch(int index) {
    std::lock_guard lock(g_mutex);
    if (index < 0 || index >= static_cast<int>(g_input.touches.size())) return {};
    return g_input.touches[static_cast<size_t>(index)];
}
bool Input::MultiTouchEnabled() {
    std::lock_guard lock(g_mutex);
    return g_input.multiTouch;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    std::lock_guard lock(g_mutex);
    g_input.multiTouch = enabled;
}
// Also drops events that were injected but not yet applied, and turns multi-touch back on.
void Input::Reset() {
    std::lock_guard lock(g_mutex);
    g_input = State{};
}

}  // namespace kiln::engine
