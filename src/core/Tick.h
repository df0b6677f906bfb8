#pragma once

namespace Tovi::Utils {

// One entry of the per-frame tick list. Construction registers the tick with the tick manager
// at once, so it is called from the next pass on. A tick that is no longer valid is dropped
// from the list when a pass reaches it; a paused tick stays in the list but is not called.
//
// Destroying a tick takes it out of the list (its slots are emptied and removed by the next
// pass), so an owner may delete a tick at any time on the main thread, also during a pass.
// Main thread only.
class Tick {
public:
    Tick();
    virtual ~Tick();

    Tick(const Tick&) = delete;
    Tick& operator=(const Tick&) = delete;

    // Appends this tick to the list again; a tick registered twice is called twice per pass.
    void Register();

    // Called once per pass while valid and not paused; delta is the frame's scaled delta time
    // in seconds. The base does nothing.
    virtual void Update(float delta);

    bool isValid = true;
    bool isPause = false;
};

}  // namespace Tovi::Utils

namespace kiln::lua {
class Registry;
}
namespace Tovi::Utils {
// Registers `Tick` for the scripts as "Tovi.Utils.Tick" (New, Update, isValid, isPause).
void RegisterTickLua(kiln::lua::Registry& registry);
}  // namespace Tovi::Utils
