#include "core/TickManager.h"

#include <algorithm>

#include "core/Tick.h"

namespace Tovi::Utils {

TickManager& TickManager::GetIns() {
    // Never destroyed: ticks owned by other static objects may still unregister at exit.
    static TickManager* instance = new TickManager();
    return *instance;
}

void TickManager::Register(Tick* t) {
    if (t == nullptr) return;
    _timers.push_back(t);
}

void TickManager::UnRegister(Tick* t) {
    if (t == nullptr) return;
    t->isValid = false;
}

void TickManager::Update(float delta) {
    // Walk by index from the entry that is last when the pass begins; entries appended by a
    // tick's Update lie behind the walk, and only this loop ever erases.
    for (std::size_t i = _timers.size(); i-- > 0;) {
        Tick* tick = _timers[i];
        if (tick == nullptr || !tick->isValid) {
            _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (!tick->isPause) {
            tick->Update(delta);
        }
    }
}

std::size_t TickManager::CountOf(const Tick* t) const {
    return static_cast<std::size_t>(std::count(_timers.begin(), _timers.end(), t));
}

void TickManager::Forget(const Tick* t) {
    std::replace_if(
        _timers.begin(), _timers.end(), [t](const Tick* entry) { return entry == t; }, nullptr);
}

}  // namespace Tovi::Utils
