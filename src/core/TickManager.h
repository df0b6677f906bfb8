#pragma once

#include <cstddef>
#include <vector>

namespace Tovi::Utils {

class Tick;

// The shell's per-frame work list. The main loop calls Update(delta) once per frame with the
// frame's scaled delta time (the engine's delta times its time scale, so a time scale of 0
// hands 0 to every tick). Main thread only.
class TickManager {
public:
    static TickManager& GetIns();

    // Appends t; a null tick is ignored.
    void Register(Tick* t);
    // Marks t invalid; a null tick is ignored. The removal happens on the next pass.
    void UnRegister(Tick* t);
    // One pass over the list, from the last entry to the first: invalid entries are removed
    // where they stand, paused entries are skipped, the others get Update(delta). A tick
    // registered during the pass is first called on the next pass. Allocates nothing.
    void Update(float delta);

    // Entries in the list, removed ones not yet swept included (for diagnostics and tests).
    std::size_t Count() const { return _timers.size(); }
    // How many slots of the list hold t.
    std::size_t CountOf(const Tick* t) const;

private:
    friend class Tick;
    TickManager() = default;

    // Called by a tick's destructor: empties every slot holding t so no pass touches it again.
    void Forget(const Tick* t);

    std::vector<Tick*> _timers;
};

}  // namespace Tovi::Utils
