/*
 * Ties a tick's lifetime to TickManager's list of plain pointers, which destruction must empty of
 * it.
 */
#include "core/Tick.h"

#include "core/TickManager.h"

namespace Tovi::Utils {

Tick::Tick() {
    TickManager::GetIns().Register(this);
}

Tick::~Tick() {
    TickManager::GetIns().Forget(this);
}

void Tick::Register() {
    TickManager::GetIns().Register(this);
}

void Tick::Update(float /*delta*/) {}

}  // namespace Tovi::Utils
